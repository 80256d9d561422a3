/*
 * Checks saving and loading of voxel worlds on real files, each test in a temporary directory of
 * its own. Good saves must come back cell by cell and byte by byte. Damaged ones must leave an
 * empty world, one logged error and the bad bytes under another name. To get past the checksum,
 * the tests build payloads with Bytes, and WithHeader puts a matching size and checksum in front,
 * so that the parser's own checks are reached. Missing, corrupt and unreadable files are separate
 * results, and only a corrupt file is moved aside.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/engine/log.h"
#include "platform/voxel/voxel_terrain.h"
#include "platform/voxel/voxel_world.h"

namespace vb {
namespace {

// A file that cannot be opened reads as an empty string, the same as an empty file, so callers use
// Exists where the difference matters.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream closes when the function returns, so the bytes are in the file before the caller
// loads it.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// True for directories as well, which the test with a directory in place of the save relies on.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Computed here bit by bit, without help from the code under test. A save with a wrong checksum
// therefore cannot pass merely because writer and reader agree with each other.
uint32_t Crc32(const std::string& s) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : s) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

// Hand-made payloads for the checks behind the checksum.
struct Bytes {
  std::string s;
  Bytes& U8(uint8_t v) {
    s.push_back(char(v));
    return *this;
  }
  // Lowest byte first, whatever the byte order of the machine.
  Bytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(uint8_t(v >> (8 * i)));
    return *this;
  }
  // Seven bits per byte, lowest group first, with the top bit set on every byte but the last. The
  // value 32768 becomes 80 80 02 in hex, and a value below 128 takes one byte.
  Bytes& Var(uint64_t v) {
    for (; v >= 0x80; v >>= 7) U8(uint8_t(v | 0x80));
    return U8(uint8_t(v));
  }
};

// The header is 20 bytes: 8 for the magic, then 4 each for version, payload size and checksum. The
// tests use these offsets directly: byte 17 lies in the checksum and the payload starts at 20.
std::string WithHeader(const std::string& payload, uint32_t version = 1) {
  Bytes h;
  h.s = "VBVOXELS";
  h.U32(version).U32(uint32_t(payload.size())).U32(Crc32(payload));
  return h.s + payload;
}

// One chunk at the origin: palette of `entries` empty entries, then runs.
Bytes OneChunk(int entries) {
  Bytes b;
  // In order: no definitions, one chunk, its three coordinates and the palette size. Each palette
  // entry is a definition index, a rotation byte and a tint. The caller appends the runs as pairs
  // of palette index and length, and the lengths must add up to 32768 cells.
  b.Var(0).Var(1).Var(0).Var(0).Var(0).Var(uint64_t(entries));
  for (int i = 0; i < entries; ++i) b.Var(0).U8(0).U32(0);
  return b;
}

class VoxelWorldFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "voxel_file_XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the real name
    // is known only afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    path = dir + "/world.sav";
    stock = world.AddStockDefinitions();
    Debug::SetConsole(false);  // the error lines are expected; captures still see them
  }
  void TearDown() override {
    Debug::SetConsole(true);
    // Removes whatever a test left behind, including renamed copies and the directories some tests
    // create in place of files.
    std::system(("rm -rf '" + dir + "'").c_str());
  }

  // A bit of everything: terrain, tints, rotations, a wide palette, odd kinds.
  void Populate(VoxelWorld& w) {
    StockVoxels s = w.AddStockDefinitions();
    GenerateTerrain(w, 64, 24, 48, 3);
    VoxelDefinition g;
    g.name = "Glass";
    g.colour = {0.7f, 0.8f, 0.9f, 0.4f};
    g.texture = 9;
    g.opaque = false;
    const VoxelDefinition* glass = w.AddDefinition(g);
    VoxelDefinition m;
    m.name = "Marker";
    m.hasContent = false;
    const VoxelDefinition* marker = w.AddDefinition(m);
    // The tint holds the low byte of i in red and the rest in blue, so all 300 differ. The block
    // crosses chunk borders at x = -32 and y = 32. Its largest part has 12 by 13 cells, which is
    // 156 tints and far more than the 16 entries a 4-bit index can tell apart.
    for (int i = 0; i < 300; ++i) w.SetVoxel({-40 + i % 20, 30 + i / 20, -70}, s.sand, Color32(uint8_t(i), 9, uint8_t(i >> 8), 200), i);
    w.SetVoxel({-100, -100, -100}, glass, Color32(1, 2, 3, 4), 2);
    w.SetVoxel({-101, -100, -100}, marker);
    w.SetVoxel({5000, 3, 0}, nullptr);
  }

  void ExpectSameCells(const VoxelWorld& a, const VoxelWorld& b) {
    size_t chunks = 0;
    a.ForEachChunk([&](const VoxelChunk& c) {
      // Chunks without any stored cell are left out of the count, and the last check then requires
      // that the loaded world has none of them.
      if (c.NonEmptyCount() == 0) return;
      ++chunks;
      const Vector3Int o = c.Origin();
      for (int cell = 0; cell < kChunkVolume; ++cell) {
        // A cell index holds x in the lowest five bits, then z, then y. Cell 1057 = 1024 + 32 + 1
        // is therefore (1, 1, 1) within its chunk.
        const Vector3Int p{o.x + (cell & 31), o.y + (cell >> 10), o.z + ((cell >> 5) & 31)};
        VoxelData x = a.GetCell(p), y = b.GetCell(p);
        ASSERT_EQ(x.IsEmpty(), y.IsEmpty()) << p.ToString();
        if (x.IsEmpty()) continue;
        // Names are compared because two worlds may give the same kind of voxel different ids.
        ASSERT_EQ(x.def->name, y.def->name) << p.ToString();
        ASSERT_EQ(x.tint, y.tint) << p.ToString();
        ASSERT_EQ(x.rotation, y.rotation) << p.ToString();
      }
    });
    EXPECT_EQ(b.ChunkCount(), chunks);
  }

  std::string dir, path;
  VoxelWorld world;
  StockVoxels stock;
};

TEST_F(VoxelWorldFileTest, RoundTrip) {
  Populate(world);
  // Starts with text so that the check below shows a successful save clearing it.
  std::string error = "stale";
  ASSERT_TRUE(world.SaveToFile(path, &error)) << error;
  EXPECT_EQ(error, "");
  // No temporary file may be left next to a finished save.
  EXPECT_FALSE(Exists(path + ".tmp"));

  // Another world with its own definitions first: ids differ, names match.
  VoxelWorld other;
  VoxelDefinition z;
  z.name = "Zeta";
  // This extra definition takes an id that the saved world gave to another kind. Loading has to
  // match by name, and would mix up the kinds if it trusted stored numbers.
  other.AddDefinition(z);
  other.SetVoxel({1, 1, 1}, nullptr);  // replaced by the load
  ASSERT_EQ(other.Load(path, &error), WorldLoadResult::Loaded) << error;
  EXPECT_EQ(error, "");
  ExpectSameCells(world, other);
  EXPECT_NE(other.FindDefinition("Glass")->id, world.FindDefinition("Glass")->id);
  const VoxelDefinition* glass = other.FindDefinition("Glass");
  EXPECT_FALSE(glass->opaque);
  EXPECT_EQ(glass->texture, 9);
  EXPECT_EQ(glass->colour, Color(0.7f, 0.8f, 0.9f, 0.4f));
  EXPECT_FALSE(other.FindDefinition("Marker")->hasContent);
  // Every loaded chunk waits for its first mesh.
  EXPECT_EQ(other.DirtyChunkCount(), other.ChunkCount());
  EXPECT_EQ(other.RemeshDirty(), int(other.ChunkCount()));

  // Saving the same world twice gives the same bytes; a reloaded world saves them too.
  const std::string first = ReadBytes(path);
  ASSERT_TRUE(world.SaveToFile(path, &error));
  EXPECT_EQ(ReadBytes(path), first);
  VoxelWorld same;
  same.AddStockDefinitions();
  ASSERT_TRUE(same.LoadFromFile(path, &error));
  ASSERT_TRUE(same.SaveToFile(path, &error));
  // Equal bytes after a reload mean that the output depends on the contents of the world and not
  // on how it was built up.
  EXPECT_EQ(ReadBytes(path), first);
}

TEST_F(VoxelWorldFileTest, MissingFileIsAFreshWorld) {
  // Gives the load something to remove: the world ends up empty even though there was no file to
  // read.
  world.SetVoxel({1, 2, 3}, stock.stone);
  std::string error = "stale";
  EXPECT_EQ(world.Load(path, &error), WorldLoadResult::Missing);
  EXPECT_EQ(error, "");
  EXPECT_EQ(world.ChunkCount(), 0u);
  // LoadFromFile returns false for a missing file as well as a bad one. The empty error text is
  // what tells them apart.
  EXPECT_FALSE(world.LoadFromFile(path, &error));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(Exists(path + ".corrupt"));
}

TEST_F(VoxelWorldFileTest, CorruptFilesAreKeptAside) {
  Populate(world);
  ASSERT_TRUE(world.SaveToFile(path, nullptr));
  const std::string good = ReadBytes(path);
  // The cuts and flips below use fixed offsets and the middle of the file, so the save must be
  // well longer than its header.
  ASSERT_GT(good.size(), 200u);
  auto flip = [&](size_t at) {
    std::string s = good;
    // XOR with a value other than zero changes the byte whatever it was.
    s[at] = char(s[at] ^ 0x5A);
    return s;
  };
  auto payload = [](Bytes b) { return WithHeader(b.s); };
  struct Case {
    const char* name;
    const char* reason;  // part of the error text
    std::string bytes;
  };
  // The first cases damage a real save and stop at the header, size or checksum. The hand-made
  // ones have a correct header and one bad field each. In the run that goes past the chunk, 32767
  // + 2 = 32769 is just one cell too many.
  const Case cases[] = {
      {"empty file", "truncated header", ""},
      {"cut in the magic", "truncated header", good.substr(0, 5)},
      {"cut in the header", "truncated header", good.substr(0, 19)},
      {"header only", "(truncated)", good.substr(0, 20)},
      {"cut in the payload", "(truncated)", good.substr(0, 21)},
      {"cut in half", "(truncated)", good.substr(0, good.size() / 2)},
      {"last byte missing", "(truncated)", good.substr(0, good.size() - 1)},
      {"extra byte", "trailing data", good + "x"},
      {"flipped payload byte", "checksum mismatch", flip(good.size() / 2)},
      {"flipped checksum", "checksum mismatch", flip(17)},
      {"wrong magic", "not a voxel world save", flip(0)},
      {"wrong version", "unsupported version 2", WithHeader(good.substr(20), 2)},
      {"palette index out of range", "palette index out of range", payload(OneChunk(1).Var(1).Var(32768))},
      {"run past the chunk", "run length out of range", payload(OneChunk(2).Var(0).Var(32767).Var(1).Var(2))},
      {"runs short of the chunk", "unexpected end of data", payload(OneChunk(1).Var(0).Var(100))},
      {"definition index out of range", "definition index out of range", payload(Bytes().Var(0).Var(1).Var(0).Var(0).Var(0).Var(1).Var(3).U8(0).U32(0).Var(0).Var(32768))},
      {"bad rotation", "texture rotation 9", payload(Bytes().Var(0).Var(1).Var(0).Var(0).Var(0).Var(1).Var(0).U8(9).U32(0).Var(0).Var(32768))},
      {"absurd definition count", "definition count out of range", payload(Bytes().Var(1u << 30))},
      {"absurd chunk count", "chunk count out of range", payload(Bytes().Var(0).Var(1ull << 40))},
      {"empty palette", "empty palette", payload(OneChunk(0).Var(0).Var(32768))},
      {"absurd palette size", "palette size out of range", payload(Bytes().Var(0).Var(1).Var(0).Var(0).Var(0).Var(40000))},
      {"duplicate chunk", "twice", payload([] {
         // Both chunks are valid by themselves, each a single run of 32768 empty cells. Only their
         // equal coordinates are wrong.
         Bytes b;
         b.Var(0).Var(2);
         for (int i = 0; i < 2; ++i) b.Var(0).Var(0).Var(0).Var(1).Var(0).U8(0).U32(0).Var(0).Var(32768);
         return b;
       }())},
      {"trailing payload", "trailing data", payload(Bytes().Var(0).Var(0).U8(7))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path, c.bytes);
    VoxelWorld w;
    // A voxel from before the load, to show that a failed load also drops the old contents.
    w.SetVoxel({4, 4, 4}, nullptr);
    std::string error;
    LogCapture log;
    EXPECT_EQ(w.Load(path, &error), WorldLoadResult::Corrupt);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // One failure gives exactly one log line, with the same text the caller receives.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, error);
    EXPECT_EQ(w.ChunkCount(), 0u);
    EXPECT_FALSE(w.HasVoxel({4, 4, 4}));
    // The bad bytes are kept, under a name that did not exist before.
    EXPECT_FALSE(Exists(path));
    // The copy must match byte for byte. It is removed afterwards to free the name, since the next
    // case would otherwise be stored under a numbered one.
    EXPECT_EQ(ReadBytes(path + ".corrupt"), c.bytes);
    ::unlink((path + ".corrupt").c_str());
  }
}

TEST_F(VoxelWorldFileTest, DamageBehindAValidChecksumIsCaught) {
  // A small world, then damaged payloads re-signed so that the parser itself
  // has to cope: each one loads or is reported, and never crashes.
  for (int i = 0; i < 40; ++i) world.SetVoxel({i % 7 - 3, i / 7, -i}, stock.grass, Color32(uint8_t(i), 1, 2, 255), i);
  world.SetVoxel({40, 40, 40}, stock.sand);
  ASSERT_TRUE(world.SaveToFile(path, nullptr));
  // Drops the 20-byte header. WithHeader makes a new one after each round of damage.
  const std::string payload = ReadBytes(path).substr(20);
  std::mt19937 rng(3);
  int loaded = 0, corrupt = 0;
  for (int i = 0; i < 300; ++i) {
    std::string damaged = payload;
    const int edits = 1 + int(rng() % 3);
    for (int e = 0; e < edits; ++e) {
      const size_t at = rng() % damaged.size();
      switch (rng() % 3) {
        case 0: damaged[at] = char(rng()); break;
        // Up to four bytes go, which shifts all later fields. Near the end, erase removes only
        // what is there.
        case 1: damaged.erase(at, 1 + rng() % 4); break;
        default: damaged.insert(at, 1, char(rng())); break;
      }
      // The next edit takes a remainder by the size, which must not be zero.
      if (damaged.empty()) damaged = "x";
    }
    WriteBytes(path, WithHeader(damaged));
    VoxelWorld w;
    std::string error;
    LogCapture log;
    const WorldLoadResult r = w.Load(path, &error);
    // The file exists and can be read, so the other two results would be wrong here.
    ASSERT_TRUE(r == WorldLoadResult::Loaded || r == WorldLoadResult::Corrupt) << i;
    if (r == WorldLoadResult::Corrupt) {
      ++corrupt;
      EXPECT_EQ(w.ChunkCount(), 0u);
      EXPECT_NE(error, "");
      ::unlink((path + ".corrupt").c_str());
    } else {
      ++loaded;  // a tint or a coordinate changed into another valid one
    }
  }
  // At least half of the damaged payloads must be noticed, so a parser that accepts nearly
  // anything fails here.
  EXPECT_GT(corrupt, 150);
}

TEST_F(VoxelWorldFileTest, EarlierCorruptCopiesAreNeverOverwritten) {
  const std::string bad[] = {"first bad", "second bad", "third bad"};
  for (const std::string& b : bad) {
    WriteBytes(path, b);
    std::string error;
    LogCapture log;
    EXPECT_FALSE(world.LoadFromFile(path, &error));
    EXPECT_NE(error.find("corrupt"), std::string::npos) << error;
  }
  // The first copy takes the plain name and later ones take the next free number, so the oldest
  // evidence stays where it was.
  EXPECT_EQ(ReadBytes(path + ".corrupt"), bad[0]);
  EXPECT_EQ(ReadBytes(path + ".corrupt-1"), bad[1]);
  EXPECT_EQ(ReadBytes(path + ".corrupt-2"), bad[2]);
  // And the game goes on: a new save loads.
  world.SetVoxel({1, 1, 1}, stock.wood);
  ASSERT_TRUE(world.SaveToFile(path, nullptr));
  VoxelWorld again;
  ASSERT_TRUE(again.LoadFromFile(path, nullptr));
  EXPECT_EQ(again.GetCell({1, 1, 1}).def->name, "Wood");
}

TEST_F(VoxelWorldFileTest, FailedSaveKeepsThePreviousOne) {
  world.SetVoxel({1, 1, 1}, stock.wood);
  ASSERT_TRUE(world.SaveToFile(path, nullptr));
  const std::string saved = ReadBytes(path);
  // The world now differs from the file, so a save that wrongly got through would change the bytes
  // compared below.
  world.SetVoxel({2, 1, 1}, stock.wood);
  // A directory under the temporary name blocks the first step of a save, before the old file is
  // touched.
  ASSERT_EQ(::mkdir((path + ".tmp").c_str(), 0755), 0);  // the temp file cannot be made
  std::string error;
  {
    LogCapture log;
    EXPECT_FALSE(world.SaveToFile(path, &error));
    EXPECT_TRUE(log.Contains(error));
  }
  EXPECT_NE(error, "");
  EXPECT_EQ(ReadBytes(path), saved);

  LogCapture log;
  // The parent directory does not exist, and saving reports this instead of creating it.
  EXPECT_FALSE(world.SaveToFile(dir + "/no/such/dir/world.sav", &error));
  EXPECT_NE(error, "");
}

TEST_F(VoxelWorldFileTest, UnreadableSaveIsLeftAlone) {
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);  // a directory where the save should be
  std::string error;
  LogCapture log;
  // A failed read says nothing about the contents, so the entry keeps its name and is not treated
  // as corrupt.
  EXPECT_EQ(world.Load(path, &error), WorldLoadResult::ReadError);
  EXPECT_NE(error, "");
  EXPECT_TRUE(Exists(path));
  EXPECT_FALSE(Exists(path + ".corrupt"));
}

TEST_F(VoxelWorldFileTest, DeleteSavedFile) {
  world.SetVoxel({1, 1, 1}, stock.wood);
  ASSERT_TRUE(world.SaveToFile(path, nullptr));
  EXPECT_TRUE(VoxelWorld::DeleteSavedFile(path));
  EXPECT_FALSE(Exists(path));
  // Returns true only if there was a file to delete, so the second call gives false.
  EXPECT_FALSE(VoxelWorld::DeleteSavedFile(path));
  EXPECT_EQ(world.Load(path, nullptr), WorldLoadResult::Missing);
}

}  // namespace
}  // namespace vb
