// MainManager.h: the gameplay scene's hub: the references every gameplay
// component needs and the panel list indexed by Panels.
//
// The hub of the loaded gameplay scene registers itself as `instance` when
// no live hub exists; callers test `instance` before using it.
#pragma once

#include <vector>

#include "platform/engine/engine.h"
#include "shell/Panels.h"
#include "shell/UIPanel.h"

class VP1_ModelDefinitionBitByBitBuilder;

class MainManager : public vb::MonoBehaviour {
 public:
  static inline vb::Ref<MainManager> instance;
  vb::Ref<VP1_ModelDefinitionBitByBitBuilder> modelPlacer;
  std::vector<vb::Ref<UIPanel>> allPanels;

  void Awake() override;
  // The panel for an entry of Panels, or nullptr.
  UIPanel* Panel(Panels p) const;
};
