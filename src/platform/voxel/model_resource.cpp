/*
 * Reads a .vox file and moves the model into shared ownership; a failed read gives null and fills
 * error.
 */
#include "platform/voxel/model_resource.h"

#include "platform/voxel/vox_reader.h"

namespace vb {

std::shared_ptr<ModelDefinition> ResourceLoader<ModelDefinition>::Load(const std::string& file, std::string& error) {
  auto model = LoadVoxFile(file, &error);
  if (!model) return nullptr;
  return std::make_shared<ModelDefinition>(std::move(*model));
}

}  // namespace vb
