// The committed sprites: every picture the screens name is there, decodes at
// its size with a transparent background, and is what gen_icons draws today.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "tools/tool_run.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  // Pixels lie row by row, four bytes each with alpha last: in a picture 256 wide, (1, 2) is byte
  // (2 * 256 + 1) * 4 + 3 = 2055. The caller keeps x and y inside the picture.
  uint8_t Alpha(int x, int y) const { return rgba[(size_t(y) * w + x) * 4 + 3]; }
};

bool Decode(const fs::path& p, Picture& out) {
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file holds. A file without alpha comes
  // back fully opaque and so fails the clear-corner check for icons and avatars.
  stbi_uc* d = stbi_load(p.string().c_str(), &w, &h, &n, 4);
  if (!d) return false;
  out.w = w, out.h = h;
  // Copied so that the stb buffer can be freed here; when decoding fails, out is left as it was.
  out.rgba.assign(d, d + size_t(w) * h * 4);
  stbi_image_free(d);
  return true;
}

// Selects which coverage limits a sprite must meet in the first test.
enum class Kind { Icon, Avatar, Ui };

struct Expected {
  std::string path;  // under Sprites
  int w, h;
  Kind kind;
};

// The one list behind all three tests, 50 sprites in total. A new sprite needs an entry here, or
// the test for unlisted files fails, and gen_icons must draw it at the same path.
std::vector<Expected> AllSprites() {
  std::vector<Expected> e;
  for (const char* s : {"Boneca_Ambalabu", "Landing_Gear", "Deer", "House", "Cappuccino_Assassino",
                        "Ballerina_Cappuccina", "Bombmbini_Gusini", "Bombardiro_Crocodilo", "Lucky_Block",
                        "Karkerkar_Kurkur"})
    e.push_back({std::string("Shapes/") + s + ".png", 256, 256, Kind::Icon});
  for (int i = 1; i <= 10; ++i) e.push_back({"Characters/Character" + std::to_string(i) + ".png", 256, 256, Kind::Icon});
  for (int i = 1; i <= 6; ++i) e.push_back({"Weapons/Weapon" + std::to_string(i) + ".png", 256, 256, Kind::Icon});
  for (int i = 1; i <= 6; ++i) e.push_back({"Avatars/Avatar" + std::to_string(i) + ".png", 256, 256, Kind::Avatar});
  for (const char* s : {"Lock", "PlayVideo", "SoundOn", "SoundOff", "MusicOn", "MusicOff", "Close", "StarOn",
                        "StarOff", "ButtonRound", "Button", "Panel", "SlotLocked", "SlotUnlocked", "SlotSelected"})
    e.push_back({std::string("UI/") + s + ".png", 128, 128, Kind::Ui});
  e.push_back({"UI/AdBadge.png", 128, 64, Kind::Ui});
  e.push_back({"UI/FillBarBg.png", 128, 32, Kind::Ui});
  e.push_back({"UI/FillBarFill.png", 128, 32, Kind::Ui});
  return e;
}

const fs::path kSprites = fs::path(VB_ASSET_DIR) / "Sprites";

TEST(Sprites, EachDecodesAtItsSizeOnATransparentBackground) {
  for (const Expected& e : AllSprites()) {
    SCOPED_TRACE(e.path);
    Picture p;
    ASSERT_TRUE(Decode(kSprites / e.path, p)) << stbi_failure_reason();
    ASSERT_EQ(p.w, e.w);
    ASSERT_EQ(p.h, e.h);
    // A pixel counts as covered at any alpha above zero, so soft edges are included.
    size_t covered = 0;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) covered += p.Alpha(x, y) > 0;
    const double share = double(covered) / (p.w * p.h);
    if (e.kind == Kind::Ui) {
      EXPECT_GT(share, 0.3);
    } else {
      // A drawn picture with room around it: corners clear, a good part covered.
      for (auto [x, y] : {std::pair{0, 0}, {p.w - 1, 0}, {0, p.h - 1}, {p.w - 1, p.h - 1}}) EXPECT_EQ(p.Alpha(x, y), 0);
      // Of the 65536 pixels in a 256 by 256 picture, an icon must cover more than about 5242 and
      // an avatar more than about 39321.
      EXPECT_GT(share, e.kind == Kind::Avatar ? 0.6 : 0.08);
      EXPECT_LT(share, 0.9);
    }
    if (e.kind == Kind::Avatar) {
      EXPECT_EQ(p.Alpha(p.w / 2, p.h / 2), 255) << "the badge is round and solid";
    }
  }
}

TEST(Sprites, NothingUnlistedAndUnderThreeMegabytes) {
  std::set<std::string> expected;
  for (const Expected& e : AllSprites()) expected.insert(e.path);
  uintmax_t bytes = 0;
  for (const auto& f : fs::recursive_directory_iterator(kSprites)) {
    if (!f.is_regular_file()) continue;
    // generic_string writes forward slashes, matching the way the paths in AllSprites are spelled.
    EXPECT_TRUE(expected.count(fs::relative(f.path(), kSprites).generic_string())) << f.path();
    bytes += f.file_size();
  }
  // 3 << 20 is 3145728 bytes, summed over every regular file under the folder.
  EXPECT_LT(bytes, uintmax_t{3} << 20);
}

// Icons are renders of the committed models: a fresh render must match what
// is committed (within a level or two of rounding, so another build's last
// bits of floating point cannot fail it).
TEST(Sprites, CommittedSpritesAreWhatGenIconsDrawsToday) {
  fs::path dir = vbtest::ScratchDir("sprites");
  // The quotes keep each path a single argument when the shell splits the command.
  vbtest::ToolRun r = vbtest::RunTool(VB_GEN_ICONS, "--assets '" VB_ASSET_DIR "' --out '" + dir.string() + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  for (const Expected& e : AllSprites()) {
    SCOPED_TRACE(e.path);
    Picture fresh, committed;
    ASSERT_TRUE(Decode(dir / e.path, fresh));
    ASSERT_TRUE(Decode(kSprites / e.path, committed));
    // Equal sizes are required before the loop below, which uses one index for both buffers.
    ASSERT_EQ(fresh.w, committed.w);
    ASSERT_EQ(fresh.h, committed.h);
    size_t off = 0;
    for (size_t i = 0; i < fresh.rgba.size(); i += 4) {
      int worst = 0;
      for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(int(fresh.rgba[i + k]) - int(committed.rgba[i + k])));
      // A pixel is off when its worst channel, alpha included, differs by more than 2; four
      // channels that are each 2 apart still pass.
      off += worst > 2;
    }
    // At most one pixel in a thousand may be off, rounded down: 65 for a 256 by 256 icon, 4 for a
    // 128 by 32 bar.
    EXPECT_LE(off, fresh.rgba.size() / 4 / 1000) << "stale; run gen_icons from the repository root and commit";
  }
  fs::remove_all(dir);
}

}  // namespace
