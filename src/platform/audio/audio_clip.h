// audio_clip.h: a sound in memory, and how clips load as resources.
//
//   auto clip = vb::Resources::Load<vb::AudioClip>("Sounds/Click");  // .wav, then .ogg
//   auto tone = vb::AudioClip::Create("Beep", 1, 22050, samples);     // made in code
//   clip->length();   // seconds
//
// Samples are floats in -1..1, interleaved by channel (one or two), at the
// clip's own frequency; the mixer resamples to the device. `samples` counts
// frames (one value per channel), like the length in samples of a track.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/resources.h"

namespace vb {

class AudioClip {
 public:
  static constexpr int kMaxChannels = 2;
  static constexpr int kMaxFrequency = 384000;

  // nullptr when the shape is unusable (no channels or more than two, a
  // frequency outside 1..384000, data that is not whole frames, no frames).
  // Values that are not finite become 0; the rest are clamped to -1..1.
  static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                           std::vector<float> interleaved);

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  int samples() const { return samples_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  float length() const { return static_cast<float>(samples_) / static_cast<float>(frequency_); }
  const std::vector<float>& data() const { return data_; }
  // Channel c of frame i; frames outside the clip are silent.
  float Sample(int frame, int c) const {
    if (frame < 0 || frame >= samples_) return 0;
    return data_[static_cast<size_t>(frame) * static_cast<size_t>(channels_) + static_cast<size_t>(c % channels_)];
  }

 private:
  AudioClip() = default;
  std::string name_;
  int samples_ = 0, channels_ = 1, frequency_ = 44100;
  std::vector<float> data_;
};

// Reads a .wav or .ogg file (by its first bytes, whatever its extension);
// the clip is named after the file's stem. nullptr and `error` when unusable.
std::shared_ptr<AudioClip> LoadAudioClipFile(const std::string& path, std::string& error);

template <>
struct ResourceLoader<AudioClip> {
  static constexpr std::array<const char*, 2> extensions{".wav", ".ogg"};
  static std::shared_ptr<AudioClip> Load(const std::string& file, std::string& error) {
    return LoadAudioClipFile(file, error);
  }
};

}  // namespace vb
