#include "platform/audio/ogg_reader.h"

#include <climits>
#include <memory>

#include "platform/audio/wav_reader.h"

// stb_vorbis is built into this file only.
#define STB_VORBIS_NO_STDIO
#include <stb/stb_vorbis.h>

namespace vb {

std::shared_ptr<AudioClip> ReadOgg(const std::vector<uint8_t>& bytes, const std::string& name, std::string& error) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "not a readable Ogg Vorbis stream";
    return nullptr;
  }
  int code = 0;
  std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> v(
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr), stb_vorbis_close);
  if (!v) {
    error = "not a readable Ogg Vorbis stream";
    return nullptr;
  }
  stb_vorbis_info info = stb_vorbis_get_info(v.get());
  int channels = info.channels;
  if (channels < 1 || channels > AudioClip::kMaxChannels) {
    error = std::to_string(channels) + " channels (mono and stereo are read)";
    return nullptr;
  }
  // Pulled in blocks, so a small hostile stream cannot unpack without bound.
  std::vector<float> out;
  std::vector<float> block(4096 * static_cast<size_t>(channels));
  for (;;) {
    int frames = stb_vorbis_get_samples_float_interleaved(v.get(), channels, block.data(), static_cast<int>(block.size()));
    if (frames <= 0) break;
    size_t values = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    if (out.size() + values > kMaxClipValues) {
      error = "over " + std::to_string(kMaxClipValues) + " samples";
      return nullptr;
    }
    out.insert(out.end(), block.begin(), block.begin() + static_cast<long>(values));
  }
  if (out.empty()) {
    error = "no samples";
    return nullptr;
  }
  auto clip = AudioClip::Create(name, channels, static_cast<int>(info.sample_rate), std::move(out));
  if (!clip) error = "unusable clip (rate " + std::to_string(info.sample_rate) + ")";
  return clip;
}

}  // namespace vb
