/*
 * Finds the objects a widget is built from and reports the ones it lacks. InstantiateUi copies a
 * template, and BindUi then has every widget below the copy's root bind its parts through a
 * PartBinder.
 */
#include "engine/ui/UiParts.h"

#include <string_view>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTemplate.h"

namespace engine {

namespace {
// Searches depth first, so a match deep under an early child wins over a direct child that comes
// later.
GameObject* FindByName(Transform& t, std::string_view name) {
  for (Transform* c : t.Children()) {
    if (c->GetGameObject().Name() == name) return &c->GetGameObject();
    if (GameObject* g = FindByName(*c, name)) return g;
  }
  return nullptr;
}
}  // namespace

GameObject* PartBinder::Find(const std::string& path) const {
  Transform& self = Owner_.GetTransform();
  if (path == ".") return &self.GetGameObject();
  if (Transform* t = self.Find(path)) return &t->GetGameObject();
  const size_t slash = path.rfind('/');
  // The fallback drops the folders: "Viewport/Content" is searched for as "Content" at any depth.
  return FindByName(self,
                    slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1));
}

std::string PartBinder::TypeName() const {
  if (const ComponentType* t = ComponentRegistry::Get().Find(typeid(Owner_))) return t->Name;
  return "widget";
}

bool UiWidget::Bind() {
  PartBinder binder(*this);
  BindParts(binder);
  bBound_ = binder.Missing().empty();
  return bBound_;
}

std::vector<MissingPart> UiWidget::MissingParts() {
  PartBinder binder(*this);
  // Binding again is harmless to parts already set, because Part looks up only empty targets.
  BindParts(binder);
  bBound_ = binder.Missing().empty();
  return binder.Missing();
}

std::string MissingPartMessage(std::string_view source, const MissingPart& m) {
  return "UI template '" + std::string(source) + "': " + m.Type + " on '" + m.Widget + "' lacks its required part '" +
         m.Part + "' (path '" + m.Path + "')";
}

bool BindUi(GameObject& root, std::string_view source) {
  bool ok = true;
  for (UiWidget* w : root.GetComponentsInChildren<UiWidget>(true))
    for (const MissingPart& m : w->MissingParts()) {
      // Goes on after a failure, so one load logs every missing part.
      Log::Error(MissingPartMessage(source, m), &w->GetGameObject());
      ok = false;
    }
  return ok;
}

GameObject* InstantiateUi(std::string_view templateName, RectTransform* parent) {
  GameObject* copy = Instantiate(templateName, parent ? &parent->GetTransform() : nullptr);
  if (!copy) return nullptr;
  if (!BindUi(*copy, templateName)) {
    // A copy with missing parts is removed at once, and the caller gets null, as for a failed
    // copy.
    DestroyImmediate(copy);
    return nullptr;
  }
  if (parent) parent->MarkLayoutDirty();
  return copy;
}

}  // namespace engine
