#include "shell/SFXClips.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"

namespace vb {
namespace {

// The clip resources the sound players look up by name. The music player's
// fixed effects (hit, swing, grab, collect cash) reuse HitBat, Whoosh,
// GrabBat and CollectCash, so they are covered here too.
TEST(SFXClips, EveryEffectAndTrackHasItsAsset) {
  struct Named {
    SFXClips clip;
    const char* name;
  } effects[] = {
      {SFXClips::CollectCash, "CollectCash"}, {SFXClips::GrabBat, "GrabBat"},   {SFXClips::HitBat, "HitBat"},
      {SFXClips::AIDead, "AIDead"},           {SFXClips::PlayerDead, "PlayerDead"}, {SFXClips::WaterSplash, "WaterSplash"},
      {SFXClips::Buyable, "Buyable"},         {SFXClips::Placeable, "Placeable"}, {SFXClips::Whoosh, "Whoosh"},
      {SFXClips::Click, "Click"},             {SFXClips::Next, "Next"},         {SFXClips::Back, "Back"},
  };
  Resources::SetRoot(VB_ASSET_DIR);
  int i = 0;
  for (auto& e : effects) {
    EXPECT_EQ(static_cast<int>(e.clip), i++) << e.name;
    auto clip = Resources::Load<AudioClip>(std::string("Sounds/") + e.name);
    ASSERT_TRUE(clip) << e.name;
    EXPECT_EQ(clip->name(), e.name);
    EXPECT_GT(clip->length(), 0.03f) << e.name;
    EXPECT_LT(clip->length(), 3.0f) << e.name;
  }
  for (const char* track : {"Sounds/BG/BG1", "Sounds/BG/BG2", "Sounds/BG/BG3"}) {
    auto clip = Resources::Load<AudioClip>(track);
    ASSERT_TRUE(clip) << track;
    EXPECT_GT(clip->length(), 4.0f) << track;
  }
}

}  // namespace
}  // namespace vb
