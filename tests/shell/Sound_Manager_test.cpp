/*
 * Checks the music player that lives on across scene loads. On its first frame it picks a random
 * track and loops it, and its effects play as one-shots on a second source. The first player to
 * wake becomes the shared instance, and a later copy removes itself together with its sources.
 */
#include "shell/Sound_Manager.h"

#include <set>

#include "platform/engine/log.h"
#include "prefs_engine_fixture.h"

using namespace vb;

namespace {

// Mono at 8000 samples a second, so 5 seconds make 40000 samples.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
  auto c = AudioClip::Create(name, 1, 8000, std::vector<float>(static_cast<size_t>(8000 * seconds), 0.1f));
  return c;
}

// A music player as a scene makes one: sources on child objects, three tracks.
Sound_Manager* MakePlayer(const std::string& name) {
  GameObject* go = GameObject::Create(name);
  // Kept inactive so that the player wakes with its sources and clips in place.
  go->SetActive(false);
  auto* sm = go->AddComponent<Sound_Manager>();
  GameObject* bg = GameObject::Create("BG_audioSource");
  // As a child, the source is kept or destroyed along with the player.
  bg->transform()->SetParent(go->transform(), false);
  sm->BG_audioSource = bg->AddComponent<AudioSource>();
  sm->BG_audioSource->playOnAwake = false;
  GameObject* sfx = GameObject::Create("Player_Sfx_audioSource");
  sfx->transform()->SetParent(go->transform(), false);
  sm->Player_Sfx_audioSource = sfx->AddComponent<AudioSource>();
  sm->BG_AudioClips = {Tone("BG1", 5), Tone("BG2", 5), Tone("BG3", 5)};
  sm->Hit_Sfx = Tone("HitBat", 0.2f);
  sm->SwingWeapon = Tone("Whoosh", 0.2f);
  sm->GrabSfx = Tone("GrabBat", 0.2f);
  sm->CollectCashSfx = Tone("CollectCash", 0.2f);
  go->SetActive(true);
  return sm;
}

using SoundManagerTest = PrefsEngineTest;

TEST_F(SoundManagerTest, FirstFramePlaysARandomTrackOnLoop) {
  Sound_Manager* sm = MakePlayer("Sound_Manager");
  engine.Step();
  ASSERT_TRUE(sm->BG_audioSource->isPlaying());
  EXPECT_TRUE(sm->BG_audioSource->loop);
  const std::string track = sm->BG_audioSource->clip()->name();
  EXPECT_TRUE(track == "BG1" || track == "BG2" || track == "BG3") << track;
  sm->PauseBG_Music();
  EXPECT_FALSE(sm->BG_audioSource->isPlaying());
  sm->ResumeBG_Music();
  EXPECT_TRUE(sm->BG_audioSource->isPlaying());
  sm->StopBG_Music();
  EXPECT_FALSE(sm->BG_audioSource->isPlaying());
  sm->PlayHit_Sfx();
  sm->PlayCollectCashSfx();
  EXPECT_EQ(sm->Player_Sfx_audioSource->oneShotCount(), 2);
}

TEST_F(SoundManagerTest, EveryTrackIsPicked) {
  Sound_Manager* sm = MakePlayer("Sound_Manager");
  std::set<std::string> seen;
  // Stops as soon as all three were seen. With even picks, missing one in 200 draws is practically
  // impossible, so no seed is needed.
  for (int i = 0; i < 200 && seen.size() < 3; ++i) {
    sm->PlayRandomBG_Music();
    seen.insert(sm->BG_audioSource->clip()->name());
  }
  EXPECT_EQ(seen.size(), 3u);
}

// Loading the scene that made it again must not start a second music.
TEST_F(SoundManagerTest, SurvivesSceneLoadsAndALaterCopyDestroysItself) {
  // A Ref tests false once its object is destroyed, which is how the checks below notice a lost
  // player.
  Ref<Sound_Manager> first;
  engine.AddScene(0, "A", [&](Engine&) { first = MakePlayer("Sound_Manager"); });
  engine.AddScene(1, "B", [](Engine&) { MakePlayer("Sound_Manager"); });
  ASSERT_TRUE(engine.LoadScene(0));
  engine.ApplyPendingSceneLoad();
  engine.Step();
  ASSERT_TRUE(first);
  EXPECT_EQ(Sound_Manager::instance.get(), first.get());
  AudioSource* music = first->BG_audioSource.get();
  ASSERT_TRUE(music->isPlaying());
  auto track = music->clip();

  ASSERT_TRUE(engine.LoadScene(1));
  // Two frames, so that the load is applied and the copy has woken and been destroyed before
  // anything is counted.
  engine.Step();
  engine.Step();
  ASSERT_TRUE(first) << "kept across the load";
  EXPECT_EQ(Sound_Manager::instance.get(), first.get());
  EXPECT_EQ(engine.FindObjectsOfType<Sound_Manager>().size(), 1u);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->clip(), track) << "the same track goes on";
  // The survivor has two sources, one for music and one for effects; a copy left behind would make
  // it four.
  EXPECT_EQ(engine.FindObjectsOfType<AudioSource>().size(), 2u) << "the copy's sources went with it";
}

TEST_F(SoundManagerTest, MissingSourcesOrClipsAreWarnedAbout) {
  LogCapture log;
  Sound_Manager* sm = MakePlayer("Sound_Manager");
  sm->BG_AudioClips.clear();
  engine.Step();
  EXPECT_EQ(log.Count("Sound_Manager: No background audio source or clips assigned."), 1);
  EXPECT_FALSE(sm->BG_audioSource->isPlaying());
  // First a missing clip, then a missing source: both give the same warning, hence 2.
  sm->GrabSfx.reset();
  sm->PlayGrabSfx();
  sm->Player_Sfx_audioSource.reset();
  sm->PlaySwingWeapon_Sfx();
  EXPECT_EQ(log.Count("Sound_Manager: Missing SFX AudioSource or AudioClip."), 2);
  sm->BG_audioSource.reset();
  // Stopping without a source stays silent, so the second warning counted below comes from
  // PlayRandomBG_Music() alone.
  sm->StopBG_Music();  // nothing to stop, nothing happens
  sm->PlayRandomBG_Music();
  EXPECT_EQ(log.Count("Sound_Manager: No background audio source or clips assigned."), 2);
}

}  // namespace
