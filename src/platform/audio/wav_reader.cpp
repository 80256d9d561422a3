/*
 * Reads a WAV file from memory in two stages. ReadWav first walks the chunks, keeping the format
 * fields and a pointer to the sample data; only after the walk does it check them against each
 * other and convert sample by sample through Decode. The data pointer refers into the caller's
 * bytes, so nothing is copied until the floats are made. Each refusal sets `error` and returns
 * null.
 */
#include "platform/audio/wav_reader.h"

#include <cstring>

namespace vb {
namespace {

// Little-endian whatever the host: bytes 0x34 0x12 give 0x1234.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

struct Format {
  uint16_t tag = 0, channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
};

float Decode(const uint8_t* p, const Format& f) {
  switch (f.bits) {
    // 8-bit samples are unsigned with silence at 128, so 192 gives 0.5; the wider formats are
    // signed.
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<int16_t>(U16(p)) / 32768.0f;
    case 24: {
      // The three bytes go to the top of the word so that shifting back down carries the sign: FF
      // FF FF becomes -1, not 16777215.
      int32_t v = static_cast<int32_t>(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
      return static_cast<float>(v) / 8388608.0f;
    }
    default: {  // 32
      uint32_t u = U32(p);
      if (f.tag == kFloat) {
        float v;
        std::memcpy(&v, &u, sizeof v);
        return v;  // non-finite values are cleaned by AudioClip::Create
      }
      return static_cast<float>(static_cast<int32_t>(u) / 2147483648.0);
    }
  }
}

}  // namespace

std::shared_ptr<AudioClip> ReadWav(const std::vector<uint8_t>& bytes, const std::string& name, std::string& error) {
  const size_t n = bytes.size();
  const uint8_t* b = bytes.data();
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
    error = "not a RIFF WAVE file";
    return nullptr;
  }
  Format f;
  bool haveFormat = false;
  const uint8_t* data = nullptr;
  size_t dataBytes = 0;
  size_t at = 12;
  // Room for the 8-byte chunk header is required here, which also keeps n - body from wrapping
  // below zero.
  while (at + 8 <= n) {
    const uint8_t* id = b + at;
    size_t size = U32(b + at + 4);
    size_t body = at + 8;
    size_t avail = n - body;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (size < 16 || size > avail) {
        error = "bad fmt chunk at byte " + std::to_string(at);
        return nullptr;
      }
      const uint8_t* p = b + body;
      f.tag = U16(p);
      f.channels = U16(p + 2);
      f.rate = U32(p + 4);
      f.blockAlign = U16(p + 12);
      f.bits = U16(p + 14);
      if (f.tag == kExtensible) {
        // The real format is the first two bytes of the sub-format GUID.
        if (size < 40) {
          error = "bad extensible fmt chunk at byte " + std::to_string(at);
          return nullptr;
        }
        f.tag = U16(p + 24);
      }
      haveFormat = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      data = b + body;
      // A data chunk that claims more than the file holds is cut to what is there, so a truncated
      // recording still loads.
      dataBytes = size > avail ? avail : size;
      // The walk ends at the first data chunk, so the fmt chunk has to come before it.
      break;
    }
    if (size > avail) break;  // a chunk cut off by the end of the file: nothing after it
    // A body at byte 20 with size 5 puts the next chunk at 26. The size check above keeps this
    // from going more than the pad byte past the end.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat) {
    error = "no fmt chunk";
    return nullptr;
  }
  // Decode trusts these pairs: its default branch takes any other width as 32 bits.
  bool pcm = f.tag == kPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  bool flt = f.tag == kFloat && f.bits == 32;
  if (!pcm && !flt) {
    error = "unsupported sample format " + std::to_string(f.tag) + " with " + std::to_string(f.bits) + " bits";
    return nullptr;
  }
  if (f.channels < 1 || f.channels > AudioClip::kMaxChannels) {
    error = std::to_string(f.channels) + " channels (mono and stereo are read)";
    return nullptr;
  }
  if (f.rate < 1 || f.rate > static_cast<uint32_t>(AudioClip::kMaxFrequency)) {
    error = "sample rate " + std::to_string(f.rate) + " out of range";
    return nullptr;
  }
  // Stereo at 16 bits is 4 bytes per frame. Decoding assumes tightly packed samples, so a block
  // size with padding is refused.
  size_t frameBytes = size_t{f.bits / 8u} * f.channels;
  if (f.blockAlign != frameBytes) {
    error = "block size " + std::to_string(f.blockAlign) + " does not match " + std::to_string(frameBytes);
    return nullptr;
  }
  if (!data) {
    error = "no data chunk";
    return nullptr;
  }
  // Rounds down, dropping a partial last frame: 10 bytes of 4-byte frames give 2.
  size_t frames = dataBytes / frameBytes;
  if (frames == 0) {
    error = "no samples";
    return nullptr;
  }
  std::vector<float> out(frames * f.channels);
  size_t step = f.bits / 8u;
  for (size_t i = 0; i < out.size(); ++i) out[i] = Decode(data + i * step, f);
  auto clip = AudioClip::Create(name, f.channels, static_cast<int>(f.rate), std::move(out));
  if (!clip) error = "unusable clip";
  return clip;
}

}  // namespace vb
