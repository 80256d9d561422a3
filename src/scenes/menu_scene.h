// menu_scene.h: the first two scenes of the build.
//
//   engine.AddScene(0, "Splash", [&](Engine& e) { BuildSplashScene(e, settings); });
//   engine.AddScene(1, "MainMenu", [&](Engine& e) { BuildMenuScene(e, settings); });
//
// Scene 0 shows the title while its loader waits 3 s, then opens
// "MainMenu". Scene 1 holds the menu (`UIMenu` on "Canvas"), the first-run
// screens, the settings and exit screens, the fake loading screen, the
// character screen and, in the world before the menu camera, the stand
// with every figure and weapon, the rate-us button and panel, the ad
// callbacks (kept across loads) and the connectivity check. Paths read
// /Canvas/menuPanel/playBtn (docs/ui-paths.md lists them).
#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "scenes/scenes.h"

namespace vb {

void BuildSplashScene(Engine& engine, const SceneSettings& settings);
void BuildMenuScene(Engine& engine, const SceneSettings& settings);

// Where the privacy notice's "Read policy" control points: the game's own
// page, docs/privacy.html beside the assets folder, as a file:// address
// (until the game has a site).
std::string PrivacyPageURL(const std::string& assetDir);

}  // namespace vb
