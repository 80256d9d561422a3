/*
 * Decodes an Ogg Vorbis stream held in memory to 16-bit samples, then converts them to floats for
 * AudioClip::Create. The decoder allocates the sample buffer with malloc, so each way out after
 * decoding has to free it.
 */
#include "platform/audio/ogg_reader.h"

#include <climits>
#include <cstdlib>

// stb_vorbis is built into this file only; its names stay out of the rest.
#define STB_VORBIS_NO_STDIO
#include <stb/stb_vorbis.h>

namespace vb {

std::shared_ptr<AudioClip> ReadOgg(const std::vector<uint8_t>& bytes, const std::string& name, std::string& error) {
  // The decoder takes its length as an int, so larger input must stop before the cast.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "not an Ogg Vorbis stream";
    return nullptr;
  }
  int channels = 0, rate = 0;
  short* pcm = nullptr;
  int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &pcm);
  if (frames <= 0 || !pcm) {
    std::free(pcm);
    error = "not a readable Ogg Vorbis stream";
    return nullptr;
  }
  if (channels < 1 || channels > AudioClip::kMaxChannels) {
    std::free(pcm);
    error = std::to_string(channels) + " channels (mono and stereo are read)";
    return nullptr;
  }
  std::vector<float> out(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  // Maps -32768 to -1 and 16384 to 0.5.
  for (size_t i = 0; i < out.size(); ++i) out[i] = pcm[i] / 32768.0f;
  std::free(pcm);
  auto clip = AudioClip::Create(name, channels, rate, std::move(out));
  if (!clip) error = "unusable clip (rate " + std::to_string(rate) + ")";
  return clip;
}

}  // namespace vb
