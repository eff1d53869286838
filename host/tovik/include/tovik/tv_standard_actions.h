// The standard-action table of a renderer: one entry a host action number, {owner, function,
// zero word, enabled}. The renderer calls an enabled entry's function with the owner first, then
// the action's arguments.
//
// Binding is typed: every action number has one argument list, and a function is bound together
// with its owner's class, so the renderer calls it with exactly the type it was written for. The
// owner goes back from the renderer base to its own class by a static downcast, which is sound
// because the table only ever pairs a function with an owner of that class.
#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "tovik/tv_rendition.h"
#include "tovik/tv_types.h"

class TV_Renderer_Data;

enum TV_Standard_Action_Number : int {
  TV_Action_DCI_Polytriangle = 13,
  TV_Action_DCI_Dot = 87,
  TV_Action_Image = 89,
  TV_Action_DCI_Image = 91,
  TV_Action_RGB32_Image = 97,
  TV_Action_Index8_Image = 101,
  TV_Action_DCI_Bitonal_Image = 105,
  TV_Action_Clear_Drawing_Buffer = 114,
  TV_Standard_Action_Count = 128,
};

template <class... Args>
struct TV_Action_Arguments {};

// The argument list of each action number that can be bound.
template <int Number>
struct TV_Action_Signature;
template <>
struct TV_Action_Signature<TV_Action_DCI_Polytriangle> {
  using Arguments = TV_Action_Arguments<const TV_Rendition&, int, const TV_DCI_Point*>;
};
template <>
struct TV_Action_Signature<TV_Action_DCI_Dot> {
  // The colour may be null: the rendition's colour is drawn then.
  using Arguments = TV_Action_Arguments<const TV_Rendition&, const TV_DCI_Point&, const std::uint32_t*>;
};
template <>
struct TV_Action_Signature<TV_Action_Image> {
  using Arguments = TV_Action_Arguments<const TV_Rendition&, const TV_Point&, const TV_Shared_Image&>;
};
template <>
struct TV_Action_Signature<TV_Action_DCI_Image> {
  using Arguments = TV_Action_Arguments<const TV_Rendition&, const TV_DCI_Point&, const TV_Shared_Image&>;
};
template <>
struct TV_Action_Signature<TV_Action_RGB32_Image> {
  using Arguments =
      TV_Action_Arguments<const TV_Rendition&, const TV_DCI_Point&, const TV_DCI_Point&, int, const std::uint8_t*>;
};
template <>
struct TV_Action_Signature<TV_Action_Index8_Image> {
  using Arguments = TV_Action_Signature<TV_Action_RGB32_Image>::Arguments;
};
template <>
struct TV_Action_Signature<TV_Action_DCI_Bitonal_Image> {
  using Arguments = TV_Action_Arguments<const TV_Rendition&, const TV_DCI_Point&, const TV_DCI_Point&, int,
                                        const std::uint8_t*, const TV_Bitonal_Format&>;
};
template <>
struct TV_Action_Signature<TV_Action_Clear_Drawing_Buffer> {
  using Arguments = TV_Action_Arguments<>;
};

// A bound function, type-erased.
class TV_Action_Function {
 public:
  virtual ~TV_Action_Function() = default;
};

// Calls a bound function of one argument list.
template <class... Args>
class TV_Action_Caller : public TV_Action_Function {
 public:
  virtual void call(TV_Renderer_Data* owner, Args... args) const = 0;
};

template <class Owner, class... Args>
class TV_Bound_Action final : public TV_Action_Caller<Args...> {
 public:
  using Function = void (*)(Owner*, Args...);
  explicit TV_Bound_Action(Function function) : function_(function) {}
  void call(TV_Renderer_Data* owner, Args... args) const override {
    function_(static_cast<Owner*>(owner), std::forward<Args>(args)...);
  }
  Function function() const { return function_; }

 private:
  Function function_;
};

template <class Owner, class Arguments>
struct TV_Action_Types;
template <class Owner, class... Args>
struct TV_Action_Types<Owner, TV_Action_Arguments<Args...>> {
  using Function = void (*)(Owner*, Args...);
  using Bound = TV_Bound_Action<Owner, Args...>;
  using Caller = TV_Action_Caller<Args...>;
};

struct TV_Standard_Action {
  TV_Renderer_Data* owner = nullptr;
  std::shared_ptr<const TV_Action_Function> function;
  std::int32_t zero = 0;
  std::int32_t enabled = 0;

  // True when the entry calls exactly this function.
  template <class Owner, class... Args>
  bool calls(void (*function_pointer)(Owner*, Args...)) const {
    auto* bound = dynamic_cast<const TV_Bound_Action<Owner, Args...>*>(function.get());
    return bound && bound->function() == function_pointer;
  }
};

// The entry of one action, resolved once for many calls (a fill draws many dots). It keeps the
// function alive even when the entry is rebound meanwhile.
template <int Number>
class TV_Action_Handle {
 public:
  using Caller = typename TV_Action_Types<TV_Renderer_Data, typename TV_Action_Signature<Number>::Arguments>::Caller;
  explicit TV_Action_Handle(const TV_Standard_Action& entry)
      : owner_(entry.owner), keep_(entry.enabled ? entry.function : nullptr),
        caller_(dynamic_cast<const Caller*>(keep_.get())) {}
  explicit operator bool() const { return caller_ != nullptr; }
  template <class... A>
  void operator()(A&&... args) const {
    caller_->call(owner_, std::forward<A>(args)...);
  }

 private:
  TV_Renderer_Data* owner_;
  std::shared_ptr<const TV_Action_Function> keep_;
  const Caller* caller_;
};
