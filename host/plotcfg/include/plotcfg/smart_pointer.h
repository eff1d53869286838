// Counted pointers of host objects. The counts live in one pool, keyed by the object's address,
// so every holder of an object shares one count whatever pointer type it holds.
#pragma once
#include <cstddef>
#include <type_traits>
#include <unordered_map>

#include "tovik/tv_object.h"

class TV_SPMem_Pool {
 public:
  // Adds a holder of the object. Always inline: a clipped drawing takes and drops a holder for
  // every pixel it tests, and a call each way would cost more than the count.
  [[gnu::always_inline]] void add_reference(const void* object) {
    if (object == last_ && last_count_) {
      ++*last_count_;
      return;
    }
    add_looked_up(object);
  }
  // Drops a holder and returns the number that remain.
  [[gnu::always_inline]] long release_reference(const void* object) {
    if (object == last_ && last_count_ && *last_count_ > 1) return --*last_count_;
    return release_looked_up(object);
  }
  // Holders of the object; 0 for an unknown one.
  long reference_count(const void* object) const;
  // Objects with holders.
  std::size_t size() const;

 private:
  void add_looked_up(const void* object);
  long release_looked_up(const void* object);

  std::unordered_map<const void*, long> counts_;
  // The object counted last and its count in the table, at hand without a look-up: a drawing takes
  // and drops a holder of the same clip contour for every pixel. Entries stay where they are until
  // erased.
  const void* last_ = nullptr;
  long* last_count_ = nullptr;
};

// The process's one pool, made on the first call (so not a const function: that call has an effect).
TV_SPMem_Pool* SPMP();

template <typename T>
class TV_Smart_Pointer {
 public:
  TV_Smart_Pointer() = default;
  TV_Smart_Pointer(std::nullptr_t) {}
  TV_Smart_Pointer(T* object) : p_(object) { retain(); }
  TV_Smart_Pointer(const TV_Smart_Pointer& other) : p_(other.p_) { retain(); }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  TV_Smart_Pointer(const TV_Smart_Pointer<U>& other) : p_(other.get()) {
    retain();
  }
  ~TV_Smart_Pointer() { release(); }

  TV_Smart_Pointer& operator=(const TV_Smart_Pointer& other) {
    if (other.p_ != p_) {
      T* old = p_;
      const void* old_key = key_;
      p_ = other.p_;
      retain();
      release_object(old, old_key);
    }
    return *this;
  }
  TV_Smart_Pointer& operator=(T* object) { return *this = TV_Smart_Pointer(object); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool is_null() const { return p_ == nullptr; }
  friend bool operator==(const TV_Smart_Pointer& a, const TV_Smart_Pointer& b) { return a.p_ == b.p_; }
  friend bool operator==(const TV_Smart_Pointer& a, std::nullptr_t) { return a.p_ == nullptr; }

 private:
  void retain() {
    key_ = p_ ? whole_object(p_) : nullptr;
    if (p_) SPMP()->add_reference(key_);
  }
  // The address of the whole object: an object of a final class is always whole, and needs no
  // look at its type (a clipped drawing holds its clip contour for every pixel).
  static const void* whole_object(T* object) {
    if constexpr (std::is_final_v<T>)
      return static_cast<const void*>(object);
    else
      return dynamic_cast<const void*>(static_cast<const TV_Object*>(object));
  }
  // The object's key was taken while it was held: once a holder lets go, another may delete it.
  static void release_object(T* object, const void* key) {
    if (object && SPMP()->release_reference(key) == 0) delete static_cast<TV_Object*>(object);
  }
  void release() {
    release_object(p_, key_);
    p_ = nullptr;
    key_ = nullptr;
  }

  T* p_ = nullptr;
  const void* key_ = nullptr;  // the whole object's address, under which the pool counts it
};
