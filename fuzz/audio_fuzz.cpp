// Build and run by hand: clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc fuzz/audio_fuzz.cpp src/platform/audio/audio_clip.cpp src/platform/audio/wav_reader.cpp src/platform/audio/ogg_reader.cpp -o /tmp/audio_fuzz && /tmp/audio_fuzz -max_total_time=60 -max_len=65536 /tmp/audio_corpus assets/Sounds
//
// Feeds arbitrary bytes to the WAV reader and, when they start like an Ogg
// stream, to the Vorbis decoder: each must fail cleanly or give a clip whose
// samples fit its shape and lie in -1..1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/ogg_reader.h"
#include "platform/audio/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  bool ogg = size >= 4 && data[0] == 'O' && data[1] == 'g' && data[2] == 'g' && data[3] == 'S';
  auto clip = ogg ? vb::ReadOgg(bytes, "F", error) : vb::ReadWav(bytes, "F", error);
  if (!clip) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (clip->samples() <= 0 || clip->channels() < 1 || clip->channels() > 2 ||
      clip->data().size() != static_cast<size_t>(clip->samples()) * static_cast<size_t>(clip->channels()))
    std::abort();
  for (float v : clip->data())
    if (!(v >= -1 && v <= 1)) std::abort();
  return 0;
}
