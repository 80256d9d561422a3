/*
 * The button calls Back virtually, so a derived panel's override runs on a click.
 */
#include "shell/UIPanel.h"

#include "shell/EventManager.h"

void UIPanel::Start() {
  if (back) back->onClick.AddListener([this] { Back(); });
}

void UIPanel::Back() {
  if (EventManager::HandlePanel) EventManager::HandlePanel(true, Panels::Gameplay);
}
