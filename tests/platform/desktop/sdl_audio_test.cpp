// SDL's audio device driven by the mixing core: the dummy driver plays
// nowhere but takes queued sound like a card; a driver that is not there
// leaves the game on the silent device.
#include "platform/desktop/sdl_audio.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/engine/log.h"
#include "../audio/audio_fixture.h"

namespace vb {
namespace {

// Sets SDL_AUDIODRIVER for one test and puts back what was there.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    if (const char* v = std::getenv("SDL_AUDIODRIVER")) old_ = v;
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    if (old_) setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
  }

 private:
  std::optional<std::string> old_;
};

class SdlAudioTest : public AudioTest {};

TEST_F(SdlAudioTest, MissingDriverWarnsOnceAndRunsSilent) {
  AudioDriver driver("no-such-driver");
  SdlAudio audio;
  LogCapture log;
  EXPECT_FALSE(audio.Open(engine));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(log.Lines()[0].text.rfind("Audio: no output device (", 0), 0u) << log.Lines()[0].text;
  EXPECT_NE(log.Lines()[0].text.find("); running silent"), std::string::npos);
  EXPECT_FALSE(AudioCore::Get().outputOpen());

  auto* s = NewSource();
  s->set_clip(ConstantClip("Tone", 1.0));
  s->Play();
  Frames(30);
  EXPECT_NEAR(s->time(), 0.5f, 1e-4) << "the silent device keeps time";
  audio.Close(engine);
}

TEST_F(SdlAudioTest, DummyDeviceTakesTheMixAndTimeFollowsIt) {
  AudioDriver driver("dummy");
  SdlAudio audio;
  LogCapture log;
  if (!audio.Open(engine)) GTEST_SKIP() << "SDL has no dummy audio driver here";
  ASSERT_TRUE(AudioCore::Get().outputOpen());
  EXPECT_TRUE(log.Contains("Audio: dummy, " + std::to_string(audio.rate()) + " Hz"));

  auto* s = NewSource();
  s->set_clip(ConstantClip("Tone", 10.0));
  s->Play();
  Frames(1);
  // The first frame queues the device's lead: at least 50 ms, at most 250.
  EXPECT_GE(s->time(), 0.05f - 1e-4f);
  EXPECT_LE(s->time(), 0.25f + 1e-4f);
  float queuedTime = s->time();
  Frames(1);
  EXPECT_LE(s->time(), queuedTime + 0.25f) << "never more than the lead ahead";

  audio.Close(engine);
  EXPECT_FALSE(AudioCore::Get().outputOpen());
  float closed = s->time();
  Frames(6);
  EXPECT_NEAR(s->time(), closed + 0.1f, 1e-4) << "back on the silent device";
}

}  // namespace
}  // namespace vb
