// Build and run by hand: clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc fuzz/vox_fuzz.cpp src/platform/voxel/vox_reader.cpp -o /tmp/vox_fuzz && /tmp/vox_fuzz -max_total_time=60 -max_len=65536 /tmp/vox_corpus assets/models
//
// Feeds arbitrary bytes to ReadVox: it must fail cleanly or give a model whose
// every bit lies inside its grid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/voxel/vox_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  auto model = vb::ReadVox(bytes, &error);
  if (!model) {
    if (error.empty()) std::abort();
    return 0;
  }
  const long cells = long(model->sizeX) * model->sizeY * model->sizeZ;
  if (model->sizeX < 1 || model->sizeY < 1 || model->sizeZ < 1 || cells > 256L * 256 * 256) std::abort();
  for (const vb::ModelBit& b : model->bits)
    if (b.voxelIndex < 0 || b.voxelIndex >= cells) std::abort();
  return 0;
}
