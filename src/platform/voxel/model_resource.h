// model_resource.h: voxel models as resources, read from .vox files.
//
//   #include "platform/voxel/model_resource.h"
//   auto house = vb::Resources::Load<vb::ModelDefinition>("models/House");
//
// The model is read once (vox_reader.h) and shared; keep the pointer for as
// long as the model is used (a builder's model, a blueprint).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/engine/resources.h"
#include "platform/voxel/voxel_model.h"

namespace vb {

template <>
struct ResourceLoader<ModelDefinition> {
  static constexpr std::array<const char*, 1> extensions{".vox"};
  static std::shared_ptr<ModelDefinition> Load(const std::string& file, std::string& error);
};

}  // namespace vb
