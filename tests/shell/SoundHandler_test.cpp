/*
 * Checks the component that plays effects and background music on request. While enabled it
 * listens to the PlaySFX and PlayBG events; it loads an effect's clip by name on first use and
 * keeps it in a cache indexed by the clip's number.
 */
#include "shell/SoundHandler.h"

#include "platform/engine/log.h"
#include "prefs_engine_fixture.h"

using namespace vb;

namespace {

class SoundHandlerTest : public PrefsEngineTest {
 protected:
  void SetUp() override {
    PrefsEngineTest::SetUp();
    Resources::SetRoot(VB_ASSET_DIR);
    GameObject* go = GameObject::Create("SoundHandler");
    // Inactive until both sources are set, because enabling the handler subscribes it to the
    // events.
    go->SetActive(false);
    handler = go->AddComponent<SoundHandler>();
    handler->sfxSource = go->AddComponent<AudioSource>();
    bg = GameObject::Create("bg")->AddComponent<AudioSource>();
    // Otherwise the source could be playing before PlayBG(true) asks for it.
    bg->playOnAwake = false;
    bg->set_clip(AudioClip::Create("tone", 1, 8000, std::vector<float>(8000, 0.1f)));
    handler->bgSource = bg;
    go->SetActive(true);
  }
  void TearDown() override {
    // A test may have pointed the root elsewhere; this puts it back even if that test failed.
    Resources::SetRoot(VB_ASSET_DIR);
    PrefsEngineTest::TearDown();
  }
  SoundHandler* handler = nullptr;
  AudioSource* bg = nullptr;
};

TEST_F(SoundHandlerTest, ClipLoadsByNameOnceAndIsCached) {
  // The counter is global, so only the difference counts.
  int loads = Resources::loadCount();
  auto back = handler->GetClip(SFXClips::Back);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name(), "Back");
  EXPECT_EQ(handler->cachedCount(), 12u) << "grown to hold entry 11";
  EXPECT_EQ(Resources::loadCount(), loads + 1);
  Resources::UnloadUnusedAssets();
  EXPECT_EQ(handler->GetClip(SFXClips::Back), back);
  EXPECT_EQ(Resources::loadCount(), loads + 1) << "the second request is served from the cache";
  // Entry 0 already fits, so the cache must not grow.
  EXPECT_TRUE(handler->GetClip(SFXClips::CollectCash));
  EXPECT_EQ(handler->cachedCount(), 12u);
}

TEST_F(SoundHandlerTest, EffectsPlayOnRequestWhileEnabled) {
  EventManager::PlaySFX(SFXClips::Click);
  EventManager::PlaySFX(SFXClips::Next);
  EXPECT_EQ(handler->sfxSource->oneShotCount(), 2) << "effects overlap";
  EventManager::PlayBG(true);
  EXPECT_TRUE(bg->isPlaying());
  EventManager::PlayBG(false);
  EXPECT_FALSE(bg->isPlaying());

  handler->set_enabled(false);
  EXPECT_FALSE(EventManager::PlaySFX);
  EXPECT_FALSE(EventManager::PlayBG);
  handler->set_enabled(true);
  // Enabling again must not subscribe twice.
  EXPECT_EQ(EventManager::PlaySFX.Count(), 1u);
}

TEST_F(SoundHandlerTest, MissingClipIsWarnedAboutAndLookedForAgain) {
  Resources::SetRoot(dir.string());  // no Sounds folder here
  LogCapture log;
  EventManager::PlaySFX(SFXClips::Click);
  EXPECT_EQ(handler->sfxSource->oneShotCount(), 0);
  EXPECT_EQ(log.Count("SFXManager: Clip 'Click' not found in Resources!"), 1);
  // A failed lookup is not cached, so each request searches and warns again.
  EventManager::PlaySFX(SFXClips::Click);
  EXPECT_EQ(log.Count("SFXManager: Clip 'Click' not found in Resources!"), 2);
  Resources::SetRoot(VB_ASSET_DIR);
  EventManager::PlaySFX(SFXClips::Click);
  EXPECT_EQ(handler->sfxSource->oneShotCount(), 1) << "found once it is there";
}

TEST(SFXClipNames, AreTheMemberNames) {
  EXPECT_STREQ(SFXClipName(SFXClips::CollectCash), "CollectCash");
  EXPECT_STREQ(SFXClipName(SFXClips::Whoosh), "Whoosh");
  EXPECT_STREQ(SFXClipName(SFXClips::Back), "Back");
  // 12 comes right after Back's 11; the result must still be a C string, not null.
  EXPECT_STREQ(SFXClipName(static_cast<SFXClips>(12)), "");
}

}  // namespace
