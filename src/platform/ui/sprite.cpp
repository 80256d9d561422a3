/*
 * Builds RGBA pixel buffers from a fill color, raw bytes or an encoded picture, and lets callers
 * read and change them. Load reads a whole file and hands the bytes to Decode, which checks size
 * and dimensions before decoding; both return null and fill in error on failure. Pixel writes here
 * that take effect raise version_, while id_ stays fixed for the sprite's life.
 */
#include "platform/ui/sprite.h"

#include <stb/stb_image.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vb {
namespace {
uint64_t NextSpriteId() {
  // Atomic, so sprites made on different threads get different ids. Counting starts at 1, which
  // leaves 0 unused.
  static std::atomic<uint64_t> next{0};
  return ++next;
}
}  // namespace

Sprite::Sprite(int width, int height, std::vector<uint8_t> rgba)
    : width_(width < 1 ? 1 : width), height_(height < 1 ? 1 : height), id_(NextSpriteId()), pixels_(std::move(rgba)) {
  // Forces the buffer to exactly width * height * 4 bytes: a short one is padded with transparent
  // black, a long one is cut. GetPixel and SetPixel index on the strength of this.
  pixels_.resize(static_cast<size_t>(width_) * height_ * 4, 0);
}

std::shared_ptr<Sprite> Sprite::Create(int width, int height, Color32 fill) {
  width = width < 1 ? 1 : width;
  height = height < 1 ? 1 : height;
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = fill.r;
    px[i + 1] = fill.g;
    px[i + 2] = fill.b;
    px[i + 3] = fill.a;
  }
  return std::make_shared<Sprite>(width, height, std::move(px));
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path, std::string& error) {
  std::error_code ec;
  // Checked first because opening a folder as a stream can succeed on some systems and fail only
  // at the read. The error_code overload keeps this check from throwing on a missing path.
  if (std::filesystem::is_directory(path, ec)) {
    error = "the picture " + path + " is a folder";
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the picture " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception& e) {
    error = "cannot read the picture " + path + ": " + e.what();
    return nullptr;
  }
  if (in.bad()) {
    error = "cannot read the picture " + path;
    return nullptr;
  }
  auto s = Decode(bytes.data(), bytes.size(), path, error);
  if (s) {
    // The sprite is named after the file without folder or last extension:
    // "assets/Icons/House.png" gives "House".
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    s->set_name(dot == std::string::npos ? name : name.substr(0, dot));
  }
  return s;
}

std::shared_ptr<Sprite> Sprite::Decode(const uint8_t* data, size_t size, const std::string& what,
                                       std::string& error) {
  if (!data || size == 0) {
    error = "the picture " + what + " is empty";
    return nullptr;
  }
  // Stb takes the length as an int; this limit of 1 GiB keeps the casts below from overflowing.
  if (size > static_cast<size_t>(1) << 30) {
    error = "the picture " + what + " is too large";
    return nullptr;
  }
  int w = 0, h = 0, n = 0;
  // Reads only the header, so huge dimensions are refused before any pixels are allocated. The
  // product is taken in 64 bits, and the largest accepted picture needs 1 GiB as RGBA.
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n) || w <= 0 || h <= 0 ||
      static_cast<int64_t>(w) * h > 16384LL * 16384) {
    const char* why = stbi_failure_reason();
    error = "not a picture stb_image can read: " + what + (why ? std::string(" (") + why + ")" : std::string());
    return nullptr;
  }
  // The final 4 makes stb deliver RGBA whatever the source has; n still receives the source's own
  // channel count.
  unsigned char* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!px) {
    const char* why = stbi_failure_reason();
    error = "cannot decode the picture " + what + (why ? std::string(" (") + why + ")" : std::string());
    return nullptr;
  }
  std::vector<uint8_t> rgba(px, px + static_cast<size_t>(w) * h * 4);
  stbi_image_free(px);
  return std::make_shared<Sprite>(w, h, std::move(rgba));
}

Color32 Sprite::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color32(0, 0, 0, 0);
  // Rows are packed without padding: at width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
  return Color32(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

void Sprite::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
  pixels_[i] = c.r;
  pixels_[i + 1] = c.g;
  pixels_[i + 2] = c.b;
  pixels_[i + 3] = c.a;
  ++version_;
}

bool Sprite::SetPixels(std::vector<uint8_t> rgba) {
  // A different size would break the buffer length that the pixel indexing depends on.
  if (rgba.size() != pixels_.size()) return false;
  pixels_ = std::move(rgba);
  ++version_;
  return true;
}

}  // namespace vb
