/*
 * Finds or creates root canvases by name, and adds, reorders, looks up and removes objects on
 * them. The scene path is the only key: nothing is cached here, so each call searches again
 * through the current engine and gives null when there is none.
 */
#include "platform/ui/sim_overlay.h"

#include "platform/engine/engine.h"

namespace vb {

Canvas* SimOverlay::Canvas(const std::string& name) {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  if (GameObject* go = e->FindByPath("/" + name))
    if (auto* c = go->GetComponent<vb::Canvas>()) return c;
  vb::Canvas* c = CreateCanvas(name, {0, 0});
  c->sortingOrder = name == "SimAds" ? kSortingOrder : kSortingOrder + 1;
  Object::DontDestroyOnLoad(c->gameObject());
  return c;
}

GameObject* SimOverlay::FullScreen(Transform* parent, const std::string& name, Color color) {
  Image* img = CreateImage(parent, name, color);
  RectTransform::Of(img)->StretchToParent();
  img->gameObject()->AddComponent<FullScreenMarker>();
  return img->gameObject();
}

void SimOverlay::KeepFullScreenOnTop(Transform* parent) {
  if (!parent) return;
  // Collected first because SetAsLastSibling changes the child order being walked. The cards keep
  // their order among themselves: banner A, card X, banner B, card Y becomes A, B, X, Y.
  std::vector<Transform*> cards;
  for (Transform* t : parent->children())
    if (t->gameObject()->GetComponent<FullScreenMarker>()) cards.push_back(t);
  for (Transform* t : cards) t->SetAsLastSibling();
}

GameObject* SimOverlay::Find(const std::string& path) {
  Engine* e = Engine::Current();
  return e ? e->FindByPath(path) : nullptr;
}

void SimOverlay::Remove(const std::string& path) {
  if (GameObject* go = Find(path)) {
    // Renamed at once so a new one made this frame is the one the path finds.
    go->set_name(go->name() + "~");
    go->SetActive(false);
    Object::Destroy(go);
  }
}

}  // namespace vb
