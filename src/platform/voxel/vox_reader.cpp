/*
 * Turns the bytes of a .vox file into a ModelDefinition, or into an error that says what stopped
 * it. LoadVoxFile reads the file and passes its bytes to ReadVox, which runs a fresh Parser over
 * them. Parse checks the header and walks the children of MAIN in file order, while Child hands
 * the known chunks to readers that fill the parser's fields. Build converts those fields only
 * after the whole walk has succeeded, so colours and voxels may arrive in either order. A failing
 * step stores its message with Fail, and the false it returns travels up to Run.
 */
#include "platform/voxel/vox_reader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace vb {

namespace {

// 0xAABBGGRR, indexed by colour index, as the format documents it.
constexpr uint32_t kDefaultPalette[256] = {
    0x00000000, 0xffffffff, 0xffccffff, 0xff99ffff, 0xff66ffff, 0xff33ffff, 0xff00ffff, 0xffffccff,
    0xffccccff, 0xff99ccff, 0xff66ccff, 0xff33ccff, 0xff00ccff, 0xffff99ff, 0xffcc99ff, 0xff9999ff,
    0xff6699ff, 0xff3399ff, 0xff0099ff, 0xffff66ff, 0xffcc66ff, 0xff9966ff, 0xff6666ff, 0xff3366ff,
    0xff0066ff, 0xffff33ff, 0xffcc33ff, 0xff9933ff, 0xff6633ff, 0xff3333ff, 0xff0033ff, 0xffff00ff,
    0xffcc00ff, 0xff9900ff, 0xff6600ff, 0xff3300ff, 0xff0000ff, 0xffffffcc, 0xffccffcc, 0xff99ffcc,
    0xff66ffcc, 0xff33ffcc, 0xff00ffcc, 0xffffcccc, 0xffcccccc, 0xff99cccc, 0xff66cccc, 0xff33cccc,
    0xff00cccc, 0xffff99cc, 0xffcc99cc, 0xff9999cc, 0xff6699cc, 0xff3399cc, 0xff0099cc, 0xffff66cc,
    0xffcc66cc, 0xff9966cc, 0xff6666cc, 0xff3366cc, 0xff0066cc, 0xffff33cc, 0xffcc33cc, 0xff9933cc,
    0xff6633cc, 0xff3333cc, 0xff0033cc, 0xffff00cc, 0xffcc00cc, 0xff9900cc, 0xff6600cc, 0xff3300cc,
    0xff0000cc, 0xffffff99, 0xffccff99, 0xff99ff99, 0xff66ff99, 0xff33ff99, 0xff00ff99, 0xffffcc99,
    0xffcccc99, 0xff99cc99, 0xff66cc99, 0xff33cc99, 0xff00cc99, 0xffff9999, 0xffcc9999, 0xff999999,
    0xff669999, 0xff339999, 0xff009999, 0xffff6699, 0xffcc6699, 0xff996699, 0xff666699, 0xff336699,
    0xff006699, 0xffff3399, 0xffcc3399, 0xff993399, 0xff663399, 0xff333399, 0xff003399, 0xffff0099,
    0xffcc0099, 0xff990099, 0xff660099, 0xff330099, 0xff000099, 0xffffff66, 0xffccff66, 0xff99ff66,
    0xff66ff66, 0xff33ff66, 0xff00ff66, 0xffffcc66, 0xffcccc66, 0xff99cc66, 0xff66cc66, 0xff33cc66,
    0xff00cc66, 0xffff9966, 0xffcc9966, 0xff999966, 0xff669966, 0xff339966, 0xff009966, 0xffff6666,
    0xffcc6666, 0xff996666, 0xff666666, 0xff336666, 0xff006666, 0xffff3366, 0xffcc3366, 0xff993366,
    0xff663366, 0xff333366, 0xff003366, 0xffff0066, 0xffcc0066, 0xff990066, 0xff660066, 0xff330066,
    0xff000066, 0xffffff33, 0xffccff33, 0xff99ff33, 0xff66ff33, 0xff33ff33, 0xff00ff33, 0xffffcc33,
    0xffcccc33, 0xff99cc33, 0xff66cc33, 0xff33cc33, 0xff00cc33, 0xffff9933, 0xffcc9933, 0xff999933,
    0xff669933, 0xff339933, 0xff009933, 0xffff6633, 0xffcc6633, 0xff996633, 0xff666633, 0xff336633,
    0xff006633, 0xffff3333, 0xffcc3333, 0xff993333, 0xff663333, 0xff333333, 0xff003333, 0xffff0033,
    0xffcc0033, 0xff990033, 0xff660033, 0xff330033, 0xff000033, 0xffffff00, 0xffccff00, 0xff99ff00,
    0xff66ff00, 0xff33ff00, 0xff00ff00, 0xffffcc00, 0xffcccc00, 0xff99cc00, 0xff66cc00, 0xff33cc00,
    0xff00cc00, 0xffff9900, 0xffcc9900, 0xff999900, 0xff669900, 0xff339900, 0xff009900, 0xffff6600,
    0xffcc6600, 0xff996600, 0xff666600, 0xff336600, 0xff006600, 0xffff3300, 0xffcc3300, 0xff993300,
    0xff663300, 0xff333300, 0xff003300, 0xffff0000, 0xffcc0000, 0xff990000, 0xff660000, 0xff330000,
    0xff0000ee, 0xff0000dd, 0xff0000bb, 0xff0000aa, 0xff000088, 0xff000077, 0xff000055, 0xff000044,
    0xff000022, 0xff000011, 0xff00ee00, 0xff00dd00, 0xff00bb00, 0xff00aa00, 0xff008800, 0xff007700,
    0xff005500, 0xff004400, 0xff002200, 0xff001100, 0xffee0000, 0xffdd0000, 0xffbb0000, 0xffaa0000,
    0xff880000, 0xff770000, 0xff550000, 0xff440000, 0xff220000, 0xff110000, 0xffeeeeee, 0xffdddddd,
    0xffbbbbbb, 0xffaaaaaa, 0xff888888, 0xff777777, 0xff555555, 0xff444444, 0xff222222, 0xff111111,
};

// Assembles the value low byte first, whatever the host's byte order or the alignment of at. There
// is no bounds check: callers first make sure that four bytes are there.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

int32_t I32(const std::vector<uint8_t>& b, size_t at) { return static_cast<int32_t>(U32(b, at)); }

// Packs four characters in the order U32 reads them, so a chunk id can be compared as one integer.
// The array size of 5 is four characters and the terminating zero.
constexpr uint32_t Id(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

// Printable ids as they are, anything else in hex, so errors stay readable.
std::string IdName(uint32_t id) {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    char c = static_cast<char>((id >> (8 * i)) & 0xff);
    if (c < 0x20 || c > 0x7e) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08x", id);
      return hex;
    }
    s += c;
  }
  return s;
}

std::string At(size_t pos) { return " at byte " + std::to_string(pos); }

// Offsets count from the start of the file, so they index the bytes directly and go into error
// messages unchanged.
struct Chunk {
  uint32_t id = 0;
  size_t start = 0;    // first byte of the header
  size_t content = 0;  // first byte of the content
  size_t contentSize = 0;
  size_t end = 0;      // one past the children
};

struct RawVoxel {
  uint8_t x, y, z, c;
};

// Good for one run, since no field is reset. It keeps a reference to the bytes, which have to
// outlive it.
class Parser {
 public:
  explicit Parser(const std::vector<uint8_t>& b) : b_(b) {}

  std::optional<ModelDefinition> Run(std::string* error) {
    if (!Parse()) {
      if (error) *error = error_;
      return std::nullopt;
    }
    return Build();
  }

 private:
  // Returns false every time, so a check can record its message and leave in one statement.
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // Reads the chunk header at pos; the chunk has to end by limit.
  // limit is either the end of the file or the end of the parent's children.
  bool ReadChunk(size_t pos, size_t limit, const char* parent, Chunk* c) {
    // Picks the wording: at the end of the file the data was cut short, otherwise a child claims
    // more than its parent holds.
    const bool fileEnd = limit == b_.size();
    // The subtraction is unsigned, so pos must not exceed limit; the loop in Parse ensures that by
    // running only while pos is below it.
    if (limit - pos < 12) {
      if (fileEnd) return Fail("truncated chunk header" + At(pos));
      return Fail(std::string("chunk header") + At(pos) + " runs past the end of its parent " +
                  parent + " (byte " + std::to_string(limit) + ")");
    }
    c->id = U32(b_, pos);
    c->start = pos;
    c->content = pos + 12;
    c->contentSize = U32(b_, pos + 4);
    // Summed in 64 bits, because two sizes near 4 GiB would wrap in 32 bits and could slip under
    // limit.
    uint64_t end = uint64_t(c->content) + c->contentSize + U32(b_, pos + 8);
    if (end > limit) {
      if (fileEnd)
        return Fail("truncated " + IdName(c->id) + " chunk" + At(pos) + ": it needs " +
                    std::to_string(end) + " bytes, the file has " + std::to_string(b_.size()));
      return Fail(IdName(c->id) + " chunk" + At(pos) + " ends at byte " + std::to_string(end) +
                  ", past the end of its parent " + parent + " (byte " + std::to_string(limit) +
                  ")");
    }
    // From here on the chunk's content lies inside the file, so its reader only has to check
    // contentSize before using U32.
    c->end = static_cast<size_t>(end);
    return true;
  }

  // Sets a minimum only; extra bytes after the expected content are accepted and skipped through
  // the chunk's end.
  bool NeedContent(const Chunk& c, size_t bytes) {
    if (c.contentSize >= bytes) return true;
    return Fail("truncated " + IdName(c.id) + " chunk" + At(c.start) + ": content is " +
                std::to_string(c.contentSize) + " bytes, needs " + std::to_string(bytes));
  }

  bool Parse() {
    if (b_.size() > kMaxVoxFileBytes)
      return Fail("file is " + std::to_string(b_.size()) + " bytes, over the 64 MiB limit");
    if (b_.size() < 4 || U32(b_, 0) != Id("VOX "))
      return Fail("not a .vox file: no 'VOX ' magic at byte 0");
    if (b_.size() < 8) return Fail("truncated header: no version" + At(4));
    int32_t version = I32(b_, 4);
    if (version != 150 && version != 200)
      return Fail("unsupported .vox version " + std::to_string(version) + At(4) +
                  " (150 and 200 are read)");
    Chunk main;
    if (!ReadMain(&main)) return false;
    // Children start after MAIN's own content. Each chunk is at least its 12-byte header long, so
    // pos grows on every pass and the loop ends.
    for (size_t pos = main.content + main.contentSize; pos < childrenEnd_;) {
      Chunk c;
      if (!ReadChunk(pos, childrenEnd_, "MAIN", &c)) return false;
      if (!Child(c)) return false;
      pos = c.end;
    }
    // Tested after the walk so that a chunk cut in the middle is reported by name first. This
    // message is left for a cut that falls exactly between two chunks.
    if (mainCut_)
      return Fail("truncated MAIN chunk at byte 8: its children end at byte " +
                  std::to_string(main.end) + ", the file has " + std::to_string(b_.size()));
    if (!haveModel_) {
      // A SIZE without voxels gets its own message, pointing at the last SIZE read.
      if (sizeAt_) return Fail("no XYZI chunk after the SIZE chunk" + At(*sizeAt_));
      return Fail("no XYZI chunk: the file holds no model");
    }
    return true;
  }

  // MAIN comes first. When the file is cut short its children are still
  // read up to the cut, so the error can name the chunk that was cut.
  bool ReadMain(Chunk* main) {
    if (b_.size() < 20) return Fail("truncated MAIN chunk header at byte 8");
    main->id = U32(b_, 8);
    if (main->id != Id("MAIN"))
      return Fail("expected the MAIN chunk at byte 8, found " + IdName(main->id));
    main->start = 8;
    main->content = 20;
    main->contentSize = U32(b_, 12);
    uint64_t end = 20 + uint64_t(main->contentSize) + U32(b_, 16);
    // Guarantees that the walk in Parse starts no later than childrenEnd_.
    if (20 + uint64_t(main->contentSize) > b_.size())
      return Fail("truncated MAIN chunk at byte 8: content of " +
                  std::to_string(main->contentSize) + " bytes runs past the end of the file");
    // With a file of 100 bytes and a MAIN that claims to end at 120, the children are walked up to
    // 100 and the mismatch is reported afterwards.
    mainCut_ = end > b_.size();
    main->end = static_cast<size_t>(end);
    childrenEnd_ = mainCut_ ? b_.size() : main->end;
    return true;
  }

  bool Child(const Chunk& c) {
    // PACK is checked for length only; its model count isn't used, because the first complete
    // model ends the search.
    if (c.id == Id("PACK")) return NeedContent(c, 4);
    if (c.id == Id("SIZE")) return Size(c);
    if (c.id == Id("XYZI")) return Voxels(c);
    if (c.id == Id("RGBA")) return Palette(c);
    return true;  // scene graph, materials, layers, notes: not ours
  }

  bool Size(const Chunk& c) {
    // Later models are skipped before any check, so a bad size in one of them doesn't reject the
    // file. Before the first XYZI, a second SIZE replaces the earlier one.
    if (haveModel_) return true;  // a later model of the pack
    if (!NeedContent(c, 12)) return false;
    int32_t x = I32(b_, c.content), y = I32(b_, c.content + 4), z = I32(b_, c.content + 8);
    // The values are read as signed, so a huge unsigned size turns negative and fails the lower
    // bound.
    auto ok = [](int32_t v) { return v >= 1 && v <= kMaxVoxAxis; };
    if (!ok(x) || !ok(y) || !ok(z))
      return Fail("SIZE chunk" + At(c.start) + ": model size " + std::to_string(x) + " x " +
                  std::to_string(y) + " x " + std::to_string(z) + " out of range (1..256 per axis)");
    sx_ = x;
    sy_ = y;
    sz_ = z;
    sizeAt_ = c.start;
    return true;
  }

  bool Voxels(const Chunk& c) {
    if (haveModel_) return true;
    if (!sizeAt_) return Fail("XYZI chunk" + At(c.start) + " comes before any SIZE chunk");
    if (!NeedContent(c, 4)) return false;
    uint32_t n = U32(b_, c.content);
    // Four bytes hold the count and each voxel takes four more: 24 bytes of content have room for
    // (24 - 4) / 4 = 5 voxels.
    size_t room = (c.contentSize - 4) / 4;
    // Comes before the reserve below, so a false count can't cause an allocation larger than the
    // chunk justifies.
    if (n > room)
      return Fail("truncated XYZI chunk" + At(c.start) + ": " + std::to_string(n) +
                  " voxels declared, room for " + std::to_string(room));
    if (n > kMaxVoxVoxels)
      return Fail("XYZI chunk" + At(c.start) + ": " + std::to_string(n) +
                  " voxels, over the limit of " + std::to_string(kMaxVoxVoxels));
    voxels_.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
      size_t p = c.content + 4 + size_t{i} * 4;
      RawVoxel v{b_[p], b_[p + 1], b_[p + 2], b_[p + 3]};
      // Valid coordinates run from 0 to size - 1. Build relies on this to keep voxelIndex inside
      // the grid.
      if (v.x >= sx_ || v.y >= sy_ || v.z >= sz_)
        return Fail("XYZI chunk" + At(c.start) + ": voxel " + std::to_string(i) + " at (" +
                    std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
                    ") lies outside the model size " + std::to_string(sx_) + " x " +
                    std::to_string(sy_) + " x " + std::to_string(sz_) + " (byte " +
                    std::to_string(p) + ")");
      if (v.c == 0)
        return Fail("XYZI chunk" + At(c.start) + ": voxel " + std::to_string(i) +
                    " has colour index 0, which means empty (byte " + std::to_string(p + 3) + ")");
      voxels_.push_back(v);
    }
    // Set only after all voxels passed; an XYZI with zero voxels also counts as a model.
    haveModel_ = true;
    return true;
  }

  bool Palette(const Chunk& c) {
    // The first RGBA chunk wins. It may stand before or after XYZI, since colours are looked up in
    // Build.
    if (havePalette_) return true;
    if (!NeedContent(c, 1024)) return false;
    // The chunk's entry i is colour index i + 1; its last entry has no index.
    for (int i = 0; i < 255; ++i) {
      size_t p = c.content + size_t(i) * 4;
      palette_[i + 1] = Color32(b_[p], b_[p + 1], b_[p + 2], b_[p + 3]);
    }
    havePalette_ = true;
    return true;
  }

  ModelDefinition Build() const {
    const std::array<Color32, 256>& pal = havePalette_ ? palette_ : DefaultVoxPalette();
    ModelDefinition m;
    m.sizeX = sx_;
    m.sizeY = sz_;  // vox z is up
    m.sizeZ = sy_;
    m.bits.reserve(voxels_.size());
    for (const RawVoxel& v : voxels_) {
      ModelBit bit;
      // model (x, y, z) = vox (x, z, y), XZY order
      bit.voxelIndex = v.x + v.y * m.sizeX + v.z * m.sizeX * m.sizeZ;
      bit.color = pal[v.c];
      m.bits.push_back(bit);
    }
    return m;
  }

  const std::vector<uint8_t>& b_;
  std::string error_;
  size_t childrenEnd_ = 0;
  bool mainCut_ = false;
  // Serves as the flag that a SIZE was read and as its position for errors.
  std::optional<size_t> sizeAt_;
  int sx_ = 0, sy_ = 0, sz_ = 0;
  bool haveModel_ = false;
  std::vector<RawVoxel> voxels_;
  bool havePalette_ = false;
  std::array<Color32, 256> palette_{};
};

}  // namespace

const std::array<Color32, 256>& DefaultVoxPalette() {
  // Converted once, on the first call, and shared afterwards, so the returned reference stays
  // valid.
  static const std::array<Color32, 256> table = [] {
    std::array<Color32, 256> t{};
    for (int i = 0; i < 256; ++i) {
      uint32_t v = kDefaultPalette[i];
      // Red sits in the lowest byte and alpha in the highest: 0x80402010 becomes r 0x10, g 0x20, b
      // 0x40, a 0x80.
      t[i] = Color32(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, v >> 24);
    }
    return t;
  }();
  return table;
}

// error may be null, and is left untouched on success.
std::optional<ModelDefinition> ReadVox(const std::vector<uint8_t>& bytes, std::string* error) {
  return Parser(bytes).Run(error);
}

std::optional<ModelDefinition> LoadVoxFile(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<ModelDefinition> {
    if (error) *error = path + ": " + why;
    return std::nullopt;
  };
  std::error_code ec;
  // The error_code overload reports a missing file through ec instead of throwing. Asking for the
  // size first also lets an oversized file be refused before memory is taken for it.
  uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return fail("cannot open: " + ec.message());
  if (size > kMaxVoxFileBytes)
    return fail("file is " + std::to_string(size) + " bytes, over the 64 MiB limit");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A file that shrank since the size was taken fails here. An empty one skips the read and is
  // refused by ReadVox for its missing magic.
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    return fail("cannot read");
  std::string why;
  auto model = ReadVox(bytes, &why);
  if (!model) return fail(why);
  model->name = std::filesystem::path(path).stem().string();
  return model;
}

}  // namespace vb
