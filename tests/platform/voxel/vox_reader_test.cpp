/*
 * Tests reading and writing of MagicaVoxel .vox data, mostly on bytes built in memory. Asymmetric
 * describes a small model, WriteVox turns it into a valid file, and the helpers then damage or
 * rearrange it before ReadVox sees it. Split and Join work on whole chunks and keep the sizes
 * consistent, while Set32 and Cut change raw bytes and leave the declared sizes wrong. Failures
 * are checked by the message in error, including its byte offsets, so a change to the layout of
 * the sample file shifts many expected strings.
 */
#include "platform/voxel/vox_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "platform/voxel/vox_writer.h"

namespace vb {
namespace {

// A .vox file as its MAIN children, so cases can drop, reorder or add chunks.
struct RawChunk {
  std::string id;
  std::vector<uint8_t> content;
  // Nested chunks, already in byte form. Their length has its own field in the header, apart from
  // the content's.
  std::vector<uint8_t> children;
};

// Appends v with its lowest byte first, as .vox stores integers: 150 becomes 96 00 00 00 in hex.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is widened to uint32_t first; as a plain int, a value of 128 or more would be
  // shifted into the sign bit. The caller makes sure that four bytes exist from at on.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// Overwrites in place, so the file keeps its length and all later offsets stay valid.
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A chunk is a 12-byte header (four id characters, content size, children size), then the content,
// then the children. SIZE with its 12 bytes of content takes 24, which is why a SIZE at byte 20
// puts the next chunk at 44.
std::vector<uint8_t> ChunkBytes(const RawChunk& c) {
  std::vector<uint8_t> out(c.id.begin(), c.id.end());
  Put32(out, static_cast<uint32_t>(c.content.size()));
  Put32(out, static_cast<uint32_t>(c.children.size()));
  out.insert(out.end(), c.content.begin(), c.content.end());
  out.insert(out.end(), c.children.begin(), c.children.end());
  return out;
}

// Starts at byte 20, after the 8-byte file header and MAIN's own 12-byte header, so MAIN must have
// no content of its own. The sizes are used as read, which calls for a well-formed file. WriteVox
// output gives SIZE, XYZI and RGBA at positions 0, 1 and 2, and the tests index them that way.
std::vector<RawChunk> Split(const std::vector<uint8_t>& file) {
  std::vector<RawChunk> chunks;
  for (size_t p = 20; p + 12 <= file.size();) {
    uint32_t n = Get32(file, p + 4), m = Get32(file, p + 8);
    RawChunk c{std::string(file.begin() + p, file.begin() + p + 4),
               {file.begin() + p + 12, file.begin() + p + 12 + n},
               {file.begin() + p + 12 + n, file.begin() + p + 12 + n + m}};
    chunks.push_back(c);
    p += 12 + n + m;
  }
  return chunks;
}

// The reverse of Split. MAIN's children size is computed afresh, so after an edit the changed
// chunk is the one thing wrong with the file.
std::vector<uint8_t> Join(const std::vector<RawChunk>& chunks, uint32_t version = 150) {
  std::vector<uint8_t> children;
  for (const RawChunk& c : chunks) {
    auto b = ChunkBytes(c);
    children.insert(children.end(), b.begin(), b.end());
  }
  std::vector<uint8_t> out{'V', 'O', 'X', ' '};
  Put32(out, version);
  auto main = ChunkBytes({"MAIN", {}, children});
  out.insert(out.end(), main.begin(), main.end());
  return out;
}

// Returns chunks.size() when the id is not there, so the result can be used as an index only if
// the chunk exists.
size_t Find(const std::vector<RawChunk>& chunks, const std::string& id) {
  for (size_t i = 0; i < chunks.size(); ++i)
    if (chunks[i].id == id) return i;
  return chunks.size();
}

// Vox size 3 x 5 x 7 (z up): every axis different, so a swapped axis shows.
VoxModelData Asymmetric() {
  VoxModelData d;
  d.sizeX = 3;
  d.sizeY = 5;
  d.sizeZ = 7;
  // The voxels use the first palette index, a middle one and the last, 255. The alphas differ so
  // that a reader that drops alpha shows.
  d.palette[1] = {200, 10, 20, 255};
  d.palette[2] = {30, 180, 40, 128};
  d.palette[255] = {1, 2, 3, 4};
  // Each entry is x, y, z and colour index. The second voxel touches the far end of y and z, and
  // the last two share a cell with different colours, which the duplicate checks rely on.
  d.voxels = {{0, 0, 0, 1}, {1, 4, 6, 2}, {2, 0, 1, 255}, {0, 3, 0, 1}, {0, 3, 0, 2}};
  return d;
}

// Byte layout of WriteVox: MAIN at 8, SIZE at 20, XYZI at 44, voxels from 60.
constexpr size_t kMainChildren = 16, kSizeX = 32, kXyzi = 44, kXyziContent = 48, kCount = 56,
                 kFirstVoxel = 60;

TEST(VoxReader, MapsVoxZUpOntoModelYUp) {
  std::string error;
  auto m = ReadVox(WriteVox(Asymmetric()), &error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->sizeX, 3);
  EXPECT_EQ(m->sizeY, 7);  // vox z
  EXPECT_EQ(m->sizeZ, 5);  // vox y
  EXPECT_EQ(m->offsetX, 0);
  EXPECT_EQ(m->offsetY, 0);
  EXPECT_EQ(m->offsetZ, 0);
  EXPECT_TRUE(m->name.empty());
  // vox (1, 4, 6) is model (1, 6, 4): 1 + 4 * 3 + 6 * 3 * 5.
  // vox (2, 0, 1) is model (2, 1, 0): 2 + 0 + 1 * 15.  vox (0, 3, 0): 0 + 3 * 3.
  const std::vector<int> indices{0, 103, 17, 9, 9};
  const std::vector<Color32> colours{{200, 10, 20, 255}, {30, 180, 40, 128}, {1, 2, 3, 4},
                                     {200, 10, 20, 255}, {30, 180, 40, 128}};
  ASSERT_EQ(m->bits.size(), indices.size());
  for (size_t i = 0; i < indices.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m->bits[i].voxelIndex, indices[i]);
    EXPECT_EQ(m->bits[i].color, colours[i]);
    // A .vox file knows colours, not voxel definitions, so each bit arrives with a null
    // definition, filled and unrotated.
    EXPECT_EQ(m->bits[i].voxelDefinition, nullptr);
    EXPECT_FALSE(m->bits[i].isEmpty);
    EXPECT_EQ(m->bits[i].rotation, 0);
  }
}

TEST(VoxReader, ColourIndexNamesThePaletteEntryBeforeIt) {
  // Hand-made RGBA chunk: entry k holds (k, 255 - k, 7, 200).
  auto chunks = Split(WriteVox(Asymmetric()));
  // A reference into chunks, so the writes below end up in the file that Join builds.
  auto& rgba = chunks[Find(chunks, "RGBA")].content;
  for (int k = 0; k < 256; ++k) {
    // Red holds the entry's own number, so a result that is off by one entry shows directly in the
    // colour. Index 0 means empty, which is why index 1 takes entry 0.
    rgba[4 * k] = static_cast<uint8_t>(k);
    rgba[4 * k + 1] = static_cast<uint8_t>(255 - k);
    rgba[4 * k + 2] = 7;
    rgba[4 * k + 3] = 200;
  }
  std::string error;
  auto m = ReadVox(Join(chunks), &error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->bits[0].color, Color32(0, 255, 7, 200));    // index 1 -> entry 0
  EXPECT_EQ(m->bits[1].color, Color32(1, 254, 7, 200));    // index 2 -> entry 1
  EXPECT_EQ(m->bits[2].color, Color32(254, 1, 7, 200));    // index 255 -> entry 254
}

TEST(VoxReader, DefaultPaletteWithoutRgbaChunk) {
  VoxModelData d = Asymmetric();
  d.writePalette = false;
  // Picks the seams of the default palette. Index 1 is white and index 2 one step less blue; 36 is
  // 1 + 5 * 6 + 5, so green and blue are at their lowest and it is pure red. The cube ends at 215,
  // so 216 opens the red ramp with 238, and 255 closes the grey one with 17.
  d.voxels = {{0, 0, 0, 1}, {0, 0, 1, 2}, {0, 0, 2, 36}, {0, 0, 3, 216}, {0, 0, 4, 255}};
  std::string error;
  auto m = ReadVox(WriteVox(d), &error);
  ASSERT_TRUE(m) << error;
  ASSERT_EQ(m->bits.size(), 5u);
  EXPECT_EQ(m->bits[0].color, Color32(255, 255, 255, 255));
  EXPECT_EQ(m->bits[1].color, Color32(255, 255, 204, 255));
  EXPECT_EQ(m->bits[2].color, Color32(255, 0, 0, 255));
  EXPECT_EQ(m->bits[3].color, Color32(238, 0, 0, 255));
  EXPECT_EQ(m->bits[4].color, Color32(17, 17, 17, 255));
}

TEST(VoxReader, DefaultPaletteIsColourCubeThenRamps) {
  // 6 x 6 x 6 levels (blue fastest, black left out), then ten-step ramps of red, green, blue, grey.
  const int level[6] = {255, 204, 153, 102, 51, 0};
  const int ramp[10] = {238, 221, 187, 170, 136, 119, 85, 68, 34, 17};
  // Slot 0 is the transparent "empty" colour and keeps the rest aligned with their indices: 1 +
  // 215 cube colours + 4 * 10 ramp steps = 256.
  std::vector<Color32> expected{{0, 0, 0, 0}};
  for (int r : level)
    for (int g : level)
      for (int b : level)
        if (r || g || b) expected.push_back(Color32(r, g, b, 255));
  // Channels 0 to 2 put the ramp value into red, green or blue alone; 3 puts it into all of them
  // for grey.
  for (int channel = 0; channel < 4; ++channel)
    for (int v : ramp)
      expected.push_back(channel == 3 ? Color32(v, v, v, 255)
                                      : Color32(channel == 0 ? v : 0, channel == 1 ? v : 0,
                                                channel == 2 ? v : 0, 255));
  ASSERT_EQ(expected.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(DefaultVoxPalette()[i], expected[i]) << "index " << i;
}

TEST(VoxReader, SkipsUnknownChunksAndLaterModels) {
  auto plain = WriteVox(Asymmetric());
  auto chunks = Split(plain);
  // A second model that is valid by itself but does not fit the first: 9 x 9 x 9 with one voxel at
  // (8, 8, 8). If the reader took it up, the size or the number of bits would change.
  RawChunk second_size{"SIZE", {}, {}}, second_xyzi{"XYZI", {}, {}};
  for (uint32_t v : {9u, 9u, 9u}) Put32(second_size.content, v);
  Put32(second_xyzi.content, 1);
  second_xyzi.content.insert(second_xyzi.content.end(), {8, 8, 8, 3});
  RawChunk pack{"PACK", {}, {}};
  Put32(pack.content, 2);
  // Has both content and a child, so skipping it means adding both sizes: 12 + 5 + 15 = 32 bytes.
  // A reader that passed over the content alone would take the child for the next chunk.
  RawChunk nested{"nGRP", {1, 2, 3, 4, 5}, ChunkBytes({"nSHP", {9, 9, 9}, {}})};
  // Extra chunks stand before, between and after the needed ones, with filler content that must
  // not be interpreted. The colours must match the plain file too, so IMAP has no effect on them.
  std::vector<RawChunk> with_extras{pack,
                                    {"nTRN", std::vector<uint8_t>(28, 0xee), {}},
                                    nested,
                                    chunks[0],
                                    chunks[1],
                                    second_size,
                                    second_xyzi,
                                    {"MATL", {0xff, 0xff, 0xff, 0xff, 0, 0}, {}},
                                    chunks[2],
                                    {"LAYR", {}, {}},
                                    {"rOBJ", std::vector<uint8_t>(7, 1), {}},
                                    {"IMAP", std::vector<uint8_t>(256, 3), {}},
                                    {"NOTE", {0, 0, 0, 0}, {}}};
  std::string error;
  auto expected = ReadVox(plain, &error);
  ASSERT_TRUE(expected) << error;
  // Both file versions must give the same model.
  for (uint32_t version : {150u, 200u}) {
    SCOPED_TRACE(version);
    auto m = ReadVox(Join(with_extras, version), &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->sizeX, expected->sizeX);
    EXPECT_EQ(m->sizeY, expected->sizeY);
    EXPECT_EQ(m->sizeZ, expected->sizeZ);
    ASSERT_EQ(m->bits.size(), expected->bits.size());
    for (size_t i = 0; i < m->bits.size(); ++i) {
      EXPECT_EQ(m->bits[i].voxelIndex, expected->bits[i].voxelIndex);
      EXPECT_EQ(m->bits[i].color, expected->bits[i].color);
    }
  }
}

TEST(VoxReader, PaletteMayComeFirstAndDuplicatesAreKept) {
  auto chunks = Split(WriteVox(Asymmetric()));
  std::string error;
  // RGBA comes before SIZE and XYZI here, while WriteVox puts it last. Colours must be looked up
  // correctly in either order.
  auto m = ReadVox(Join({chunks[2], chunks[0], chunks[1]}), &error);
  ASSERT_TRUE(m) << error;
  ASSERT_EQ(m->bits.size(), 5u);
  EXPECT_EQ(m->bits[1].color, Color32(30, 180, 40, 128));
  EXPECT_EQ(m->bits[3].voxelIndex, m->bits[4].voxelIndex);  // same cell, both kept
}

// One damaged file for the table below. make builds the bytes when the case runs, under its own
// SCOPED_TRACE.
struct BrokenCase {
  const char* name;
  std::function<std::vector<uint8_t>()> make;
  const char* error;  // a piece of the expected message
};

// Edits the raw bytes of a valid file. Nothing is recomputed afterwards, so a patched size field
// disagrees with the data around it.
std::vector<uint8_t> Patched(std::function<void(std::vector<uint8_t>&)> patch) {
  auto b = WriteVox(Asymmetric());
  patch(b);
  return b;
}

// Edits the chunk list instead. Join then writes sizes that match, so a shortened chunk is
// complete as a chunk and fails on what it must contain.
std::vector<uint8_t> Edited(std::function<void(std::vector<RawChunk>&)> edit) {
  auto chunks = Split(WriteVox(Asymmetric()));
  edit(chunks);
  return Join(chunks);
}

// Keeps one voxel at the origin, so that the error comes from the size and not from voxels left
// outside it. The parameters are signed to let a case write -1.
std::vector<uint8_t> Sized(int32_t x, int32_t y, int32_t z) {
  VoxModelData d = Asymmetric();
  d.sizeX = x;
  d.sizeY = y;
  d.sizeZ = z;
  d.voxels = {{0, 0, 0, 1}};
  return WriteVox(d);
}

// The added voxel comes after Asymmetric's five, so messages call it voxel 5. It starts at byte 60
// + 5 * 4 = 80, and its colour index is byte 83.
std::vector<uint8_t> WithVoxel(VoxVoxel v) {
  VoxModelData d = Asymmetric();
  d.voxels.push_back(v);
  return WriteVox(d);
}

// Shortens the file while the headers still declare the full length.
std::vector<uint8_t> Cut(size_t size) {
  auto b = WriteVox(Asymmetric());
  b.resize(size);
  return b;
}

TEST(VoxReader, BrokenFilesGiveAnErrorAndNoModel) {
  // In the sample file SIZE starts at byte 20, XYZI at 44, RGBA at 80, and the end is 1116. The
  // innermost chunk that is short gets the blame: a cut at 66 names XYZI, but one at 80 leaves
  // whole chunks and names MAIN. Sizes near 4 GiB need sums wider than 32 bits: 80 + 0xffffffff
  // would wrap to 79 and seem to fit.
  const std::vector<BrokenCase> cases = {
      {"empty", [] { return std::vector<uint8_t>{}; }, "no 'VOX ' magic at byte 0"},
      {"wrong magic", [] { return Patched([](auto& b) { b[3] = 'Z'; }); }, "no 'VOX ' magic"},
      {"no version", [] { return Cut(6); }, "no version at byte 4"},
      {"version 151", [] { return Patched([](auto& b) { Set32(b, 4, 151); }); },
       "unsupported .vox version 151 at byte 4"},
      {"header only", [] { return Cut(8); }, "truncated MAIN chunk header at byte 8"},
      {"MAIN missing", [] { return Patched([](auto& b) { b[8] = 'X'; }); },
       "expected the MAIN chunk at byte 8, found XAIN"},
      {"cut inside XYZI", [] { return Cut(kFirstVoxel + 6); }, "truncated XYZI chunk at byte 44"},
      {"cut inside a chunk header", [] { return Cut(kXyzi + 5); },
       "truncated chunk header at byte 44"},
      {"cut between chunks", [] { return Cut(kFirstVoxel + 20); }, "truncated MAIN chunk at byte 8"},
      {"MAIN children beyond the file",
       [] { return Patched([](auto& b) { Set32(b, kMainChildren, Get32(b, kMainChildren) + 64); }); },
       "truncated MAIN chunk at byte 8"},
      {"MAIN content beyond the file",
       [] { return Patched([](auto& b) { Set32(b, 12, 0xfffffff0u); }); },
       "truncated MAIN chunk at byte 8"},
      {"MAIN children too small",
       [] { return Patched([](auto& b) { Set32(b, kMainChildren, Get32(b, kMainChildren) - 8); }); },
       "RGBA chunk at byte 80 ends at byte 1116, past the end of its parent MAIN (byte 1108)"},
      {"XYZI content beyond the file",
       [] { return Patched([](auto& b) { Set32(b, kXyziContent, Get32(b, kXyziContent) + 2000); }); },
       "truncated XYZI chunk at byte 44: it needs 2080 bytes, the file has 1116"},
      {"XYZI content beyond MAIN, bytes after it",
       [] {
         // XYZI now ends at 44 + 12 + 2024 = 2080. The 4000 bytes added at the end put that inside
         // the file, so the check against MAIN's end at 1116 has to catch it.
         return Patched([](auto& b) {
           Set32(b, kXyziContent, Get32(b, kXyziContent) + 2000);
           b.resize(b.size() + 4000);
         });
       },
       "XYZI chunk at byte 44 ends at byte 2080, past the end of its parent MAIN (byte 1116)"},
      {"child size near 4 GiB",
       [] { return Patched([](auto& b) { Set32(b, kXyzi + 8, 0xffffffffu); }); },
       "truncated XYZI chunk at byte 44"},
      {"SIZE missing", [] { return Edited([](auto& c) { c.erase(c.begin()); }); },
       "XYZI chunk at byte 20 comes before any SIZE chunk"},
      {"SIZE after XYZI", [] { return Edited([](auto& c) { std::swap(c[0], c[1]); }); },
       "comes before any SIZE chunk"},
      {"SIZE content short", [] { return Edited([](auto& c) { c[0].content.resize(8); }); },
       "truncated SIZE chunk at byte 20: content is 8 bytes, needs 12"},
      {"size 0", [] { return Sized(0, 5, 7); }, "model size 0 x 5 x 7 out of range"},
      {"size 257", [] { return Sized(3, 257, 7); }, "model size 3 x 257 x 7 out of range"},
      {"size negative", [] { return Sized(3, 5, -1); }, "model size 3 x 5 x -1 out of range"},
      {"XYZI missing", [] { return Edited([](auto& c) { c.erase(c.begin() + 1); }); },
       "no XYZI chunk after the SIZE chunk at byte 20"},
      {"no model at all", [] { return Edited([](auto& c) { c.resize(0); }); }, "no XYZI chunk"},
      {"XYZI content short", [] { return Edited([](auto& c) { c[1].content.resize(2); }); },
       "truncated XYZI chunk at byte 44: content is 2 bytes, needs 4"},
      {"voxel count beyond the chunk",
       [] { return Patched([](auto& b) { Set32(b, kCount, Get32(b, kCount) + 1); }); },
       "truncated XYZI chunk at byte 44: 6 voxels declared, room for 5"},
      {"voxel count near 4 G",
       [] { return Patched([](auto& b) { Set32(b, kCount, 0xfffffff0u); }); }, "voxels declared"},
      {"voxel x outside SIZE", [] { return WithVoxel({3, 0, 0, 1}); },
       "voxel 5 at (3, 0, 0) lies outside the model size 3 x 5 x 7"},
      {"voxel y outside SIZE", [] { return WithVoxel({0, 5, 0, 1}); }, "lies outside"},
      {"voxel z outside SIZE", [] { return WithVoxel({0, 0, 7, 1}); }, "lies outside"},
      {"colour index 0", [] { return WithVoxel({0, 0, 0, 0}); },
       "voxel 5 has colour index 0, which means empty (byte 83)"},
      {"RGBA short", [] { return Edited([](auto& c) { c[2].content.resize(1020); }); },
       "truncated RGBA chunk at byte 80: content is 1020 bytes, needs 1024"},
      {"PACK short",
       [] { return Edited([](auto& c) { c.insert(c.begin(), RawChunk{"PACK", {1}, {}}); }); },
       "truncated PACK chunk at byte 20"},
      {"unprintable id, cut",
       [] {
         // An id that cannot be printed is reported as a number, lowest byte first, so 01 02 03 04
         // becomes 0x04030201. The cut at 100 falls after the chunk's header, which ends at 92, so
         // the id can still be read.
         auto b = Edited([](auto& c) { c[2].id = std::string("\x01\x02\x03\x04", 4); });
         b.resize(100);
         return b;
       },
       "truncated 0x04030201 chunk at byte 80"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto m = ReadVox(c.make(), &error);
    // A null error would mark input that has to load; the cases above all name a message.
    if (!c.error) {
      EXPECT_TRUE(m) << error;
      continue;
    }
    EXPECT_FALSE(m);
    EXPECT_NE(error.find(c.error), std::string::npos) << "error was: " << error;
  }
}

TEST(VoxReader, EveryTruncationFailsCleanly) {
  auto full = WriteVox(Asymmetric());
  // Tries each proper prefix, from no bytes to one short of the whole. Even a cut between two
  // chunks must fail, because MAIN declares the full length, and each message must give a byte
  // position.
  for (size_t size = 0; size < full.size(); ++size) {
    std::vector<uint8_t> b(full.begin(), full.begin() + size);
    std::string error;
    EXPECT_FALSE(ReadVox(b, &error)) << size;
    EXPECT_NE(error.find("byte"), std::string::npos) << size << ": " << error;
  }
}

TEST(VoxReader, RefusesOverLimitSizesAndCounts) {
  std::string error;
  // One byte over the limit and all zeros, so the magic is missing as well. The expected message
  // shows that the length is checked first.
  std::vector<uint8_t> huge(kMaxVoxFileBytes + 1, 0);
  EXPECT_FALSE(ReadVox(huge, &error));
  EXPECT_NE(error.find("over the 64 MiB limit"), std::string::npos) << error;

  VoxModelData d;
  d.sizeX = d.sizeY = d.sizeZ = 1;
  // One voxel over the limit, all in the single cell of a 1 x 1 x 1 model. Shared cells are
  // allowed and the file is only about 4 MiB, so the count is the one thing to refuse.
  d.voxels.assign(kMaxVoxVoxels + 1, VoxVoxel{0, 0, 0, 1});
  EXPECT_FALSE(ReadVox(WriteVox(d), &error));
  EXPECT_NE(error.find("over the limit of 1048576"), std::string::npos) << error;
}

class VoxReaderFile : public ::testing::Test {
 protected:
  // The process id keeps test processes that run side by side out of each other's files. Each test
  // creates the directory afresh and removes it with its contents.
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                               ("vox_reader_test_" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
};

TEST_F(VoxReaderFile, LoadNamesTheModelAfterTheFile) {
  std::string error;
  auto path = (dir_ / "Little_Tower.vox").string();
  // The name is the file name without directory and extension; ReadVox on bytes alone leaves it
  // empty.
  ASSERT_TRUE(SaveVoxFile(path, WriteVox(Asymmetric()), &error)) << error;
  auto m = LoadVoxFile(path, &error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->name, "Little_Tower");
  EXPECT_EQ(m->bits.size(), 5u);
}

TEST_F(VoxReaderFile, LoadErrorsNameThePath) {
  std::string error;
  auto missing = (dir_ / "missing.vox").string();
  EXPECT_FALSE(LoadVoxFile(missing, &error));
  // rfind with position 0 can match at the start alone, so this means that the message begins with
  // the path.
  EXPECT_EQ(error.rfind(missing + ": cannot open", 0), 0u) << error;

  auto broken = (dir_ / "broken.vox").string();
  ASSERT_TRUE(SaveVoxFile(broken, Cut(kFirstVoxel + 6), &error));
  EXPECT_FALSE(LoadVoxFile(broken, &error));
  // The cut leaves 60 + 6 = 66 bytes, while XYZI runs to 44 + 12 + 24 = 80.
  EXPECT_EQ(error, broken + ": truncated XYZI chunk at byte 44: it needs 80 bytes, the file has 66");

  // Refused from its size alone: the sparse file is never read.
  auto big = (dir_ / "big.vox").string();
  { std::ofstream(big, std::ios::binary) << "VOX "; }
  // Grows the closed file to one byte over the limit without writing the data. It starts with the
  // right magic, so the size is the reason for the refusal.
  std::filesystem::resize_file(big, kMaxVoxFileBytes + 1);
  EXPECT_FALSE(LoadVoxFile(big, &error));
  EXPECT_NE(error.find("over the 64 MiB limit"), std::string::npos) << error;
}

TEST(VoxWriter, ModelRoundTripsThroughVox) {
  // y-up model 2 x 3 x 4 with colours and an empty bit that is left out.
  ModelDefinition in;
  in.sizeX = 2;
  in.sizeY = 3;
  in.sizeZ = 4;
  // Cell index with x fastest, then z, then y. (1, 2, 3) gives 1 + 3 * 2 + 2 * 2 * 4 = 23, the
  // last of the 24 cells.
  auto idx = [&](int x, int y, int z) { return x + z * in.sizeX + y * in.sizeX * in.sizeZ; };
  in.bits = {{idx(1, 2, 3), nullptr, false, {10, 20, 30, 255}, 0},
             {idx(0, 0, 0), nullptr, true, {1, 1, 1, 255}, 0},
             {idx(0, 1, 2), nullptr, false, {40, 50, 60, 70}, 0},
             {idx(1, 0, 0), nullptr, false, {10, 20, 30, 255}, 0}};
  std::string error;
  auto d = VoxFromModel(in, &error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->sizeX, 2);
  EXPECT_EQ(d->sizeY, 4);
  EXPECT_EQ(d->sizeZ, 3);
  ASSERT_EQ(d->voxels.size(), 3u);
  EXPECT_EQ(d->voxels[0].x, 1);
  EXPECT_EQ(d->voxels[0].y, 3);  // model z
  EXPECT_EQ(d->voxels[0].z, 2);  // model y
  // The empty bit is dropped, so voxels[2] comes from in.bits[3]. It has the same colour as the
  // first, and equal colours share one palette index.
  EXPECT_EQ(d->voxels[0].colorIndex, d->voxels[2].colorIndex);

  auto out = ReadVox(WriteVox(in, &error), &error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(out->sizeX, 2);
  EXPECT_EQ(out->sizeY, 3);
  EXPECT_EQ(out->sizeZ, 4);
  ASSERT_EQ(out->bits.size(), 3u);
  // Positions in in.bits of the filled bits, which come back in their original order.
  const size_t kept[3] = {0, 2, 3};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(out->bits[i].voxelIndex, in.bits[kept[i]].voxelIndex);
    EXPECT_EQ(out->bits[i].color, in.bits[kept[i]].color);
  }
}

TEST(VoxWriter, RefusesWhatVoxCannotHold) {
  std::string error;
  ModelDefinition wide;
  // A .vox voxel stores each coordinate in one byte, 0 to 255, so a side of 257 cannot be held. On
  // refusal WriteVox returns no bytes and sets error.
  wide.sizeX = 257;
  wide.sizeY = wide.sizeZ = 1;
  EXPECT_TRUE(WriteVox(wide, &error).empty());
  EXPECT_NE(error.find("out of range"), std::string::npos) << error;

  ModelDefinition outside;
  outside.sizeX = outside.sizeY = outside.sizeZ = 2;
  // A 2 x 2 x 2 model has cells 0 to 7, so 8 is the first index outside.
  outside.bits = {{8, nullptr, false, {}, 0}};
  EXPECT_TRUE(WriteVox(outside, &error).empty());
  EXPECT_NE(error.find("voxel index 8 outside"), std::string::npos) << error;

  ModelDefinition colourful;
  colourful.sizeX = 16;
  colourful.sizeY = 1;
  colourful.sizeZ = 16;
  // 256 different reds, one in each cell of the 16 x 1 x 16 model. Index 0 means empty, which
  // leaves 255 usable palette entries, one too few.
  for (int i = 0; i < 256; ++i)
    colourful.bits.push_back({i, nullptr, false, {static_cast<uint8_t>(i), 0, 0, 255}, 0});
  EXPECT_TRUE(WriteVox(colourful, &error).empty());
  EXPECT_NE(error.find("more than 255 distinct colours"), std::string::npos) << error;
  // With the last colour gone, 255 remain and fill the palette exactly; the last one, red 254,
  // must survive the round trip.
  colourful.bits.pop_back();
  auto m = ReadVox(WriteVox(colourful, &error), &error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->bits[254].color, Color32(254, 0, 0, 255));
}

}  // namespace
}  // namespace vb
