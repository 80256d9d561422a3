// inventory_window.h: the default UI's inventory window: the palette of voxel
// definitions in pages, and what a finger does to the world while it is open.
//
//   auto* inv = go->AddComponent<vb::InventoryWindow>();
//   inv->env = env;  inv->camera = cam;
//   inv->onCellMade = [](GameObject* cell, std::shared_ptr<Sprite> picture) { ... };  // before it wakes
//   inv->Build(frame);           // the frame shown while open (its controls are the scene's)
//   inv->SetVisible(true);       // NextPage(), PreviousPage() turn the pages round the ends
//
// Build adds the palette's definitions to the world (the default voxel, the
// stock ones and twelve colours; a name already there is kept), makes one
// page object per cellsPerPage of them ("page1", ...; only the current one
// shown), each cell a picture of its definition named after it, a "picked"
// slot with the picked picture, and sets pageCount. A tap on a cell picks its
// definition, and so does a cell dropped on the slot (PaletteSlot).
//
// While the window is visible, a tap on the world (a finger, or the left
// mouse button, that the UI did not take: touch_gestures.h) places one voxel
// of the picked definition in the cell in front of the face it hit, and a
// long press removes the voxel it is on; without a pick a tap does nothing.
// The world saves them as it saves every voxel.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "platform/voxel/touch_gestures.h"
#include "platform/voxel/voxel_environment.h"

namespace vb {

class InventoryWindow : public MonoBehaviour {
 public:
  int pageCount = 3;
  int cellsPerPage = 8;
  Ref<VoxelEnvironment> env;
  Ref<Camera> camera;
  // Called for each cell while it is inactive, so components added to it wake with their settings.
  std::function<void(GameObject* cell, std::shared_ptr<Sprite> picture)> onCellMade;
  // Called for the picked slot and the picture it shows (inactive, like the cells).
  std::function<void(GameObject* slot, RawImage* picture)> onSlotMade;

  bool IsVisible() const { return visible_; }
  void SetVisible(bool on) { visible_ = on; }
  void ToggleVisibility() { visible_ = !visible_; }
  int page() const { return page_; }
  void NextPage();
  void PreviousPage();

  void Build(GameObject* frame);
  const std::vector<const VoxelDefinition*>& palette() const { return palette_; }
  const VoxelDefinition* picked() const { return picked_; }
  void Pick(const VoxelDefinition* def);
  // What a tap and a long press at a screen point do while open; false when nothing changed.
  bool PlaceAt(Vector2 screen);
  bool RemoveAt(Vector2 screen);

  void Update() override;

 private:
  void ShowPage();
  RaycastHit Aim(Vector2 screen) const;
  void TrackMouse();

  bool visible_ = false;
  int page_ = 0;
  std::vector<const VoxelDefinition*> palette_;
  std::vector<Ref<GameObject>> pages_;
  Ref<RawImage> pickedPicture_;
  Ref<Text> pageLabel_;
  const VoxelDefinition* picked_ = nullptr;
  WorldFingers fingers_;
  // The left mouse button on the world, as one more finger.
  bool mouseDown_ = false;
  bool mouseLong_ = false;
  float mouseSince_ = 0;
  Vector2 mouseStart_;
};

// On a palette cell: a tap picks its definition.
class PaletteCell : public MonoBehaviour, public IPointerClickHandler {
 public:
  Ref<InventoryWindow> window;
  const VoxelDefinition* definition = nullptr;
  void OnPointerClick(PointerEventData&) override {
    if (window) window->Pick(definition);
  }
};

// On the picked slot: a cell dropped here picks its definition.
class PaletteSlot : public MonoBehaviour, public IDropHandler {
 public:
  Ref<InventoryWindow> window;
  void OnDrop(PointerEventData& e) override;
};

}  // namespace vb
