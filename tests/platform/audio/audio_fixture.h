// An engine on a manual clock with the listener reset, and clips made in code.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.h"
#include "platform/audio/audio.h"

namespace vb {

// `seconds` of a constant `level` at `rate` Hz: easy to read back from a mix.
inline std::shared_ptr<AudioClip> ConstantClip(const std::string& name, double seconds, float level = 0.5f,
                                               int rate = 1000, int channels = 1) {
  size_t frames = static_cast<size_t>(std::lround(seconds * rate));
  return AudioClip::Create(name, channels, rate, std::vector<float>(frames * channels, level));
}

class AudioTest : public EngineTest {
 protected:
  void SetUp() override { ResetListener(); }
  void TearDown() override { ResetListener(); }
  static void ResetListener() {
    AudioListener::set_pause(false);
    AudioListener::set_volume(1);
  }
  AudioSource* NewSource(const std::string& name = "Source") {
    auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
    s->playOnAwake = false;
    return s;
  }
  // Frames of 1/60 s each.
  void Frames(int n) { engine.Run(n); }
  std::vector<AudioVoiceInfo> VoicesOf(const AudioSource* s) {
    std::vector<AudioVoiceInfo> out;
    for (auto& v : AudioCore::Get().Voices())
      if (v.source == s) out.push_back(v);
    return out;
  }
};

}  // namespace vb
