/*
 * Runs the catalogue panel where the player picks a model and opens its blueprint, or watches
 * rewarded videos until it may be opened. Selection goes through HandleBtnsStatus, which keeps the
 * index, shape, model and widgets in step. Build either opens the blueprint or asks for a video,
 * whose callback comes back through Reward, possibly after the player has moved on.
 */
#include "build/BuildPanelManager.h"

#include "ads/AdsManager.h"
#include "analytics/ZorbRemoteConfig.h"
#include "platform/engine/log.h"
#include "shell/EventManager.h"
#include "shell/GamePrefs.h"
#include "shell/MainManager.h"

using namespace vb;

namespace {
// The handler may be unset, in which case the request is dropped.
void Raise(bool deactivate, Panels p) {
  if (EventManager::HandlePanel) EventManager::HandlePanel(deactivate, p);
}
}  // namespace

void BuildPanelManager::Start() {
  UIPanel::Start();
  if (MainManager::instance) modelPlacer = MainManager::instance->modelPlacer;
  selectedModelIndex = 2;
  // With fewer than three entries this warns and falls back to entry 0; with none it returns at
  // once.
  HandleBtnsStatus(2);
  for (size_t i = 0; i < modelButtons.size(); ++i)
    if (modelButtons[i].btn)
      modelButtons[i].btn->onClick.AddListener([this, i] { HandleBtnsStatus(static_cast<int>(i)); });
  if (build) build->onClick.AddListener([this] { Build(); });
  started_ = true;
}

void BuildPanelManager::Init() {
  // Init can run before Start, so it fetches the placer itself until Start has done so.
  if (!started_ && MainManager::instance) modelPlacer = MainManager::instance->modelPlacer;
  HandleBtnsStatus(selectedModelIndex);
}

void BuildPanelManager::Back() {
  UIPanel::Back();
  if (ZorbRemoteConfig::Inter_Build_Pnl_cls) AdsManager::ShowInterstitialAD("Inter_Build_Pnl_cls");
}

// Gives null for an index out of range, an entry without a button, or a button without a UIShape.
UIShape* BuildPanelManager::ShapeAt(int id) const {
  if (id < 0 || id >= static_cast<int>(modelButtons.size()) || !modelButtons[static_cast<size_t>(id)].btn)
    return nullptr;
  return modelButtons[static_cast<size_t>(id)].btn->GetComponent<UIShape>();
}

void BuildPanelManager::HandleBtnsStatus(int id) {
  if (modelButtons.empty()) return;
  if (id < 0 || id >= static_cast<int>(modelButtons.size())) {
    Debug::LogWarning("Catalogue entry " + std::to_string(id) + " is out of range: using 0");
    id = 0;
  }
  selectedModelIndex = id;
  // All backgrounds are cleared first and the chosen one is set last, or the loop would wipe its
  // highlight.
  for (auto& mb : modelButtons)
    if (mb.btn)
      if (auto* bg = mb.btn->GetComponent<Image>()) bg->sprite = unselected;
  activeShape = ShapeAt(id);
  ShowBuildText(activeShape.get());
  if (activeShape && previewImg) {
    previewImg->sprite = activeShape->IconSprite;
    previewImg->SetNativeSize();
  }
  // An entry without a shape shows as locked, and the preview and counter keep what they had.
  bool open = activeShape && activeShape->unlocked;
  if (locked) locked->SetActive(!open);
  if (unlocked) unlocked->SetActive(open);
  const ModelButton& mb = modelButtons[static_cast<size_t>(id)];
  if (mb.btn)
    if (auto* bg = mb.btn->GetComponent<Image>()) bg->sprite = selected;
  activeModel = mb.modelDefinition;
}

void BuildPanelManager::ShowBuildText(const UIShape* shape) {
  // With 1 of 3 videos watched this reads "1/3".
  if (buildText && shape)
    buildText->text = std::to_string(shape->videoWatched) + "/" + std::to_string(shape->videoCouner);
}

void BuildPanelManager::OpenBlueprint(const ModelDefinition* model) {
  if (!modelPlacer) return;
  modelPlacer->model = model;
  modelPlacer->UI_ShowPreview();
  Raise(true, Panels::PlaceModel);
}

void BuildPanelManager::Build() {
  if (!activeShape) return;
  if (!activeShape->Reached()) {
    // The entry asked for, so a late reward still credits this shape.
    Ref<UIShape> asked = activeShape;
    int entry = selectedModelIndex;
    Ref<BuildPanelManager> self = this;
    // Copied now because the shape may no longer exist when the reward arrives.
    int shapeNumber = static_cast<int>(activeShape->shapeName);
    if (!showRewarded) return;
    showRewarded("Get_Houses_Formats", [self, asked, entry, shapeNumber] {
      if (self && asked)
        self->Reward(asked, entry);
      else  // the scene has gone: the video still counts
        GamePrefs::SetShapeVideoCounter(shapeNumber, GamePrefs::GetShapeVideoCounter(shapeNumber) + 1);
    });
    return;
  }
  OpenBlueprint(activeModel);
  // Only this path shows the interstitial; a blueprint opened by Reward does not.
  if (activeShape->unlocked && ZorbRemoteConfig::Inter_Build_clk) AdsManager::ShowInterstitialAD("Inter_Build_clk");
}

void BuildPanelManager::Reward(Ref<UIShape> shape, int entry) {
  if (!shape) return;
  // The video is credited before the check below. If the player asks for entry 3 and switches to 5
  // while waiting, shape 3 still gains its view but no blueprint opens.
  shape->UpdateCounter();
  bool stillHere = isActiveAndEnabled() && selectedModelIndex == entry && activeShape.get() == shape.get();
  if (!stillHere) return;
  if (shape->Reached()) {
    OpenBlueprint(modelButtons[static_cast<size_t>(entry)].modelDefinition);
    // Must be set before HandleBtnsStatus runs, which reads it to choose between the locked and
    // unlocked views.
    shape->unlocked = true;
  }
  ShowBuildText(shape.get());
  HandleBtnsStatus(entry);
}
