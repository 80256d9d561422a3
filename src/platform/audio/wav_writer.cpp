/*
 * Builds a clip's file image in memory, then optionally writes it to disk. The Put helpers append
 * little-endian values at the end of one vector, so the order of the calls is the file layout.
 * SaveWavFile serialises the clip before it opens the path, which truncates a file already there.
 */
#include "platform/audio/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace vb {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutId(std::vector<uint8_t>& out, const char* id) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}

}  // namespace

std::vector<uint8_t> WriteWav16(const AudioClip& clip) {
  const uint32_t channels = static_cast<uint32_t>(clip.channels());
  const uint32_t rate = static_cast<uint32_t>(clip.frequency());
  const uint32_t dataBytes = static_cast<uint32_t>(clip.data().size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutId(out, "RIFF");
  // The RIFF size leaves out the id and this field itself, 8 bytes of the 44-byte header: 44 - 8 =
  // 36, plus the samples.
  Put32(out, 36 + dataBytes);
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, channels);
  Put32(out, rate);
  Put32(out, rate * channels * 2);
  Put16(out, channels * 2);
  Put16(out, 16);
  PutId(out, "data");
  Put32(out, dataBytes);
  for (float v : clip.data()) {
    // Clamped before scaling so the result fits 16 bits: 1.0 gives 32767, -1.0 gives -32767, and
    // 1.5 counts as 1.0.
    long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(s)));
  }
  return out;
}

bool SaveWavFile(const std::string& path, const AudioClip& clip, std::string& error) {
  std::vector<uint8_t> bytes = WriteWav16(clip);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = path + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace vb
