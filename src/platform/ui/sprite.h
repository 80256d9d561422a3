// sprite.h: pictures for the UI: RGBA8 pixels with a stable id and a version.
//
//   std::string error;
//   std::shared_ptr<vb::Sprite> icon = vb::Sprite::Load("assets/Icons/House.png", error);
//   if (!icon) vb::Debug::LogWarning(error);             // missing or not a picture: no crash
//   image->sprite = icon;
//   auto dot = vb::Sprite::Create(4, 4, vb::Color32(255, 0, 0));   // made in code
//
// Pixels are rows from the top, 4 bytes each (r, g, b, a, straight alpha).
// The id is unique in the process; the version grows whenever the pixels
// change, so a renderer re-uploads only what changed. PNG (and the other
// formats stb_image reads) come through Debian's libstb.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace vb {

class Sprite {
 public:
  // nullptr with a clear error for a missing, unreadable or broken file.
  static std::shared_ptr<Sprite> Load(const std::string& path, std::string& error);
  // From encoded bytes (PNG...); `what` names the source in the error.
  static std::shared_ptr<Sprite> Decode(const uint8_t* data, size_t size, const std::string& what,
                                        std::string& error);
  // A plain picture; sizes below 1 become 1.
  static std::shared_ptr<Sprite> Create(int width, int height, Color32 fill = Color32(255, 255, 255, 255));

  Sprite(int width, int height, std::vector<uint8_t> rgba);
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }

  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 c);
  // Replaces all pixels; the size must match (else false, nothing changes).
  bool SetPixels(std::vector<uint8_t> rgba);
  // Pixels changed through a write the sprite did not see.
  void MarkChanged() { ++version_; }
  // For writers that fill the pixels in place; call MarkChanged after.
  std::vector<uint8_t>& mutablePixels() { return pixels_; }

 private:
  int width_, height_;
  uint64_t id_;
  uint64_t version_ = 1;
  std::vector<uint8_t> pixels_;
  std::string name_;
};

}  // namespace vb
