// Saving and loading the voxel world.
//
// File layout (little endian):
//   header   8 bytes magic "VBVOXELS", u32 version (1), u32 payload size,
//            u32 CRC-32 of the payload
//   payload  varint definition count, then per definition (ids 1..n in order):
//              varint name length, name bytes, 4 x f32 colour, zigzag varint
//              texture, u8 flags (1 opaque, 2 has content)
//            varint chunk count, then per chunk:
//              3 x zigzag varint chunk coordinate, varint palette size, per
//              entry: varint definition (0 empty, else 1..n), u8 rotation, u32
//              tint (r | g << 8 | b << 16 | a << 24); then runs of
//              (varint entry, varint length) covering the 32768 cells in
//              cell-index order
// Definitions are matched by name on load, so ids may differ between runs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "platform/engine/log.h"
#include "platform/voxel/voxel_world.h"
#ifdef __EMSCRIPTEN__
#include "platform/storage/persistent_data_web.h"
#endif

namespace vb {
namespace {

// Turns the world's definitions and chunks into one checksummed binary file and back. Saving
// gathers the payload in a Writer, puts a header with its size and CRC in front, and replaces the
// old file through a temporary one. Loading runs the other way in stages: read the bytes, check
// the header, parse the payload into plain File structs, and only then add definitions and write
// cells. A file that fails a check therefore never leaves half of its content in the world. Save
// and parse mirror each other field by field, so a change to one needs the same change in the
// other.
constexpr char kMagic[8] = {'V', 'B', 'V', 'O', 'X', 'E', 'L', 'S'};
// Load accepts exactly this number. Raising it makes existing saves count as corrupt, so they are
// moved aside, unless Load learns to read the older layout.
constexpr uint32_t kVersion = 1;
// 8 bytes of magic plus three u32 fields: 8 + 3 * 4 = 20.
constexpr size_t kHeaderSize = 20;
constexpr uint64_t kMaxPayload = 1ull << 31;
constexpr size_t kMaxNameLength = 1024;
constexpr int kMaxChunkCoordinate = VoxelWorld::kMaxCoordinate >> kChunkShift;

// Entry i is the CRC state left after shifting byte value i through eight single-bit steps, which
// lets Crc32 take a whole byte per lookup. The table is computed at compile time.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// Starting from all ones makes leading zero bytes count, and the final inversion completes the
// usual CRC-32. No data at all gives 0.
uint32_t Crc32(const uint8_t* data, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = kCrcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

class Writer {
 public:
  void U8(uint8_t v) { buf_.push_back(static_cast<char>(v)); }
  // Shifting out the low byte first fixes the file's byte order whatever the machine's own is.
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  // Seven bits per byte, lowest first, with the top bit set on each byte but the last. 300 becomes
  // 0xAC 0x02: the low seven bits, 44, with the marker, then 300 >> 7 = 2.
  void Var(uint64_t v) {
    while (v >= 0x80) {
      U8(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    U8(static_cast<uint8_t>(v));
  }
  // Zigzag keeps small negative numbers short: 0, -1, 1, -2 become 0, 1, 2, 3. Without it -1 would
  // take ten bytes.
  void SVar(int64_t v) { Var((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
  // Stores the bit pattern, so a colour comes back exactly as it was.
  void F32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    U32(u);
  }
  // Adds no length of its own; the caller writes one first where the reader needs it.
  void Bytes(const std::string& s) { buf_ += s; }
  std::string& Buffer() { return buf_; }

 private:
  std::string buf_;
};

// Reads bounded values; the first failure sticks and names what was bad.
class Reader {
 public:
  // Keeps pointers into the caller's bytes, which must outlive the reader.
  Reader(const uint8_t* p, size_t n) : p_(p), end_(p + n) {}
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  size_t Remaining() const { return static_cast<size_t>(end_ - p_); }
  // Jumping to the end makes later byte reads yield 0 instead of stray data, so callers can read
  // several fields in a row and test ok() once. Loops over file counts still have to test ok() to
  // stop early.
  void Fail(const std::string& what) {
    if (error_.empty()) error_ = what;
    p_ = end_;
  }
  uint8_t U8() {
    if (p_ >= end_) {
      Fail("unexpected end of data");
      return 0;
    }
    return *p_++;
  }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(U8()) << (8 * i);
    return v;
  }
  // Ten bytes at most (shifts 0 to 63); a tenth byte that still has its top bit set is refused.
  // After a failure U8 gives 0, which ends the loop at once. 0xAC 0x02 reads as 44 | 2 << 7 = 300.
  uint64_t Var() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = U8();
      v |= uint64_t(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    Fail("bad number");
    return 0;
  }
  // A varint that must not exceed max.
  uint64_t Count(uint64_t max, const char* what) {
    uint64_t v = Var();
    if (ok() && v > max) Fail(std::string(what) + " out of range (" + std::to_string(v) + ")");
    return ok() ? v : 0;
  }
  // Undoes Writer::SVar: 3 becomes 1 ^ -1 = -2, and 2 becomes 1 ^ 0 = 1.
  int64_t SVar() {
    uint64_t u = Var();
    return static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
  }
  float F32() {
    uint32_t u = U32();
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  // The length is compared with what is left before the string is made, so a bad length neither
  // reads past the end nor allocates for it.
  std::string Text(size_t n) {
    if (Remaining() < n) {
      Fail("unexpected end of data");
      return {};
    }
    std::string s(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return s;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
  std::string error_;
};

struct FileEntry {
  uint32_t definition = 0;  // file index, 0 empty
  uint8_t rotation = 0;
  Color32 tint;
};

struct FileChunk {
  Vector3Int coord;
  std::vector<FileEntry> palette;
  std::vector<std::pair<uint32_t, uint32_t>> runs;  // entry, length
};

// The parsed save, still in file indices and independent of any world. Load maps the indices to
// definitions by name.
struct FileWorld {
  std::vector<VoxelDefinition> definitions;  // file index i + 1
  std::vector<FileChunk> chunks;
};

// Fills *out as it goes, so its content is usable only when this returns true. *why is written
// only on failure, and Load relies on it staying empty otherwise.
bool ParsePayload(const uint8_t* data, size_t size, FileWorld* out, std::string* why) {
  Reader r(data, size);
  const size_t defCount = r.Count(0xFFFF, "definition count");
  // Load matches definitions by name, so two with the same name could not be told apart.
  std::unordered_set<std::string> names;
  for (size_t i = 0; i < defCount && r.ok(); ++i) {
    VoxelDefinition d;
    const size_t len = r.Count(kMaxNameLength, "name length");
    d.name = r.Text(len);
    d.colour.r = r.F32();
    d.colour.g = r.F32();
    d.colour.b = r.F32();
    d.colour.a = r.F32();
    d.texture = static_cast<int>(r.SVar());
    const uint8_t flags = r.U8();
    d.opaque = flags & 1;
    d.hasContent = flags & 2;
    if (!r.ok()) break;
    if (d.name.empty()) r.Fail("definition without a name");
    if (!names.insert(d.name).second) r.Fail("definition \"" + d.name + "\" twice");
    out->definitions.push_back(std::move(d));
  }
  // Every chunk takes at least 6 bytes, which bounds the count.
  const size_t chunkCount = r.Count(r.Remaining() / 6, "chunk count");
  // A repeated coordinate would make Load write two chunks' cells into the same VoxelChunk.
  std::unordered_set<Vector3Int, Vector3IntHash> seen;
  for (size_t i = 0; i < chunkCount && r.ok(); ++i) {
    FileChunk c;
    int64_t xyz[3];
    for (int64_t& v : xyz) {
      v = r.SVar();
      if (r.ok() && (v <= -kMaxChunkCoordinate || v >= kMaxChunkCoordinate)) r.Fail("chunk coordinate out of range");
    }
    c.coord = {static_cast<int>(xyz[0]), static_cast<int>(xyz[1]), static_cast<int>(xyz[2])};
    if (r.ok() && !seen.insert(c.coord).second) r.Fail("chunk " + c.coord.ToString() + " twice");
    // A save numbers only entries that some cell uses, so there can be no more of them than cells.
    const size_t paletteSize = r.Count(kChunkVolume, "palette size");
    // Failing here also keeps the run loop below from starting, where paletteSize - 1 would wrap
    // around.
    if (r.ok() && paletteSize == 0) r.Fail("empty palette");
    for (size_t k = 0; k < paletteSize && r.ok(); ++k) {
      FileEntry e;
      e.definition = static_cast<uint32_t>(r.Count(defCount, "definition index"));
      e.rotation = r.U8();
      const uint32_t t = r.U32();
      e.tint = Color32(uint8_t(t), uint8_t(t >> 8), uint8_t(t >> 16), uint8_t(t >> 24));
      if (r.ok() && e.rotation > 3) r.Fail("texture rotation " + std::to_string(e.rotation));
      c.palette.push_back(e);
    }
    uint32_t covered = 0;
    while (covered < uint32_t(kChunkVolume) && r.ok()) {
      const uint32_t entry = static_cast<uint32_t>(r.Count(paletteSize - 1, "palette index"));
      // The limit is the number of cells still open: with 32000 covered, a run may be at most 768
      // long. The runs of an accepted chunk thus end exactly at 32768, and Load can write them
      // without checking bounds.
      const uint32_t length = static_cast<uint32_t>(r.Count(kChunkVolume - covered, "run length"));
      // With empty runs refused, each accepted run advances, so a chunk has at most 32768 of them.
      if (r.ok() && length == 0) r.Fail("empty run");
      covered += length;
      c.runs.emplace_back(entry, length);
    }
    out->chunks.push_back(std::move(c));
  }
  if (r.ok() && r.Remaining() != 0) r.Fail("trailing data");
  if (!r.ok()) *why = r.error();
  return r.ok();
}

// On failure *err holds the errno value, which Load needs to tell a missing file from an
// unreadable one.
bool ReadWholeFile(const std::string& path, std::string* data, int* err) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *err = errno;
    return false;
  }
  data->clear();
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      // A signal interrupted the read before any data came; this is not an error.
      if (errno == EINTR) continue;
      *err = errno;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    data->append(buf, static_cast<size_t>(n));
    if (data->size() > kHeaderSize + kMaxPayload) break;  // absurd, caught by the size check
  }
  ::close(fd);
  return true;
}

// A function-local static, built on first use and shared by all worlds in the process. While it is
// empty, Load uses ReadWholeFile.
VoxelWorld::FileReader& InjectedReader() {
  static VoxelWorld::FileReader reader;
  return reader;
}

// write() may take fewer bytes than asked, so it is repeated for the rest. On false, errno still
// holds the reason for the caller.
bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link also counts as a taken name.
  return ::lstat(path.c_str(), &st) == 0;
}

// Moves a bad save out of the way without replacing an earlier one.
std::string MoveAside(const std::string& path) {
  // Tries .corrupt, then .corrupt-1 up to .corrupt-9999. An empty result means the save could not
  // be moved.
  for (int n = 0; n < 10000; ++n) {
    std::string aside = path + (n == 0 ? ".corrupt" : ".corrupt-" + std::to_string(n));
    if (Exists(aside)) continue;
    // link() refuses to replace, so two callers cannot pick the same name.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      ::unlink(path.c_str());
      return aside;
    }
    // The name was taken between the check above and link(); try the next one.
    if (errno == EEXIST) continue;
    if (::rename(path.c_str(), aside.c_str()) == 0) return aside;  // no hard links here
    return {};
  }
  return {};
}

void Report(std::string* error, const std::string& text) {
  Debug::LogError(text);
  if (error) *error = text;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

bool VoxelWorld::SaveToFile(const std::string& path, std::string* error) const {
  if (error) error->clear();
  Writer w;
  // Definitions in id order: file index == id.
  w.Var(definitions_.size() - 1);
  for (size_t id = 1; id < definitions_.size(); ++id) {
    const VoxelDefinition& d = definitions_[id];
    w.Var(d.name.size());
    w.Bytes(d.name);
    w.F32(d.colour.r);
    w.F32(d.colour.g);
    w.F32(d.colour.b);
    w.F32(d.colour.a);
    w.SVar(d.texture);
    w.U8(static_cast<uint8_t>((d.opaque ? 1 : 0) | (d.hasContent ? 2 : 0)));
  }

  std::vector<const VoxelChunk*> chunks;
  for (const auto& [coord, chunk] : chunks_) {
    // Chunks without voxels are left out, and so do not exist after a load.
    if (chunk->NonEmptyCount() > 0) chunks.push_back(chunk.get());
  }
  // The hash map's order is arbitrary; sorting by y, then z, then x makes the file's chunk order
  // depend only on the coordinates.
  std::sort(chunks.begin(), chunks.end(), [](const VoxelChunk* a, const VoxelChunk* b) {
    Vector3Int p = a->Coord(), q = b->Coord();
    return p.y != q.y ? p.y < q.y : (p.z != q.z ? p.z < q.z : p.x < q.x);
  });
  w.Var(chunks.size());
  std::vector<uint32_t> local;
  std::vector<uint32_t> used;
  std::vector<std::pair<uint32_t, uint32_t>> runs;
  for (const VoxelChunk* c : chunks) {
    w.SVar(c->Coord().x);
    w.SVar(c->Coord().y);
    w.SVar(c->Coord().z);
    // Only live entries go out, numbered in order of first use.
    local.assign(c->PaletteSize(), UINT32_MAX);
    used.clear();
    runs.clear();
    for (int cell = 0; cell < kChunkVolume; ++cell) {
      uint32_t e = c->EntryIndex(cell);
      // Cells with entries 5, 5, 0, 5 give used = {5, 0} and runs (0,2) (1,1) (0,1). Empty cells
      // pass through here like the others, since the runs must cover the whole chunk.
      if (local[e] == UINT32_MAX) {
        local[e] = static_cast<uint32_t>(used.size());
        used.push_back(e);
      }
      if (!runs.empty() && runs.back().first == local[e]) {
        ++runs.back().second;
      } else {
        runs.emplace_back(local[e], 1);
      }
    }
    w.Var(used.size());
    for (uint32_t e : used) {
      const PaletteEntry& p = c->Entry(e);
      w.Var(p.definition);
      w.U8(p.rotation);
      w.U32(p.tint.Packed());
    }
    for (auto [entry, length] : runs) {
      w.Var(entry);
      w.Var(length);
    }
  }

  const std::string& payload = w.Buffer();
  // The header goes into a second buffer because it needs the size and CRC of the finished
  // payload.
  Writer file;
  file.Bytes(std::string(kMagic, sizeof kMagic));
  file.U32(kVersion);
  file.U32(static_cast<uint32_t>(payload.size()));
  file.U32(Crc32(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()));
  file.Bytes(payload);

  // Temp file, flushed to disk, then renamed over the old save: a crash at any
  // point leaves either the old or the new save whole.
  const std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Report(error, "Cannot save the voxel world to " + Quoted(path) + ": " + std::strerror(errno));
    return false;
  }
  bool ok = WriteAll(fd, file.Buffer());
  // Taken at once, before another call can overwrite errno; it matters only when ok is false.
  int err = errno;
  // The data must reach the disk before the rename, or a crash could leave the save's name on a
  // file with missing content.
  if (ok && ::fsync(fd) != 0) ok = false, err = errno;
  // The descriptor is closed even after an earlier failure, but then the first error is the one
  // kept for the message.
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    ::unlink(tmp.c_str());
    Report(error, "Cannot save the voxel world to " + Quoted(path) + ": " + std::strerror(err));
    return false;
  }
  // Make the rename itself durable.
  std::string dir = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
  // "world.sav" gives ".", "/world.sav" gives "/", and "saves/world.sav" has already given
  // "saves".
  if (dir.empty()) dir = path.find('/') == 0 ? "/" : ".";
  // The new save is already in place, so failing to open or flush the folder does not turn the
  // result into an error.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
#ifdef __EMSCRIPTEN__
  // In the browser the folder outlives the tab only once written back to IndexedDB.
  web::SyncPersistentData();
#endif
  return true;
}

bool VoxelWorld::LoadFromFile(const std::string& path, std::string* error) {
  return Load(path, error) == WorldLoadResult::Loaded;
}

WorldLoadResult VoxelWorld::Load(const std::string& path, std::string* error) {
  if (error) error->clear();
  // Clearing comes before reading, so whichever way the load fails, the world holds no chunks
  // afterwards.
  Clear();
  std::string data;
  int err = 0;
  // Both branches are true on failure and leave the errno value in err.
  if (InjectedReader() ? (err = InjectedReader()(path, &data)) != 0 : !ReadWholeFile(path, &data, &err)) {
    if (err == ENOENT) return WorldLoadResult::Missing;
    Report(error, "Cannot read the voxel world save " + Quoted(path) + ": " + std::strerror(err) +
                      "; starting a fresh world");
    return WorldLoadResult::ReadError;
  }

  std::string why;
  FileWorld file;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.data());
  if (data.size() < kHeaderSize) {
    why = "truncated header";
  } else if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
    why = "not a voxel world save";
  } else {
    Reader h(bytes + sizeof kMagic, kHeaderSize - sizeof kMagic);
    const uint32_t version = h.U32();
    const uint32_t size = h.U32();
    const uint32_t crc = h.U32();
    // Version comes first, since the other fields mean what they do here only in this layout. The
    // size is checked before the CRC so that the CRC covers only bytes that were read.
    if (version != kVersion) {
      why = "unsupported version " + std::to_string(version);
    } else if (size != data.size() - kHeaderSize) {
      why = size > data.size() - kHeaderSize ? "truncated" : "trailing data";
    } else if (Crc32(bytes + kHeaderSize, size) != crc) {
      why = "checksum mismatch";
    } else {
      ParsePayload(bytes + kHeaderSize, size, &file, &why);
    }
  }
  if (!why.empty()) {
    const std::string aside = MoveAside(path);
    Report(error, "Voxel world save " + Quoted(path) + " is corrupt (" + why + "); " +
                      (aside.empty() ? std::string("could not move it aside") : "kept as " + Quoted(aside)) +
                      ", starting a fresh world");
    return WorldLoadResult::Corrupt;
  }

  // Our own definitions win over the file's for the same name.
  std::vector<const VoxelDefinition*> defs(file.definitions.size() + 1, nullptr);
  for (size_t i = 0; i < file.definitions.size(); ++i) {
    const VoxelDefinition* d = FindDefinition(file.definitions[i].name);
    if (!d) d = AddDefinition(file.definitions[i]);
    // AddDefinition gives nullptr when the table is full; such voxels then load as the default
    // voxel.
    defs[i + 1] = d ? d : defaultVoxel_;
  }
  std::vector<Voxel> voxels;
  for (const FileChunk& fc : file.chunks) {
    voxels.clear();
    for (const FileEntry& e : fc.palette) {
      // Built once per palette entry rather than per cell; defs[0] is a null placeholder that is
      // never looked up.
      voxels.push_back(e.definition == 0 ? Voxel{} : MakeVoxel(defs[e.definition], e.tint, e.rotation));
    }
    VoxelChunk* chunk = GetOrCreateChunk(fc.coord);
    int cell = 0;
    for (auto [entry, length] : fc.runs) {
      const Voxel v = voxels[entry];
      // Empty runs need no writes, because Clear removed all chunks and the parser refused
      // duplicates, so this chunk starts empty. The cell position still moves on: runs (0,100)
      // (1,3) put entry 1 in cells 100 to 102.
      if (v.key != 0) {
        for (uint32_t i = 0; i < length; ++i) chunk->Write(cell + static_cast<int>(i), v.key, v.flags);
      }
      cell += static_cast<int>(length);
    }
    // Chunk::Write is called directly, without WriteCell's dirty marking, so the chunk is marked
    // here. Neighbours need no marking of their own, as each loaded chunk gets its turn. Not
    // urgent: meshing follows RemeshDirty's budget.
    MarkDirty(chunk, false);
  }
  return WorldLoadResult::Loaded;
}

void VoxelWorld::SetFileReader(FileReader reader) { InjectedReader() = std::move(reader); }

bool VoxelWorld::DeleteSavedFile(const std::string& path) {
  ::unlink((path + ".tmp").c_str());
  // Only the save itself decides the result; a leftover temporary file from an interrupted save is
  // removed without being reported.
  const bool removed = ::unlink(path.c_str()) == 0;
#ifdef __EMSCRIPTEN__
  // The removal too must be written back to IndexedDB, or the save would return with the next
  // visit.
  web::SyncPersistentData();
#endif
  return removed;
}

}  // namespace vb
