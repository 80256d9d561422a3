/*
 * Fills the picker with a cell per voxel definition and turns presses on the world into placed or
 * removed voxels. Build needs env and a frame, and must run before paging has anything to show. A
 * cell or the slot calls Pick, which stores the definition PlaceAt uses later. While visible,
 * Update feeds touch gestures and the mouse into the same PlaceAt and RemoveAt, and both find
 * their target through Aim.
 */
#include "platform/voxel/inventory_window.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/ui/layout_group.h"

namespace vb {
namespace {

struct Swatch {
  const char* name;
  Color colour;
};
constexpr Swatch kColours[] = {
    {"Red", {0.86f, 0.2f, 0.18f, 1}},    {"Orange", {0.95f, 0.55f, 0.15f, 1}}, {"Yellow", {0.98f, 0.86f, 0.25f, 1}},
    {"Lime", {0.6f, 0.85f, 0.25f, 1}},   {"Green", {0.2f, 0.6f, 0.25f, 1}},    {"Teal", {0.15f, 0.65f, 0.6f, 1}},
    {"Sky", {0.45f, 0.75f, 0.95f, 1}},   {"Blue", {0.2f, 0.35f, 0.85f, 1}},    {"Purple", {0.55f, 0.3f, 0.75f, 1}},
    {"Pink", {0.95f, 0.55f, 0.7f, 1}},   {"Brown", {0.5f, 0.33f, 0.2f, 1}},    {"Black", {0.12f, 0.12f, 0.14f, 1}},
};

// Anchors and pivot share one point, so pos is the offset from it: {0, 1} with {30, -20} sits 30
// right of and 20 below the parent's top left corner.
void Place(RectTransform* rt, Vector2 anchor, Vector2 pos) {
  if (!rt) return;
  rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
  rt->anchoredPosition = pos;
}

// Clamping comes first because converting an out-of-range float to uint8_t is undefined; adding
// 0.5 rounds, so 0.86 becomes 219.8 and is cut to 219.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

// The definition's colour with a darker rim, as a small picture.
std::shared_ptr<Sprite> Picture(const VoxelDefinition& def) {
  constexpr int kSize = 32, kRim = 3;
  std::vector<uint8_t> rgba(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      bool rim = x < kRim || y < kRim || x >= kSize - kRim || y >= kSize - kRim;
      float k = rim ? 0.65f : 1.0f;
      uint8_t* p = &rgba[static_cast<size_t>((y * kSize + x) * 4)];
      p[0] = Byte(def.colour.r * k);
      p[1] = Byte(def.colour.g * k);
      p[2] = Byte(def.colour.b * k);
      p[3] = 255;
    }
  return std::make_shared<Sprite>(kSize, kSize, std::move(rgba));
}

}  // namespace

void InventoryWindow::NextPage() {
  page_ = (page_ + 1) % (pageCount > 0 ? pageCount : 1);
  ShowPage();
}

void InventoryWindow::PreviousPage() {
  int n = pageCount > 0 ? pageCount : 1;
  // Adding n - 1 keeps the operand from going negative: from page 0 of 3, (0 + 3 - 1) % 3 = 2, the
  // last page.
  page_ = (page_ + n - 1) % n;
  ShowPage();
}

void InventoryWindow::ShowPage() {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i]) pages_[i]->SetActive(static_cast<int>(i) == page_);
  if (pageLabel_) pageLabel_->text = std::to_string(page_ + 1) + " / " + std::to_string(std::max(1, pageCount));
}

void InventoryWindow::Build(GameObject* frame) {
  // Once pages exist a further call does nothing, so cells are not made twice.
  if (!frame || !env || !pages_.empty()) return;
  VoxelWorld& world = env->world;
  palette_.clear();
  palette_.push_back(world.DefaultVoxel());
  StockVoxels stock = world.AddStockDefinitions();
  for (const VoxelDefinition* d : {stock.grass, stock.dirt, stock.stone, stock.wood, stock.leaves, stock.sand})
    palette_.push_back(d);
  for (const Swatch& s : kColours) {
    VoxelDefinition def;
    def.name = s.name;
    def.colour = s.colour;
    palette_.push_back(world.AddDefinition(def));
  }
  // The cells dereference their definitions, so nulls must go before the pages are counted.
  palette_.erase(std::remove(palette_.begin(), palette_.end(), nullptr), palette_.end());
  const int perPage = std::max(1, cellsPerPage);
  // Rounds up: 19 definitions at 8 a page give (19 + 7) / 8 = 3 pages, the last with 3 cells.
  pageCount = std::max(1, (static_cast<int>(palette_.size()) + perPage - 1) / perPage);
  page_ = std::min(page_, pageCount - 1);

  Transform* ft = frame->transform();
  for (int p = 0; p < pageCount; ++p) {
    // Four cells of 150 with gaps of 16 are 648 wide and two rows are 316 high, so this size
    // follows from the grid settings below.
    GameObject* pageGo = CreateUIObject("page" + std::to_string(p + 1), ft, {648, 316});
    Place(RectTransform::Of(pageGo), {0.5f, 0.5f}, {0, -10});
    auto* grid = pageGo->AddComponent<GridLayoutGroup>();
    grid->cellSize = {150, 150};
    grid->spacing = {16, 16};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 4;
    pages_.push_back(pageGo);
    for (int i = p * perPage; i < std::min(static_cast<int>(palette_.size()), (p + 1) * perPage); ++i) {
      const VoxelDefinition* def = palette_[static_cast<size_t>(i)];
      Image* bg = CreateImage(pageGo->transform(), def->name, {0.95f, 0.95f, 0.97f, 1}, {150, 150});
      bg->cornerRadius = 16;
      GameObject* cell = bg->gameObject();
      cell->SetActive(false);
      auto picture = Picture(*def);
      GameObject* picGo = CreateUIObject("picture", cell->transform(), {96, 96});
      Place(RectTransform::Of(picGo), {0.5f, 0.5f}, {0, 14});
      picGo->AddComponent<RawImage>()->texture = picture;
      Text* label = CreateText(cell->transform(), "name", def->name, 24, {146, 32});
      label->raycastTarget = false;
      label->alignment = TextAnchor::MiddleCenter;
      label->color = {0.12f, 0.12f, 0.16f, 1};
      Place(RectTransform::Of(label), {0.5f, 0}, {0, 6});
      auto* pc = cell->AddComponent<PaletteCell>();
      pc->window = this;
      pc->definition = def;
      if (onCellMade) onCellMade(cell, picture);
      cell->SetActive(true);
    }
  }

  Image* slotBg = CreateImage(ft, "picked", {0.2f, 0.22f, 0.3f, 1}, {110, 110});
  slotBg->cornerRadius = 16;
  GameObject* slot = slotBg->gameObject();
  slot->SetActive(false);
  Place(RectTransform::Of(slot), {0, 1}, {30, -20});
  GameObject* picGo = CreateUIObject("picture", slot->transform(), {90, 90});
  auto* picture = picGo->AddComponent<RawImage>();
  picture->raycastTarget = false;
  // Transparent until Pick supplies the first texture and sets alpha to 1.
  picGo->AddComponent<CanvasGroup>()->alpha = 0;
  pickedPicture_ = picture;
  slot->AddComponent<PaletteSlot>()->window = this;
  if (onSlotMade) onSlotMade(slot, picture);
  slot->SetActive(true);

  Text* label = CreateText(ft, "pageNumber", "", 34, {200, 60});
  label->raycastTarget = false;
  label->alignment = TextAnchor::MiddleCenter;
  Place(RectTransform::Of(label), {0.5f, 0}, {0, 50});
  pageLabel_ = label;
  ShowPage();
}

// A null def keeps the earlier pick. picked_ is set before the picture check, so picking works
// without a slot picture too.
void InventoryWindow::Pick(const VoxelDefinition* def) {
  if (!def) return;
  picked_ = def;
  if (!pickedPicture_) return;
  pickedPicture_->texture = Picture(*def);
  if (auto* group = pickedPicture_->gameObject()->GetComponent<CanvasGroup>()) group->alpha = 1;
}

void PaletteSlot::OnDrop(PointerEventData& e) {
  if (!window || !e.pointerDrag) return;
  if (auto* cell = e.pointerDrag->GetComponent<PaletteCell>()) window->Pick(cell->definition);
}

RaycastHit InventoryWindow::Aim(Vector2 screen) const {
  if (!env || !camera) return {};
  Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0});
  RaycastHit hit = env->world.Raycast(Vector3d(ray.origin), ray.direction, 100);
  // A hit without content becomes a miss here, so neither placing nor removing acts on it.
  if (!hit.hasContent) hit.hit = false;
  return hit;
}

bool InventoryWindow::PlaceAt(Vector2 screen) {
  if (!picked_) return false;
  RaycastHit hit = Aim(screen);
  // With a zero normal the target would be the hit cell itself, not its neighbour.
  if (!hit.hit || hit.normal == Vector3Int{}) return false;
  // The normal steps one cell out of the face: hitting the top of (4, 0, 7) gives (4, 1, 7), whose
  // centre is (4.5, 1.5, 7.5).
  Vector3Int cell{hit.cell.x + hit.normal.x, hit.cell.y + hit.normal.y, hit.cell.z + hit.normal.z};
  Vector3d centre{cell.x + 0.5, cell.y + 0.5, cell.z + 0.5};
  return env->world.PlaceVoxel(centre, picked_, true, Color::White(), 1, 0, true);
}

bool InventoryWindow::RemoveAt(Vector2 screen) {
  RaycastHit hit = Aim(screen);
  if (!hit.hit) return false;
  return env->world.ClearVoxel({hit.cell.x + 0.5, hit.cell.y + 0.5, hit.cell.z + 0.5}, true);
}

void InventoryWindow::TrackMouse() {
  EventSystem* es = EventSystem::current();
  const float now = Time::unscaledTime();
  Vector3 m = Input::mousePosition();
  Vector2 p{m.x, m.y};
  if (Input::GetMouseButtonDown(0) && !(es && es->IsPointerPressTakenByUI())) {
    mouseDown_ = true;
    mouseLong_ = false;
    mouseSince_ = now;
    mouseStart_ = p;
  }
  if (!mouseDown_) return;
  const float slop = TouchSlop();
  // Movement is tested before release, so a press that travels far and lifts in the same frame
  // places nothing.
  if ((p - mouseStart_).SqrMagnitude() >= slop * slop) {
    mouseDown_ = false;  // a drag: neither a tap nor a long press
    return;
  }
  if (!Input::GetMouseButton(0)) {
    mouseDown_ = false;
    // A release after 0.3 s places a voxel; one after 0.55 s falls between the two limits and does
    // nothing.
    if (!mouseLong_ && now - mouseSince_ <= kTapSeconds) PlaceAt(p);
    return;
  }
  if (!mouseLong_ && now - mouseSince_ >= kLongPressSeconds) {
    // Set once per press, so holding on does not remove another voxel each frame and the release
    // is no tap.
    mouseLong_ = true;
    RemoveAt(p);
  }
}

void InventoryWindow::Update() {
  if (!visible_) {
    // Hiding drops the presses under way; the mouse then needs a new press after the window
    // reopens.
    fingers_.Reset();
    mouseDown_ = false;
    return;
  }
  fingers_.Update();
  for (const Gesture& g : fingers_.gestures()) {
    if (g.kind == Gesture::Kind::Tap) PlaceAt(g.position);
    if (g.kind == Gesture::Kind::LongPress) RemoveAt(g.position);
  }
  TrackMouse();
}

}  // namespace vb
