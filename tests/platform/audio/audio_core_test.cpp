/*
 * Checks that mixing for an open output gives the right samples and moves playback on. The tests
 * mark the output open, start sources on constant or two-frame clips, pull blocks through Render,
 * and compare samples and play times with hand-worked values. AudioCore is reached through Get, so
 * its open flag is shared between tests and each one clears it at the end.
 */
#include "platform/audio/audio_core.h"

#include "audio_fixture.h"

namespace vb {
namespace {

// Renders `frames` stereo frames at `rate`.
std::vector<float> Render(int frames, int rate) {
  // The 7.0 fill lies outside the clamped output range, so a sample that Render left unwritten
  // would show up in a comparison.
  std::vector<float> out(2 * static_cast<size_t>(frames), 7.0f);
  AudioCore::Get().Render(out.data(), frames, rate);
  return out;
}

TEST_F(AudioTest, RenderMixesResamplesAndAdvancesLikeTheSilentDevice) {
  AudioCore::Get().SetOutputOpen(true);
  auto* music = NewSource("Music");
  auto* sfx = NewSource("Sfx");
  music->set_clip(ConstantClip("Low", 1.0, 0.25f, 1000));
  music->Play();
  sfx->volume = 0.5f;
  sfx->PlayOneShot(ConstantClip("Stereo", 0.01, 0.4f, 1000, 2));
  Frames(10);
  EXPECT_EQ(music->time(), 0.0f) << "an open device drives time, not the frame clock";

  // 10 ms of one-shot at 1 kHz is 40 frames at 4 kHz; then only the music.
  auto out = Render(80, 4000);
  EXPECT_NEAR(out[0], 0.25f + 0.2f, 1e-6);
  EXPECT_NEAR(out[1], 0.25f + 0.2f, 1e-6);
  EXPECT_NEAR(out[2 * 39], 0.45f, 1e-6);
  EXPECT_NEAR(out[2 * 40], 0.25f, 1e-6);
  EXPECT_NEAR(out[2 * 79 + 1], 0.25f, 1e-6);
  EXPECT_EQ(sfx->oneShotCount(), 0);
  // 80 frames at 4000 Hz are 0.02 s, so rendering alone moved a clip that ten engine frames had
  // left at 0.
  EXPECT_NEAR(music->time(), 0.02f, 1e-6);

  // Many blocks at another rate, then the same time through Advance: the
  // two paths agree, with no drift from small steps.
  for (int i = 0; i < 37; ++i) Render(441, 44100);
  double seconds = 37 * 441 / 44100.0;
  EXPECT_NEAR(music->time(), 0.02 + seconds, 1e-6);
  AudioCore::Get().Advance(seconds);
  EXPECT_NEAR(music->time(), 0.02 + 2 * seconds, 1e-6);
  AudioCore::Get().SetOutputOpen(false);
}

TEST_F(AudioTest, RenderClampsAndRespectsPauseAndSilence) {
  AudioCore::Get().SetOutputOpen(true);
  auto* a = NewSource("A");
  auto* b = NewSource("B");
  a->set_clip(ConstantClip("Loud", 1.0, 0.9f));
  b->set_clip(ConstantClip("Loud", 1.0, -0.9f));
  a->Play();
  auto out = Render(4, 1000);
  EXPECT_FLOAT_EQ(out[0], 0.9f);
  b->Play();
  b->volume = 1;
  out = Render(4, 1000);
  EXPECT_NEAR(out[0], 0.0f, 1e-6);
  b->Stop();
  a->PlayOneShot(a->clip());
  a->PlayOneShot(a->clip());
  // The playing clip and its two one-shots sum to 2.7; b is stopped and no longer cancels any of
  // it.
  out = Render(4, 1000);
  EXPECT_EQ(out[0], 1.0f) << "three at 0.9 clip at full scale";

  AudioListener::set_pause(true);
  float before = a->time();
  out = Render(4, 1000);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(a->time(), before);
  AudioListener::set_pause(false);

  auto mixer = MakeGameAudioMixer();
  a->outputAudioMixerGroup = mixer->FindMatchingGroups("Music")[0];
  mixer->SetFloat("MusicVolume", -80);
  out = Render(4, 1000);
  EXPECT_EQ(out[0], 0.0f) << "-80 dB is silence";
  EXPECT_GT(a->time(), before) << "yet time goes on";
  AudioCore::Get().SetOutputOpen(false);
}

TEST_F(AudioTest, LoopingClipInterpolatesAcrossItsSeam) {
  AudioCore::Get().SetOutputOpen(true);
  // Two frames, 0 and 1, at 1 Hz, rendered at 4 Hz: 0, .25, .5, .75, 1, .75, ...
  auto* s = NewSource();
  s->set_clip(AudioClip::Create("Saw", 1, 1, {0.0f, 1.0f}));
  s->loop = true;
  s->Play();
  auto out = Render(8, 4);
  // Past the last sample the blend runs towards the first: at 1.75 s it is three quarters of the
  // way from 1 to 0, giving 0.25. The eight frames last 2 s, one whole pass, so the position ends
  // at 0.
  float want[] = {0, 0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[2 * i], want[i], 1e-6) << i;
  EXPECT_NEAR(s->time(), 0.0f, 1e-6);
  EXPECT_TRUE(s->isPlaying());
  AudioCore::Get().SetOutputOpen(false);
}

}  // namespace
}  // namespace vb
