/*
 * Turns raw samples or sound files into clips. LoadAudioClipFile reads the whole file into memory,
 * picks a decoder by its first four bytes, and that decoder ends in AudioClip::Create. The
 * constructor is private, so the shape checks and clamping in Create hold for whatever is later
 * mixed. A failure at any stage comes back as a null pointer, with the path put before the
 * reader's message.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/ogg_reader.h"
#include "platform/audio/wav_reader.h"

namespace vb {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> interleaved) {
  if (channels < 1 || channels > kMaxChannels || frequency < 1 || frequency > kMaxFrequency) return nullptr;
  if (interleaved.empty() || interleaved.size() % static_cast<size_t>(channels) != 0) return nullptr;
  size_t frames = interleaved.size() / static_cast<size_t>(channels);
  // samples_ is an int, so the frame count has to fit before the cast below.
  if (frames > static_cast<size_t>(INT32_MAX)) return nullptr;
  for (float& v : interleaved) v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->samples_ = static_cast<int>(frames);
  clip->data_ = std::move(interleaved);
  return clip;
}

std::shared_ptr<AudioClip> LoadAudioClipFile(const std::string& path, std::string& error) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = path + ": cannot open";
    return nullptr;
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxAudioFileBytes) {
    error = path + ": " + std::to_string(size) + " bytes, over the 64 MiB limit";
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = path + ": cannot read";
    return nullptr;
  }
  std::string name = std::filesystem::path(path).stem().string();
  std::shared_ptr<AudioClip> clip;
  // The size test comes first so that a shorter file is not read past its end; it goes to ReadWav,
  // which refuses anything under 12 bytes.
  if (bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "OggS"))
    clip = ReadOgg(bytes, name, error);
  else
    clip = ReadWav(bytes, name, error);
  if (!clip) error = path + ": " + error;
  return clip;
}

}  // namespace vb
