// sprite_resource.h: sprites as resources, read from PNG files.
//
//   #include "platform/ui/sprite_resource.h"
//   auto lock = vb::Resources::Load<vb::Sprite>("Sprites/UI/Lock");   // nullptr when missing
//
// Decoded once and shared: every image showing the lock uses one texture.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/engine/resources.h"
#include "platform/ui/sprite.h"

namespace vb {

template <>
struct ResourceLoader<Sprite> {
  static constexpr std::array<const char*, 1> extensions{".png"};
  static std::shared_ptr<Sprite> Load(const std::string& file, std::string& error) {
    return Sprite::Load(file, error);
  }
};

}  // namespace vb
