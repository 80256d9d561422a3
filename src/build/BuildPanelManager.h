// BuildPanelManager.h: the build catalogue panel: a row of shape buttons, a
// preview of the selected one, and a build control that either asks for a
// rewarded video or hands the model to the builder and shows its blueprint.
//
//   panel->modelButtons.push_back({button, &model});   // the button carries a UIShape
//   panel->previewImg = ...;  panel->build = ...;  panel->buildText = ...;
//   panel->locked = ...;  panel->unlocked = ...;  panel->selected = ...;  panel->unselected = ...;
//   // first frame: selects the third entry, binds the buttons
//
// A reward arriving after the player moved on credits the shape it was
// asked for; its blueprint opens only if that shape is still the one
// selected on the open panel.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/MyAdsManager.h"
#include "build/UIShape.h"
#include "build/VP1_ModelDefinitionBitByBitBuilder.h"
#include "shell/UIPanel.h"

struct ModelButton {
  vb::Ref<vb::Button> btn;
  const vb::ModelDefinition* modelDefinition = nullptr;
};

class BuildPanelManager : public UIPanel {
 public:
  std::vector<ModelButton> modelButtons;
  std::shared_ptr<vb::Sprite> selected, unselected;
  int selectedModelIndex = 2;
  vb::Ref<VP1_ModelDefinitionBitByBitBuilder> modelPlacer;
  const vb::ModelDefinition* activeModel = nullptr;
  vb::Ref<UIShape> activeShape;
  vb::Ref<vb::Image> previewImg;
  vb::Ref<vb::Button> build;
  vb::Ref<vb::Text> buildText;
  vb::Ref<vb::GameObject> locked, unlocked;
  // How a video is asked for: the ad facade, unless a test holds the reward back.
  std::function<void(const std::string&, std::function<void()>)> showRewarded = MyAdsManager::ShowRewarded;

  void Start() override;
  void Init() override;
  void Back() override;
  void HandleBtnsStatus(int id);
  void Build();

 private:
  UIShape* ShapeAt(int id) const;
  void OpenBlueprint(const vb::ModelDefinition* model);
  void ShowBuildText(const UIShape* shape);
  void Reward(vb::Ref<UIShape> shape, int entry);
  bool started_ = false;
};
