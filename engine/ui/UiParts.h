#pragma once
// Named parts: a widget's references to the objects it is built from
// ("Label", "Viewport/Content"), bound by name when it is made from a
// template, or set directly from code.
//
// Rules:
// - A part's path is looked up from the widget's own object first
//   (Transform::Find: "Viewport/Content"; "." is the object itself), then
//   by the last name anywhere below the widget's object. An empty path
//   uses the part's own name.
// - The part's component is the first of its type on the found object.
// - Each widget type declares its parts in BindParts, required or not. The
//   template loader (UiTemplate.h) refuses a copy that lacks a required
//   part and names the part; widgets built in code set their parts
//   themselves and bind what is left when they first need them.
// - In files a part is a path string, or {"Ref": id} of an object or
//   component in the same file.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"

namespace engine {

template <class T>
struct UiRef {
  std::string Path;
  Handle<T> Target;

  UiRef() = default;
  UiRef(T* target) : Target(target) {}
  UiRef& operator=(T* target) {
    Target = target;
    return *this;
  }
  T* Get() const { return Target.Get(); }
  T* operator->() const { return Target.operator->(); }
  explicit operator bool() const { return Target.Get() != nullptr; }
};

template <class T>
struct FieldCodec<UiRef<T>> {
  static bool Read(const nlohmann::json& j, UiRef<T>& v, FieldContext& c) {
    if (j.is_string()) {
      v.Path = j.get<std::string>();
      v.Target.Reset();
      return true;
    }
    return FieldCodec<Handle<T>>::Read(j, v.Target, c);
  }
  static nlohmann::json Write(const UiRef<T>& v, FieldContext& c) {
    // A path survives copying (it binds again in the copy); a direct
    // reference is written as one.
    if (!v.Path.empty() || !v.Target) return v.Path;
    return FieldCodec<Handle<T>>::Write(v.Target, c);
  }
};

struct MissingPart {
  std::string Widget;  // the widget's object
  std::string Type;    // the widget's component type
  std::string Part;
  std::string Path;
};

class PartBinder {
 public:
  explicit PartBinder(Component& owner) : Owner_(owner) {}

  template <class T>
  void Part(std::string_view name, UiRef<T>& ref, bool bRequired) {
    if (!ref.Target) {
      const std::string& path = ref.Path.empty() ? std::string(name) : ref.Path;
      if (GameObject* found = Find(path)) ref.Target = found->GetComponent<T>();
    }
    if (!ref.Target && bRequired)
      Missing_.push_back(
          {Owner_.Name(), TypeName(), std::string(name), ref.Path.empty() ? std::string(name) : ref.Path});
  }
  const std::vector<MissingPart>& Missing() const { return Missing_; }

 private:
  GameObject* Find(const std::string& path) const;
  std::string TypeName() const;
  Component& Owner_;
  std::vector<MissingPart> Missing_;
};

// A UI component made of named parts.
class UiWidget : public UiBehaviour {
 public:
  // Declares and binds this type's parts.
  virtual void BindParts(PartBinder& binder) = 0;
  // Binds the parts not yet bound; true when every required one is.
  bool Bind();
  std::vector<MissingPart> MissingParts();

 protected:
  // Binds before use (widgets built in code, scene files) until every
  // required part is found; a part set from code later is used as it is.
  void EnsureBound() {
    if (!bBound_) bBound_ = Bind();
  }

 private:
  bool bBound_ = false;
};

}  // namespace engine
