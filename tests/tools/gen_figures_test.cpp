// The committed character figures and weapons: what the shell mounts on the
// player relies on their fixed grids, pivot and grip.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/voxel/vox_reader.h"
#include "tools/tool_run.h"

namespace fs = std::filesystem;

namespace vb {
namespace {

struct Cells {
  const ModelDefinition& m;
  std::set<int> on;
  explicit Cells(const ModelDefinition& model) : m(model) {
    for (const ModelBit& b : m.bits) on.insert(b.voxelIndex);
  }
  bool At(int x, int y, int z) const {
    if (x < 0 || y < 0 || z < 0 || x >= m.sizeX || y >= m.sizeY || z >= m.sizeZ) return false;
    return on.count(x + z * m.sizeX + y * m.sizeX * m.sizeZ) != 0;
  }
  // How many of the cells within two of a cell corner point are set (the
  // files are hollow, so a solid hand shows only its skin).
  int Near(int x, int y, int z) const {
    int n = 0;
    for (int dx = -2; dx < 2; ++dx)
      for (int dy = -2; dy < 2; ++dy)
        for (int dz = -2; dz < 2; ++dz) n += At(x + dx, y + dy, z + dz);
    return n;
  }
};

std::string FigurePath(int n) { return VB_ASSET_DIR "/models/Characters/Character" + std::to_string(n) + ".vox"; }
std::string WeaponPath(int n) { return VB_ASSET_DIR "/models/Weapons/Weapon" + std::to_string(n) + ".vox"; }

TEST(Figures, EachStandsOnItsGridWithFeetAtThePivotAndAHandAtTheGrip) {
  std::set<std::set<uint32_t>> palettes;
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(FigurePath(n));
    std::string error;
    auto m = LoadVoxFile(FigurePath(n), &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->name, "Character" + std::to_string(n));
    ASSERT_EQ(m->sizeX, 16);
    ASSERT_EQ(m->sizeY, 22);
    ASSERT_EQ(m->sizeZ, 12);
    EXPECT_GE(m->bits.size(), 300u);
    EXPECT_LE(m->bits.size(), 2000u);
    Cells c(*m);
    EXPECT_EQ(c.on.size(), m->bits.size()) << "a cell twice";
    // Feet on the ground around the pivot (8, 0, 6); the top between 16 and 22 cells up.
    double sumX = 0, sumZ = 0;
    int ground = 0, top = 0;
    for (int y = 0; y < m->sizeY; ++y)
      for (int z = 0; z < m->sizeZ; ++z)
        for (int x = 0; x < m->sizeX; ++x) {
          if (!c.At(x, y, z)) continue;
          top = std::max(top, y + 1);
          if (y == 0) sumX += x + 0.5, sumZ += z + 0.5, ++ground;
        }
    ASSERT_GT(ground, 0);
    EXPECT_NEAR(sumX / ground, 8, 1.0);
    EXPECT_NEAR(sumZ / ground, 6, 1.5);
    EXPECT_GE(top, 16);
    // The right hand (+x) closes round the grip point (12, 6, 6); the left one mirrors it.
    EXPECT_GE(c.Near(12, 6, 6), 8);
    EXPECT_GE(c.Near(4, 6, 6), 8);
    // The face looks along +z: the head's front shows more colours than its back.
    std::set<uint32_t> face, back;
    for (const ModelBit& b : m->bits) {
      int z = (b.voxelIndex / m->sizeX) % m->sizeZ, y = b.voxelIndex / (m->sizeX * m->sizeZ);
      if (y < 11 || y > 17) continue;
      if (z >= 9) face.insert(b.color.Packed());
      if (z <= 2) back.insert(b.color.Packed());
    }
    EXPECT_GT(face.size(), back.size() + 2);
    std::set<uint32_t> colours;
    for (const ModelBit& b : m->bits) colours.insert(b.color.Packed());
    EXPECT_GE(colours.size(), 6u);
    palettes.insert(colours);
  }
  EXPECT_EQ(palettes.size(), 10u) << "two figures look alike";
}

TEST(Weapons, EachHasItsHandleAtTheGripAndAHeadAboveIt) {
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(WeaponPath(n));
    std::string error;
    auto m = LoadVoxFile(WeaponPath(n), &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->name, "Weapon" + std::to_string(n));
    ASSERT_EQ(m->sizeX, 10);
    ASSERT_EQ(m->sizeY, 16);
    ASSERT_EQ(m->sizeZ, 4);
    Cells c(*m);
    EXPECT_EQ(c.on.size(), m->bits.size()) << "a cell twice";
    EXPECT_GE(c.Near(5, 2, 2), 8) << "the handle runs through the grip";
    EXPECT_TRUE(c.At(4, 2, 1) && c.At(5, 2, 2));
    int top = 0, wide = 0;
    for (const ModelBit& b : m->bits) {
      int x = b.voxelIndex % m->sizeX, y = b.voxelIndex / (m->sizeX * m->sizeZ);
      top = std::max(top, y + 1);
      if (y >= 7) wide = std::max(wide, std::abs(2 * x + 1 - 10));
    }
    EXPECT_GE(top, 14) << "8 to 16 cells long";
    EXPECT_GE(wide, 3) << "the head is wider than the handle";
  }
}

// Models are generated: what is committed must be what the tools write today.
TEST(Figures, CommittedModelsAreWhatTheGeneratorsWrite) {
  fs::path dir = vbtest::ScratchDir("models");
  vbtest::ToolRun figures = vbtest::RunTool(VB_GEN_FIGURES, dir.string());
  ASSERT_EQ(figures.status, 0) << figures.out;
  vbtest::ToolRun shapes = vbtest::RunTool(VB_GEN_MODELS, dir.string());
  ASSERT_EQ(shapes.status, 0) << shapes.out;
  int compared = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), dir);
    SCOPED_TRACE(rel.string());
    const fs::path committed = fs::path(VB_ASSET_DIR) / "models" / rel;
    ASSERT_TRUE(fs::exists(committed)) << "not committed; run the generator from the repository root";
    EXPECT_TRUE(vbtest::ReadBytes(committed) == vbtest::ReadBytes(e.path()))
        << "stale; run gen_figures and gen_models from the repository root and commit";
    ++compared;
  }
  EXPECT_EQ(compared, 10 + 10 + 6);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vb
