// selection_screens.h: the character and weapon screens, built the same way
// in the main menu and during play.
//
//   CharacterSelection* cs = BuildCharacterScreen(canvas, "characterPanel", "Play");
//   cs->playerMeshes = ...;  cs->weapons = ...;     // what the preview shows
//   WeaponSelection* ws = BuildWeaponScreen(canvas, "Weapon", "OK");
//
// Each screen is a full-screen object of that name with its buttons
// (Character1..Character10 or Weapon1..Weapon6, each with watchVideo and
// rewardedText) and its confirm control `back` inside `characterParent` (or
// `weaponParent`), in touch units: the slots in a grid at the left of a wide
// screen, at the top of a tall one, clear of an MREC. `beside` hears, in each
// layout pass, the part of the screen they leave for the figure (window pixels
// from the bottom left). The required video counts
// are kCharacterVideos and kWeaponVideos.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "scenes/scenes.h"
#include "shell/CharacterSelection.h"
#include "shell/WeaponSelection.h"

namespace vb {

inline constexpr std::array<int, 10> kCharacterVideos{0, 2, 2, 3, 3, 4, 4, 5, 5, 6};
inline constexpr std::array<int, 6> kWeaponVideos{0, 2, 2, 3, 3, 4};

CharacterSelection* BuildCharacterScreen(Transform* parent, const std::string& name,
                                         const std::string& confirmLabel, std::function<void(Rect)> beside = nullptr);
WeaponSelection* BuildWeaponScreen(Transform* parent, const std::string& name,
                                   const std::string& confirmLabel);

}  // namespace vb
