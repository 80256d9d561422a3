// UIShape.h: one catalogue entry on its button: the shape's name, icon and
// the rewarded videos that unlock it.
//
//   auto* s = button->gameObject()->AddComponent<UIShape>();   // under an inactive panel
//   s->shapeName = ShapeNames::Deer;  s->videoCouner = 2;      // 0: free
//   s->modelNameTxt = ...;  s->icon = ...;  s->IconSprite = ...;
//   // when it first becomes active: reads the stored count and fills its texts
//
// A shape counts as unlocked once the stored count reaches the requirement
// (a count above it too). `lockIcon`, when set, is shown while locked.
#pragma once

#include <memory>

#include "build/ShapeNames.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

class UIShape : public vb::MonoBehaviour {
 public:
  ShapeNames shapeName = ShapeNames::Boneca_Ambalabu;
  vb::Ref<vb::Text> modelNameTxt;
  int videoWatched = 0;
  int videoCouner = 0;
  vb::Ref<vb::Text> videoCounerTxt;
  vb::Ref<vb::Text> videoCounerTxt2;
  bool unlocked = false;
  vb::Ref<vb::Image> icon;
  std::shared_ptr<vb::Sprite> IconSprite;
  vb::Ref<vb::GameObject> lockIcon;

  void Awake() override;
  void Update() override;
  // One more video watched: stored, and the entry shows as unlocked.
  void UpdateCounter();
  // Whether enough videos were watched to build it.
  bool Reached() const { return videoWatched >= videoCouner; }
  // "COMPLETE REWARDS 1/3".
  void ShowProgress();
};
