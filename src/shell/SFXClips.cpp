/*
 * Looks up a clip's name by its position, so the table must keep the enum's order: 9 gives
 * "Click".
 */
#include "shell/SFXClips.h"

const char* SFXClipName(SFXClips clip) {
  static const char* const names[] = {"CollectCash", "GrabBat", "HitBat",    "AIDead", "PlayerDead", "WaterSplash",
                                      "Buyable",     "Placeable", "Whoosh", "Click",  "Next",       "Back"};
  auto i = static_cast<int>(clip);
  return i >= 0 && i < 12 ? names[i] : "";
}
