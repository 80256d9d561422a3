/*
 * Loads the .vox model of each name in kShapes from the asset directory and checks its size, voxel
 * count, cells and colours. A file that fails to load ends the test there, because the checks
 * after it dereference the model.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/voxel/vox_reader.h"

namespace vb {
namespace {

// The build catalogue's shapes, in their enumeration order.
const char* const kShapes[] = {
    "Boneca_Ambalabu",      "Landing_Gear", "Deer",        "House",           "Cappuccino_Assassino",
    "Ballerina_Cappuccina", "Bombmbini_Gusini", "Bombardiro_Crocodilo", "Lucky_Block", "Karkerkar_Kurkur",
};

TEST(CatalogueModels, EachShapeLoadsWithABuildableSize) {
  for (const char* name : kShapes) {
    SCOPED_TRACE(name);
    std::string error;
    auto m = LoadVoxFile(std::string(VB_ASSET_DIR "/models/") + name + ".vox", &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->name, name);
    EXPECT_GE(m->bits.size(), 300u);
    EXPECT_LE(m->bits.size(), 20000u);
    for (int size : {m->sizeX, m->sizeY, m->sizeZ}) {
      EXPECT_GE(size, 1);
      EXPECT_LE(size, 64);
    }
  }
}

TEST(CatalogueModels, EveryCellOnceAndMoreThanAFlatColour) {
  for (const char* name : kShapes) {
    SCOPED_TRACE(name);
    std::string error;
    auto m = LoadVoxFile(std::string(VB_ASSET_DIR "/models/") + name + ".vox", &error);
    ASSERT_TRUE(m) << error;
    std::set<int> cells;
    std::set<uint32_t> colours;
    for (const ModelBit& b : m->bits) {
      // ReadVox keeps voxels that share a cell, so a duplicate in a model file gets through
      // loading and has to be caught here. insert reports false in second when the index is
      // already in the set.
      EXPECT_TRUE(cells.insert(b.voxelIndex).second) << "cell " << b.voxelIndex << " twice";
      colours.insert(b.color.Packed());
    }
    EXPECT_GE(colours.size(), 5u);
  }
}

}  // namespace
}  // namespace vb
