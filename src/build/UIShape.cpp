/*
 * Loads the stored video count in Awake(), fills the texts and unlocks the entry if the count
 * suffices; later rewards raise and store the count, while Update() keeps the lock icon in step.
 */
#include "build/UIShape.h"

#include "shell/GamePrefs.h"

using namespace vb;

void UIShape::Awake() {
  videoWatched = GamePrefs::GetShapeVideoCounter(static_cast<int>(shapeName));
  if (modelNameTxt) modelNameTxt->text = ShapeDisplayName(shapeName);
  if (videoCounerTxt) videoCounerTxt->text = std::to_string(videoCouner);
  ShowProgress();
  if (Reached()) unlocked = true;
  if (icon) icon->sprite = IconSprite;
}

void UIShape::Update() {
  // Equal flags mean the icon is in the wrong state, so SetActive() runs only on a change.
  if (lockIcon && lockIcon->activeSelf() == unlocked) lockIcon->SetActive(!unlocked);
}

void UIShape::UpdateCounter() {
  ++videoWatched;
  GamePrefs::SetShapeVideoCounter(static_cast<int>(shapeName), videoWatched);
  unlocked = true;
  ShowProgress();
}

void UIShape::ShowProgress() {
  if (videoCounerTxt2)
    videoCounerTxt2->text = "COMPLETE REWARDS " + std::to_string(videoWatched) + "/" + std::to_string(videoCouner);
}
