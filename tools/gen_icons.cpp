// gen_icons: draws the game's sprites as PNG under assets/Sprites.
//
//   gen_icons                      reads assets/models, writes assets/Sprites
//   gen_icons --assets DIR         reads DIR/models, writes DIR/Sprites
//             --out DIR            writes there instead
//             --only TEXT          only pictures whose path under Sprites holds
//                                  TEXT (repeatable), e.g. --only UI/ --only Weapon3
//
// Run it from the repository root after a build (tools are built with the
// rest: cmake --build /tmp/build-x --target gen_icons), then commit the PNGs.
// Run gen_models and gen_figures first when a model changed: the icons are
// renders of the committed .vox files. Writes, all 256 x 256 unless noted:
//   Sprites/Shapes/<ShapeName>.png     the ten catalogue shapes (ShapeNames spelling)
//   Sprites/Characters/CharacterN.png  N = 1..10, the figure in three-quarter view
//   Sprites/Weapons/WeaponN.png        N = 1..6, tilted across the picture
//   Sprites/Avatars/AvatarN.png        N = 1..6, head and shoulders on a round badge
//   Sprites/UI/*.png                   the small UI pictures (128 x 128 unless noted):
//     Lock, AdBadge (128 x 64), PlayVideo, SoundOn, SoundOff, MusicOn, MusicOff,
//     Close, StarOn, StarOff, ButtonRound, Button, Panel, SlotLocked,
//     SlotUnlocked, SlotSelected, FillBarBg and FillBarFill (128 x 32).
// Button, Panel and the Slot sprites are for nine-slice drawing with a border
// of 40 pixels on every side; FillBarBg and FillBarFill with 16 left and right.
// ButtonRound, Button, Panel and FillBarFill are near-white so an image's
// colour tints them.
//
// Voxel icons are ray cast four times oversize and averaged (tools/voxel_icon.h),
// outlined softly and saved with a transparent background. Nothing depends on
// the clock, a random draw or the order the threads finish in, so two runs
// write the same bytes.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "icon_image.h"
#include "platform/voxel/vox_reader.h"
#include "sprite_paint.h"
#include "voxel_icon.h"

namespace {

using namespace vbtools;
using namespace vbtools::sdf;

constexpr int kIcon = 256, kOver = 4;
int failures = 0;
std::string outDir;
std::vector<std::string> only;

// Under Sprites, e.g. "Characters/Character1.png".
bool Wanted(const std::string& name) {
  if (only.empty()) return true;
  for (const std::string& o : only)
    if (name.find(o) != std::string::npos) return true;
  return false;
}

// Pictures to draw, each on its own; drawn on a few threads, saved in order.
struct Job {
  std::string name;
  std::function<Image()> draw;
};
std::vector<Job> jobs;

void Queue(const std::string& name, std::function<Image()> draw) {
  if (Wanted(name)) jobs.push_back({name, std::move(draw)});
}

void Save(const Image& img, const std::string& name) {
  const std::string path = outDir + "/" + name;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::vector<uint8_t> rgba = ToRgba8(img);
  if (!stbi_write_png(path.c_str(), img.w, img.h, 4, rgba.data(), img.w * 4)) {
    std::fprintf(stderr, "%s: cannot write\n", path.c_str());
    ++failures;
    return;
  }
  std::printf("%-48s %3d x %3d  %7ju bytes\n", path.c_str(), img.w, img.h,
              std::uintmax_t(std::filesystem::file_size(path, ec)));
}

bool Load(const std::string& path, vb::ModelDefinition& m) {
  std::string error;
  auto model = vb::LoadVoxFile(path, &error);
  if (!model) {
    std::fprintf(stderr, "%s\n", error.c_str());
    ++failures;
    return false;
  }
  m = std::move(*model);
  return true;
}

const Rgba kInk = Straight(0x221c33, 0.92f);

// Oversized render, outline, average.
Image VoxelIcon(const vb::ModelDefinition& m, const VoxelView& view, int size = kIcon) {
  Image big = RenderVoxels(m, size * kOver, size * kOver, view);
  Outline(big, kInk, 2.2f * kOver, 1.6f * kOver);
  return Downsample(big, kOver);
}

// ---- avatars: a character's head and shoulders on a coloured disc ----

struct Avatar {
  int character;  // 1..10
  uint32_t inner, outer;
};

Image AvatarIcon(const vb::ModelDefinition& figure, const Avatar& a) {
  const int n = kIcon * kOver;
  const float c = n / 2.0f, r = n * 0.47f, ring = n * 0.035f;
  Image img(n, n);
  // Disc with a soft light toward the top left.
  Fill(img, Circle({c, c}, r), [&](Vec2 p) {
    float t = std::clamp(Len2(p - Vec2{c * 0.75f, c * 0.7f}) / (r * 1.6f), 0.0f, 1.0f);
    Rgba i = Straight(a.inner), o = Straight(a.outer);
    return Rgba{i.r + (o.r - i.r) * t, i.g + (o.g - i.g) * t, i.b + (o.b - i.b) * t, 1};
  }, kOver);
  VoxelView view;
  view.yaw = 24, view.pitch = 12;
  view.fit = {2, 8, 1, 14, 20.5f, 11};
  view.margin = 0.13f;
  view.shiftY = 0.05f;
  Image fig = RenderVoxels(figure, n, n, view);
  Outline(fig, kInk, 2.2f * kOver, 1.6f * kOver);
  // Keep the figure inside the disc, less the ring.
  Sdf inside = Circle({c, c}, r - ring * 0.5f);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float k = std::clamp(0.5f - inside({x + 0.5f, y + 0.5f}) / kOver, 0.0f, 1.0f);
      Rgba& p = fig.at(x, y);
      p = {p.r * k, p.g * k, p.b * k, p.a * k};
    }
  Over(fig, img);
  Fill(img, Subtract(Circle({c, c}, r), Circle({c, c}, r - ring)), Straight(0xffffff), kOver);
  Fill(img, Subtract(Circle({c, c}, r + kOver * 1.5f), Circle({c, c}, r)), kInk, kOver);
  return Downsample(img, kOver);
}

// ---- UI sprites ----

void Shadow(Image& img, const Sdf& s, float dy = 3, float alpha = 0.28f) {
  Fill(img, Move(s, {0, dy}), Straight(0x000000, alpha), 5);
}

Image Lock() {
  Image img(128, 128);
  Sdf shackle = Union(Arc({64, 54}, 23, 12, 180, 360), Union(Segment({41, 54}, {41, 66}, 12), Segment({87, 54}, {87, 66}, 12)));
  Sdf body = RoundRect({26, 58}, {102, 116}, 14);
  Sdf all = Union(shackle, body);
  Shadow(img, Grow(all, 4));
  Fill(img, Grow(all, 4), kInk);
  Fill(img, shackle, VerticalGradient(0xeef1f6, 0x9aa3b2, 28, 66));
  Fill(img, body, VerticalGradient(0xffdc5a, 0xee9a1a, 58, 116));
  Fill(img, RoundRect({34, 64}, {94, 70}, 3), Straight(0xfff1b0, 0.8f));
  Sdf hole = Union(Circle({64, 82}, 8), Polygon({{60, 84}, {68, 84}, {71, 102}, {57, 102}}));
  Fill(img, hole, Straight(0x5a3412));
  return img;
}

Image AdBadge() {
  Image img(128, 64);
  Sdf pill = RoundRect({4, 4}, {124, 58}, 26);
  Shadow(img, pill);
  Fill(img, Grow(pill, 0), VerticalGradient(0xffc933, 0xff7f1a, 4, 58));
  Fill(img, Subtract(pill, Grow(pill, -3.5f)), kInk);
  Fill(img, Circle({32, 31}, 17), Straight(0xffffff));
  Fill(img, Grow(Polygon({{27, 22}, {27, 40}, {41, 31}}), 1.5f), Straight(0xff7f1a));
  const Rgba white = Straight(0xffffff);
  const float w = 7;
  Fill(img, Union(Segment({60, 46}, {70, 16}, w), Union(Segment({70, 16}, {80, 46}, w), Segment({64, 36}, {76, 36}, w - 1))),
       white);
  Fill(img, Union(Segment({89, 16}, {89, 46}, w), Union(Segment({89, 16}, {97, 16}, w), Union(Segment({89, 46}, {97, 46}, w),
                                                                                                 Arc({97, 31}, 15, w, -90, 90)))),
       white);
  return img;
}

Image Disc(uint32_t top, uint32_t bottom) {
  Image img(128, 128);
  Sdf disc = Circle({64, 62}, 56);
  Shadow(img, disc);
  Fill(img, Grow(disc, 3), kInk);
  Fill(img, disc, VerticalGradient(top, bottom, 6, 118));
  Fill(img, Subtract(disc, Move(Circle({64, 62}, 56), {0, 5})), Straight(0xffffff, 0.25f));
  return img;
}

void Glyph(Image& img, const Sdf& g) {
  Fill(img, Move(g, {0, 3}), Straight(0x000000, 0.22f), 3);
  Fill(img, g, Straight(0xffffff));
}

Sdf Speaker() { return Grow(Polygon({{30, 52}, {44, 52}, {62, 36}, {62, 88}, {44, 72}, {30, 72}}), 2); }
Sdf Note() {
  return Union(Union(Ellipse({47, 86}, 11, 8.5f), Ellipse({85, 78}, 11, 8.5f)),
               Union(Union(Segment({56, 86}, {56, 40}, 6), Segment({94, 78}, {94, 32}, 6)),
                     Polygon({{53, 38}, {97, 28}, {97, 42}, {53, 52}})));
}
Sdf Slashed(const Sdf& g) {
  Sdf slash = Segment({30, 30}, {98, 96}, 8);
  return Union(Subtract(g, Segment({30, 30}, {98, 96}, 20)), slash);
}

constexpr uint32_t kOnTop = 0x5ad66f, kOnBottom = 0x2c9c48, kOffTop = 0xf06a5e, kOffBottom = 0xbf3a34;

Image SoundIcon(bool on) {
  Image img = on ? Disc(kOnTop, kOnBottom) : Disc(kOffTop, kOffBottom);
  if (on)
    Glyph(img, Union(Speaker(), Union(Arc({62, 62}, 15, 7, -45, 45), Arc({62, 62}, 29, 7, -45, 45))));
  else
    Glyph(img, Union(Speaker(), Union(Segment({76, 50}, {98, 74}, 8), Segment({98, 50}, {76, 74}, 8))));
  return img;
}

Image MusicIcon(bool on) {
  Image img = on ? Disc(kOnTop, kOnBottom) : Disc(kOffTop, kOffBottom);
  Glyph(img, on ? Note() : Slashed(Note()));
  return img;
}

Image PlayVideo() {
  Image img = Disc(0xff6b8a, 0xd6254d);
  Glyph(img, Grow(Polygon({{52, 40}, {52, 84}, {88, 62}}), 4));
  return img;
}

Image Close() {
  Image img = Disc(0xff7b6b, 0xd83a32);
  Glyph(img, Union(Segment({44, 42}, {84, 82}, 13), Segment({84, 42}, {44, 82}, 13)));
  return img;
}

Sdf StarShape() {
  std::vector<Vec2> v;
  for (int i = 0; i < 10; ++i) {
    float a = (-90 + i * 36) * 3.14159265f / 180, r = i % 2 ? 24.f : 54.f;
    v.push_back({64 + r * std::cos(a), 68 + r * std::sin(a)});
  }
  return Grow(Polygon(v), 2);
}

Image Star(bool on) {
  Image img(128, 128);
  Sdf s = StarShape();
  Shadow(img, s);
  Fill(img, Grow(s, 4), on ? kInk : Straight(0x7d8594));
  Fill(img, s, on ? VerticalGradient(0xffe766, 0xf5a21c, 14, 116) : VerticalGradient(0xe4e8ee, 0xbcc3ce, 14, 116));
  if (on) Fill(img, Intersect(s, Circle({52, 52}, 14)), Straight(0xffffff, 0.35f));
  return img;
}

// A casual 3D button face: a lip under a lighter top. Nine-slice friendly.
Image Face(uint32_t top, uint32_t bottom, uint32_t lip, uint32_t border, float borderWidth) {
  Image img(128, 128);
  Sdf base = RoundRect({6, 10}, {122, 122}, 28);
  Sdf face = RoundRect({6, 6}, {122, 116}, 28);
  Shadow(img, base, 3, 0.3f);
  Fill(img, Grow(base, borderWidth), Straight(border));
  Fill(img, base, Straight(lip));
  Fill(img, face, VerticalGradient(top, bottom, 6, 116));
  Fill(img, RoundRect({20, 14}, {108, 24}, 5), Straight(0xffffff, 0.35f));
  return img;
}

Image ButtonRound() {
  Image img(128, 128);
  Shadow(img, Circle({64, 66}, 56), 3, 0.3f);
  Fill(img, Circle({64, 66}, 56), Straight(0xc9ced8));
  Fill(img, Circle({64, 61}, 55), VerticalGradient(0xffffff, 0xeceff4, 6, 116));
  Fill(img, Intersect(Circle({64, 61}, 55), Subtract(Circle({64, 40}, 40), Circle({64, 52}, 40))), Straight(0xffffff, 0.6f));
  return img;
}

Image Panel() {
  Image img(128, 128);
  Sdf p = RoundRect({6, 6}, {122, 120}, 30);
  Fill(img, Move(p, {0, 3}), Straight(0x000000, 0.25f), 6);
  Fill(img, Grow(p, 0), Straight(0xd3d9e3));
  Fill(img, Grow(p, -4), VerticalGradient(0xffffff, 0xf2f4f8, 10, 116));
  return img;
}

Image FillBar(bool fill) {
  Image img(128, 32);
  if (!fill) {
    Fill(img, RoundRect({0, 0}, {128, 32}, 16), Straight(0x1b1f2c, 0.78f));
    Fill(img, Subtract(RoundRect({0, 0}, {128, 32}, 16), Move(RoundRect({0, 0}, {128, 32}, 16), {0, 3})),
         Straight(0x000000, 0.35f));
    return img;
  }
  Sdf bar = RoundRect({3, 3}, {125, 29}, 13);
  Fill(img, bar, VerticalGradient(0xffffff, 0xd8dee8, 3, 29));
  Fill(img, RoundRect({12, 7}, {116, 12}, 2.5f), Straight(0xffffff, 0.7f));
  return img;
}

void Ui() {
  auto put = [](const char* name, Image (*draw)()) { Queue(std::string("UI/") + name, draw); };
  put("Lock.png", [] { return Lock(); });
  put("AdBadge.png", [] { return AdBadge(); });
  put("PlayVideo.png", [] { return PlayVideo(); });
  put("SoundOn.png", [] { return SoundIcon(true); });
  put("SoundOff.png", [] { return SoundIcon(false); });
  put("MusicOn.png", [] { return MusicIcon(true); });
  put("MusicOff.png", [] { return MusicIcon(false); });
  put("Close.png", [] { return Close(); });
  put("StarOn.png", [] { return Star(true); });
  put("StarOff.png", [] { return Star(false); });
  put("ButtonRound.png", [] { return ButtonRound(); });
  put("Button.png", [] { return Face(0xffffff, 0xeef1f5, 0xc9ced8, 0x000000, 0); });
  put("Panel.png", [] { return Panel(); });
  put("SlotLocked.png", [] { return Face(0xb4bac4, 0x959ca8, 0x6f7684, 0x4a505c, 3); });
  put("SlotUnlocked.png", [] { return Face(0x8fd6ff, 0x4aa6ef, 0x2f74c0, 0x1f4f8a, 3); });
  put("SlotSelected.png", [] { return Face(0xffe77a, 0xffb526, 0xd9820e, 0xffffff, 6); });
  put("FillBarBg.png", [] { return FillBar(false); });
  put("FillBarFill.png", [] { return FillBar(true); });
}

}  // namespace

int main(int argc, char** argv) {
  std::string root = "assets";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 < argc && a == "--assets") root = argv[++i];
    else if (i + 1 < argc && a == "--out") outDir = argv[++i];
    else if (i + 1 < argc && a == "--only") only.push_back(argv[++i]);
    else {
      std::fprintf(stderr, "usage: gen_icons [--assets DIR] [--out DIR] [--only TEXT]...\n");
      return 2;
    }
  }
  const std::string models = root + "/models";
  if (outDir.empty()) outDir = root + "/Sprites";
  const char* const shapes[] = {"Boneca_Ambalabu",      "Landing_Gear",     "Deer",
                                "House",                "Cappuccino_Assassino", "Ballerina_Cappuccina",
                                "Bombmbini_Gusini",     "Bombardiro_Crocodilo", "Lucky_Block",
                                "Karkerkar_Kurkur"};
  // Catalogue models face -z: look from in front of them, a little to their left.
  for (const char* s : shapes) {
    const std::string name = std::string("Shapes/") + s + ".png";
    vb::ModelDefinition m;
    if (!Wanted(name) || !Load(models + "/" + s + ".vox", m)) continue;
    VoxelView view;
    view.yaw = 212, view.pitch = 26;
    Queue(name, [m, view] { return VoxelIcon(m, view); });
  }
  // Figures face +z; all ten share one frame, so they stand at one scale.
  std::vector<vb::ModelDefinition> figures(10);
  for (int i = 0; i < 10; ++i) {
    const std::string stem = "Character" + std::to_string(i + 1), name = "Characters/" + stem + ".png";
    if (!Load(models + "/Characters/" + stem + ".vox", figures[i]) || !Wanted(name)) continue;
    VoxelView view;
    view.yaw = 28, view.pitch = 18;
    view.fit = {0, 0, 2, 16, 22, 10};
    view.margin = 0.03f;
    view.shadowRadius = 7, view.shadowX = 8, view.shadowZ = 6;
    Queue(name, [&figures, i, view] { return VoxelIcon(figures[i], view); });
  }
  for (int i = 0; i < 6; ++i) {
    const std::string stem = "Weapon" + std::to_string(i + 1), name = "Weapons/" + stem + ".png";
    vb::ModelDefinition m;
    if (!Wanted(name) || !Load(models + "/Weapons/" + stem + ".vox", m)) continue;
    VoxelView view;
    view.yaw = 22, view.pitch = 16, view.roll = -40;
    view.margin = 0.07f;
    Queue(name, [m, view] { return VoxelIcon(m, view); });
  }
  // Six avatars (Avatar1 is avatar number 0), each a character on its own colour.
  const Avatar avatars[] = {
      {2, 0x8fd3ff, 0x3a86d8}, {8, 0xffc2e0, 0xe45a9a}, {6, 0xffe08a, 0xf09a2a},
      {10, 0xb8f0d0, 0x34b07a}, {9, 0xffd6a0, 0xd8643a}, {4, 0xd8c4ff, 0x7d5ad8},
  };
  for (size_t i = 0; i < std::size(avatars); ++i) {
    const std::string name = "Avatars/Avatar" + std::to_string(i + 1) + ".png";
    const vb::ModelDefinition& f = figures[size_t(avatars[i].character - 1)];
    if (f.bits.empty() || !Wanted(name)) continue;
    Queue(name, [&f, a = avatars[i]] { return AvatarIcon(f, a); });
  }
  Ui();
  std::vector<Image> done(jobs.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < std::clamp(std::thread::hardware_concurrency(), 1u, 4u); ++t)
    workers.emplace_back([&] {
      for (size_t j; (j = next++) < jobs.size();) done[j] = jobs[j].draw();
    });
  for (std::thread& w : workers) w.join();
  for (size_t j = 0; j < jobs.size(); ++j) Save(done[j], jobs[j].name);
  return failures ? 1 : 0;
}
