// Building blocks of the plot-configuration objects: copyable host objects, counted members that
// copy deeply, named objects and typed lists of them.
//
// Every object of this library is a TV_Object made with TV_Object's operator new (which may give
// null). Objects that are copied (by the copying setters and by clone) derive from TV_Cloneable;
// clone() gives a deep copy, or null when any allocation of the copy failed.
#pragma once
#include <vector>

#include "plotcfg/exceptions.h"
#include "plotcfg/smart_pointer.h"
#include "tovik/tv_string.h"

class TV_Cloneable : public TV_Object {
 public:
  // A deep copy of the object (of its dynamic type), or null when memory ran out. Each class also
  // offers clone(), the same copy with the class's own pointer type.
  virtual TV_Cloneable* clone_object() const = 0;
  TV_Cloneable* clone() const { return clone_object(); }
};

// The host's own exception when a copying setter cannot make its copy: TV_Error, message id 100,
// where the setter's name, what "copy".
[[noreturn]] void plotcfg_copy_failed(const WCHAR* where);

// clone() for a class: Derived's copy constructor, with a failed copy reported as null.
template <typename Derived, typename Base>
class TV_Clone_Of : public Base {
 public:
  using Base::Base;
  TV_Cloneable* clone_object() const override {
    try {
      return new Derived(static_cast<const Derived&>(*this));
    } catch (const TV_Exception&) {
      return nullptr;
    }
  }
  Derived* clone() const { return static_cast<Derived*>(clone_object()); }
};

// A deep copy of object (null for null); a failed copy throws plotcfg_copy_failed(where).
template <typename T>
T* plotcfg_copy(const T* object, const WCHAR* where) {
  if (!object) return nullptr;
  T* copy = static_cast<T*>(object->clone_object());
  if (!copy) plotcfg_copy_failed(where);
  return copy;
}

// A counted member that its owner copies deeply: copying the owner clones the member.
template <typename T>
class TV_Deep_Pointer {
 public:
  TV_Deep_Pointer() = default;
  TV_Deep_Pointer(const TV_Deep_Pointer& other) : p_(plotcfg_copy(other.p_.get(), u"TV_Object::clone")) {}
  TV_Deep_Pointer& operator=(const TV_Deep_Pointer& other) {
    if (this != &other) p_ = plotcfg_copy(other.p_.get(), u"TV_Object::clone");
    return *this;
  }
  // Counted access to the held object; the holder of the result shares it.
  const TV_Smart_Pointer<T>& get() const { return p_; }
  T* operator->() const { return p_.get(); }
  explicit operator bool() const { return static_cast<bool>(p_); }
  // Keeps a copy of object (null clears); where names the setter for a failed copy.
  void set_copy(const T* object, const WCHAR* where) { p_ = plotcfg_copy(object, where); }
  // Takes object over (null clears).
  void adopt(T* object) { p_ = object; }

 private:
  TV_Smart_Pointer<T> p_;
};

// An object with a name (its key in a named list).
class TV_Named_Object : public TV_Cloneable {
 public:
  TV_Named_Object() = default;
  explicit TV_Named_Object(const WCHAR* name) : name_(name) {}
  const TV_String& get_name() const { return name_; }
  void set_name(const WCHAR* name) { name_ = name; }

 private:
  TV_String name_;
};

// An ordered list of objects that owns deep copies of what it is given.
template <typename T>
class TV_Object_List : public TV_Clone_Of<TV_Object_List<T>, TV_Cloneable> {
 public:
  int get_count() const { return static_cast<int>(items_.size()); }
  // The entry at index, or null outside the list.
  TV_Smart_Pointer<T> get(int index) const {
    if (index < 0 || index >= get_count()) return nullptr;
    return items_[index].get();
  }
  // Appends a copy of object; throws the host's copy error when it cannot be made.
  void add(const T* object) {
    TV_Deep_Pointer<T> entry;
    entry.set_copy(object, u"TV_Object_List::add");
    items_.push_back(entry);
  }
  // Appends object itself; the list takes it over (null is ignored).
  void adopt(T* object) {
    if (!object) return;
    items_.emplace_back();
    items_.back().adopt(object);
  }
  void clear() { items_.clear(); }

 protected:
  std::vector<TV_Deep_Pointer<T>> items_;
};

// A list of named objects, searched by exact (case-sensitive) name.
template <typename T>
class TV_Named_Object_List : public TV_Clone_Of<TV_Named_Object_List<T>, TV_Object_List<T>> {
 public:
  // The first entry of that name, or null.
  TV_Smart_Pointer<T> find(const WCHAR* name) const {
    for (const auto& item : this->items_)
      if (item->get_name() == name) return item.get();
    return nullptr;
  }
  int index_of(const WCHAR* name) const {
    for (int i = 0; i < this->get_count(); ++i)
      if (this->items_[i]->get_name() == name) return i;
    return -1;
  }
};
