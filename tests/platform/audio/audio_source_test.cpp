/*
 * Checks playback state, timing and gain of audio sources while the engine's manual clock drives
 * them. A test starts clips or one-shots, steps frames of 1/60 s, then reads the source directly
 * or through the voices that AudioCore reports for it. No output is opened here, so frames move
 * the play position. Listener pause and volume are global, which is why the fixture resets them
 * around each test.
 */
#include "platform/audio/audio_source.h"

#include "audio_fixture.h"
#include "platform/engine/log.h"

namespace vb {
namespace {

constexpr float kFrame = 1.0f / 60;

TEST_F(AudioTest, PlayPauseUnPauseStopFollowTheClock) {
  auto* s = NewSource();
  s->set_clip(ConstantClip("Tone", 1.0));
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  Frames(30);
  EXPECT_NEAR(s->time(), 30 * kFrame, 1e-4);
  // Half a second at the clip's 1000 Hz is sample 500; the margin of 1 absorbs rounding of the
  // summed frame times.
  EXPECT_NEAR(s->timeSamples(), 500, 1);

  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->EffectiveGain(), 0.0f);
  Frames(30);
  EXPECT_NEAR(s->time(), 0.5f, 1e-4) << "paused: no progress";

  s->UnPause();
  Frames(6);
  EXPECT_NEAR(s->time(), 0.6f, 1e-4);

  s->Pause();
  s->Play();  // resumes a paused clip rather than restarting it
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.6f, 1e-4);
  s->Play();  // restarts a playing one
  EXPECT_EQ(s->time(), 0.0f);

  Frames(6);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  s->UnPause();
  EXPECT_FALSE(s->isPlaying()) << "UnPause does not start a stopped source";
}

TEST_F(AudioTest, ClipEndsUnlessLooping) {
  auto* once = NewSource("Once");
  auto* looped = NewSource("Looped");
  auto clip = ConstantClip("Tone", 0.5);
  once->set_clip(clip);
  looped->set_clip(clip);
  looped->loop = true;
  once->Play();
  looped->Play();
  Frames(29);
  EXPECT_TRUE(once->isPlaying());
  // Frame 29 is just short of the end and frame 31 just past it, so the test does not depend on
  // which side of the boundary frame 30 falls.
  Frames(2);  // past the clip's 30 frames
  EXPECT_FALSE(once->isPlaying());
  EXPECT_EQ(once->time(), 0.0f);
  EXPECT_TRUE(looped->isPlaying());
  Frames(11);
  // 31 + 11 = 42 frames have run, and 42 - 30 leaves 12 frames into the second pass.
  EXPECT_NEAR(looped->time(), 12 * kFrame, 1e-4) << "wraps round to the start";
  EXPECT_TRUE(VoicesOf(once).empty());
  ASSERT_EQ(VoicesOf(looped).size(), 1u);
  EXPECT_EQ(VoicesOf(looped)[0].clip, "Tone");
}

TEST_F(AudioTest, RealTimeNotGameTime) {
  auto* s = NewSource();
  s->set_clip(ConstantClip("Tone", 2.0));
  s->Play();
  // A stopped game clock must not stop sound, and one at four times the speed must not hurry it:
  // both halves of the test add the same 0.5 s.
  engine.set_timeScale(0);
  Frames(30);
  EXPECT_NEAR(s->time(), 0.5f, 1e-4);
  engine.set_timeScale(4);
  Frames(30);
  EXPECT_NEAR(s->time(), 1.0f, 1e-4);
}

TEST_F(AudioTest, OneShotsOverlapAndEnd) {
  auto* s = NewSource();
  s->volume = 0.5f;
  s->set_clip(ConstantClip("Music", 10.0));
  s->loop = true;
  s->Play();
  auto click = ConstantClip("Click", 0.25);
  s->PlayOneShot(click);
  Frames(6);
  s->PlayOneShot(click, 0.5f);
  auto voices = VoicesOf(s);
  // Voices list the main clip first, then one-shots from oldest to newest; the index checks below
  // rely on that order.
  ASSERT_EQ(voices.size(), 3u);
  EXPECT_FALSE(voices[0].oneShot);
  EXPECT_TRUE(voices[1].oneShot);
  EXPECT_NEAR(voices[1].time, 0.1f, 1e-4);
  EXPECT_EQ(voices[2].time, 0.0f);
  EXPECT_FLOAT_EQ(voices[1].gain, 0.5f);
  // The scale given to PlayOneShot multiplies the source volume: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(voices[2].gain, 0.25f);

  Frames(9);  // the first ends at 15 frames
  EXPECT_EQ(s->oneShotCount(), 1);
  // The second click began 6 frames after the first, so it needs 6 more to reach its own 15.
  Frames(6);
  EXPECT_EQ(s->oneShotCount(), 0);
  EXPECT_TRUE(s->isPlaying()) << "the clip goes on under them";

  // One-shots alone make the source play; Stop ends them too.
  s->Stop();
  s->PlayOneShot(click);
  EXPECT_TRUE(s->isPlaying());
  s->Pause();
  // 30 frames are twice the click's length, so it would have ended here had the pause not held it.
  Frames(30);
  EXPECT_EQ(s->oneShotCount(), 1) << "held by the pause";
  s->Stop();
  EXPECT_EQ(s->oneShotCount(), 0);
  EXPECT_FALSE(s->isPlaying());

  s->PlayOneShot(nullptr);
  EXPECT_EQ(s->oneShotCount(), 0);
}

TEST_F(AudioTest, ListenerPauseHoldsEverySource) {
  auto* a = NewSource("A");
  auto* b = NewSource("B");
  a->set_clip(ConstantClip("Tone", 1.0));
  a->Play();
  b->PlayOneShot(ConstantClip("Click", 0.25));
  Frames(6);
  AudioListener::set_pause(true);
  Frames(60);
  EXPECT_NEAR(a->time(), 0.1f, 1e-4);
  EXPECT_EQ(b->oneShotCount(), 1);
  // A listener pause differs from Pause on the source: isPlaying stays true here, but turns false
  // there. In both cases the gain is 0 and time stands still.
  EXPECT_TRUE(a->isPlaying()) << "still playing, only unheard";
  EXPECT_EQ(a->EffectiveGain(), 0.0f);
  for (auto& v : AudioCore::Get().Voices()) {
    EXPECT_TRUE(v.paused);
    EXPECT_EQ(v.gain, 0.0f);
  }
  AudioListener::set_pause(false);
  Frames(6);
  EXPECT_NEAR(a->time(), 0.2f, 1e-4);
}

TEST_F(AudioTest, GainIsVolumeTimesGroupTimesListener) {
  auto mixer = MakeGameAudioMixer();
  auto* s = NewSource();
  s->set_clip(ConstantClip("Tone", 1.0));
  s->outputAudioMixerGroup = mixer->FindMatchingGroups("SFX")[0];
  s->Play();
  struct Case {
    float volume, db, listener;
    bool mute;
    float gain;
  } cases[] = {
      {1, 0, 1, false, 1},           {0.5f, -6.0206f, 0.5f, false, 0.125f},
      {1, -80, 1, false, 0},         {1, 0, 1, true, 0},
      {2, 0, 1, false, 1},           {-1, 0, 1, false, 0},
      {1, 0, 3, false, 1},           {1, 0, -1, false, 0},
  };
  // Volume and listener level are each limited to 0..1 before they are multiplied, so 2 acts as 1
  // and -1 as 0. The second case has three halves: 0.5 * 0.5 * 0.5 = 0.125. The settings change
  // while the clip plays, so gain has to be worked out from current values.
  for (auto c : cases) {
    s->volume = c.volume;
    s->mute = c.mute;
    mixer->SetFloat("SoundVolume", c.db);
    AudioListener::set_volume(c.listener);
    EXPECT_NEAR(s->EffectiveGain(), c.gain, 1e-4) << c.volume << " " << c.db << " " << c.listener << " " << c.mute;
  }
  // A value other than the default goes in first, so that ignoring the NaN can be told apart from
  // resetting to 1.
  AudioListener::set_volume(0.25f);
  AudioListener::set_volume(std::nanf(""));
  EXPECT_EQ(AudioListener::volume(), 0.25f) << "a non-number is ignored";

  // Muted and silenced sources still advance.
  AudioListener::set_volume(1);
  s->mute = true;
  mixer->SetFloat("SoundVolume", -80);
  Frames(30);
  EXPECT_NEAR(s->time(), 0.5f, 1e-4);
}

TEST_F(AudioTest, DisabledSourcesStopAndRefuseToPlay) {
  auto* s = NewSource();
  s->set_clip(ConstantClip("Tone", 1.0));
  s->Play();
  s->PlayOneShot(ConstantClip("Click", 0.25));
  // Deactivating the object ends the clip and the one-shot, unlike Pause, which keeps both for
  // later.
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->oneShotCount(), 0);
  LogCapture log;
  s->Play();
  s->PlayOneShot(s->clip());
  EXPECT_FALSE(s->isPlaying());
  // Each refused call logs one warning that carries the object's name.
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(log.Lines()[0].text, "AudioSource: cannot play on a disabled audio source (Source)");

  // Enabled again, playOnAwake starts the clip.
  s->playOnAwake = true;
  s->gameObject()->SetActive(true);
  EXPECT_TRUE(s->isPlaying());

  // A new clip stops the old one.
  s->set_clip(ConstantClip("Other", 1.0));
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, SceneSourceWithClipPlaysOnAwake) {
  auto clip = ConstantClip("Music", 5.0);
  AudioSource* s = nullptr;
  // This source keeps the default playOnAwake, which NewSource would turn off. Its clip is set
  // after AddComponent, so playback has to begin once the clip is there and not at the moment the
  // component is added.
  engine.AddScene(0, "Boot", [&](Engine&) {
    s = GameObject::Create("Music")->AddComponent<AudioSource>();
    s->set_clip(clip);
    s->loop = true;
  });
  ASSERT_TRUE(engine.LoadScene(0));
  engine.ApplyPendingSceneLoad();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, DestroyedSourcesLeaveTheCore) {
  auto* s = NewSource();
  s->PlayOneShot(ConstantClip("Click", 1.0));
  ASSERT_EQ(VoicesOf(s).size(), 1u);
  Object::Destroy(s->gameObject());
  // The frame lets the destruction take effect. After it, s serves just as an address to compare
  // in VoicesOf and must not be dereferenced.
  Frames(1);
  EXPECT_TRUE(VoicesOf(s).empty());
}

}  // namespace
}  // namespace vb
