/*
 * Checks WAV decoding against byte streams built by hand, so that the header fields can be set
 * freely, even to invalid values. Wav holds the fields, Bytes lays them out as a RIFF file, and
 * ReadWav turns that into a clip or an error text. Further tests compare the exact error for each
 * kind of damage, then feed truncated and randomly altered files to the reader. Accepted data must
 * come out as floats from -1 to 1.
 */
#include "platform/audio/wav_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/audio/wav_writer.h"

namespace vb {
namespace {

// Writes the low byte first, as WAV requires: 0x0102 becomes 02 01. Bits above the lower 16 are
// dropped by the casts, which Put32 does not rely on, as it masks or shifts each half.
void Put16(std::vector<uint8_t>& o, uint32_t v) {
  o.push_back(uint8_t(v));
  o.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
  Put16(o, v & 0xFFFF);
  Put16(o, v >> 16);
}
void Id(std::vector<uint8_t>& o, const char* id) {
  for (int i = 0; i < 4; ++i) o.push_back(uint8_t(id[i]));
}

// Describes a WAV file to build. The defaults give 16-bit mono PCM at 22050 Hz, so a test sets
// just the fields it is about. Nothing is validated, which lets the same type produce bad files.
struct Wav {
  uint16_t tag = 1, channels = 1, bits = 16;
  uint32_t rate = 22050;
  bool extensible = false;
  std::vector<uint8_t> samples;
  std::vector<uint8_t> extraChunk;  // put between fmt and data
  // A negative value means the real sample size is written. The 64-bit type lets 0xFFFFFFFF be
  // given as a size without turning negative.
  int64_t dataSizeOverride = -1;

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> fmt;
    uint16_t align = uint16_t(channels * bits / 8);
    Put16(fmt, extensible ? 0xFFFE : tag);
    Put16(fmt, channels);
    Put32(fmt, rate);
    Put32(fmt, rate * align);
    Put16(fmt, align);
    Put16(fmt, bits);
    if (extensible) {
      Put16(fmt, 22);
      Put16(fmt, bits);
      // The speaker mask: 3 is front left plus front right, 4 is front centre.
      Put32(fmt, channels == 2 ? 3 : 4);
      Put16(fmt, tag);  // sub-format GUID, first two bytes
      for (int i = 0; i < 14; ++i) fmt.push_back(0);
    }
    std::vector<uint8_t> o;
    Id(o, "RIFF");
    // The size is not known yet; the zero is overwritten once the other chunks are in place.
    Put32(o, 0);
    Id(o, "WAVE");
    Id(o, "fmt ");
    Put32(o, uint32_t(fmt.size()));
    o.insert(o.end(), fmt.begin(), fmt.end());
    o.insert(o.end(), extraChunk.begin(), extraChunk.end());
    Id(o, "data");
    Put32(o, dataSizeOverride >= 0 ? uint32_t(dataSizeOverride) : uint32_t(samples.size()));
    o.insert(o.end(), samples.begin(), samples.end());
    // The RIFF size leaves out its own field and the id before it, 8 bytes together. The copy
    // below uses the host's byte order, so it matches the format on little-endian machines.
    uint32_t riff = uint32_t(o.size() - 8);
    std::memcpy(o.data() + 4, &riff, 4);
    return o;
  }
};

Wav Make(uint16_t tag, uint16_t channels, uint16_t bits, std::vector<uint8_t> samples) {
  Wav w;
  w.tag = tag;
  w.channels = channels;
  w.bits = bits;
  w.samples = std::move(samples);
  return w;
}

std::vector<uint8_t> Floats(std::initializer_list<float> v) {
  std::vector<uint8_t> o;
  for (float f : v) {
    // Copying the bits through an integer lets Put32 fix the byte order and keeps a NaN intact.
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Put32(o, u);
  }
  return o;
}

TEST(WavReader, ReadsEverySampleFormat) {
  struct Case {
    const char* what;
    Wav wav;
    int channels, frames;
    std::vector<float> want;
  };
  // 8-bit samples are unsigned with 128 as the middle: 192 gives (192 - 128) / 128 = 0.5. The
  // wider integer formats are signed, so the bytes 00 80 in the next line are -32768 and give -1.
  Wav u8 = Make(1, 1, 8, {0, 128, 255, 192});
  Wav s16 = Make(1, 1, 16, {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40, 0x00, 0x00});
  Wav s24 = Make(1, 1, 24, {0, 0, 0x80, 0, 0, 0x40});
  Wav s32 = Make(1, 1, 32, {0, 0, 0, 0x80, 0, 0, 0, 0xC0});
  // The last two values test the limits: 2.0 is cut to 1.0 and NaN becomes 0.
  Wav f32 = Make(3, 1, 32, Floats({0.25f, -0.5f, 2.0f, std::nanf("")}));
  Wav stereo = Make(1, 2, 16, {0x00, 0x40, 0x00, 0xC0, 0, 0, 0, 0});
  Wav ext = f32;
  ext.extensible = true;
  Wav ext16 = stereo;
  ext16.extensible = true;
  Wav skips = s16;
  // The declared size is 3 but four bytes follow, because RIFF chunks start at even offsets. A
  // reader that skipped just 3 would miss the data chunk.
  skips.extraChunk = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};  // odd size, padded
  Wav streamed = s16;
  // A writer that streams cannot know the length and may leave this maximum. The reader has to use
  // what is there: 9 bytes hold four 2-byte frames and one spare byte.
  streamed.dataSizeOverride = 0xFFFFFFFF;
  streamed.samples.push_back(0x11);  // half a frame at the end is dropped
  Case cases[] = {
      {"8-bit", u8, 1, 4, {-1.0f, 0.0f, 127 / 128.0f, 0.5f}},
      {"16-bit", s16, 1, 4, {-1.0f, 32767 / 32768.0f, 0.5f, 0.0f}},
      {"24-bit", s24, 1, 2, {-1.0f, 0.5f}},
      {"32-bit", s32, 1, 2, {-1.0f, -0.5f}},
      {"float", f32, 1, 4, {0.25f, -0.5f, 1.0f, 0.0f}},
      {"stereo", stereo, 2, 2, {0.5f, -0.5f, 0, 0}},
      {"extensible float", ext, 1, 4, {0.25f, -0.5f, 1.0f, 0.0f}},
      {"extensible stereo", ext16, 2, 2, {0.5f, -0.5f, 0, 0}},
      {"other chunks", skips, 1, 4, {-1.0f, 32767 / 32768.0f, 0.5f, 0.0f}},
      {"streamed size", streamed, 1, 4, {-1.0f, 32767 / 32768.0f, 0.5f, 0.0f}},
  };
  for (auto& c : cases) {
    std::string error;
    auto clip = ReadWav(c.wav.Bytes(), "T", error);
    ASSERT_TRUE(clip) << c.what << ": " << error;
    EXPECT_EQ(clip->channels(), c.channels) << c.what;
    EXPECT_EQ(clip->samples(), c.frames) << c.what;
    EXPECT_EQ(clip->frequency(), 22050) << c.what;
    EXPECT_EQ(clip->data(), c.want) << c.what;
  }
}

TEST(WavReader, BadFilesSayWhy) {
  Wav good = Make(1, 1, 16, {0, 0, 0, 0});
  auto bytes = [](Wav w) { return w.Bytes(); };
  Wav threeCh = good;
  threeCh.channels = 3;
  // Six bytes make one whole frame of three 16-bit channels, so the channel count is the fault
  // reported and not missing samples.
  threeCh.samples.resize(6);
  Wav zeroRate = good;
  zeroRate.rate = 0;
  Wav fastRate = good;
  fastRate.rate = 400000;
  Wav adpcm = good;
  adpcm.tag = 2;
  Wav bits12 = good;
  bits12.bits = 12;
  Wav float64 = good;
  float64.tag = 3;
  float64.bits = 64;
  Wav empty = good;
  empty.samples.clear();
  Wav oneByte = good;
  oneByte.samples = {1};
  std::vector<uint8_t> noData = bytes(good);
  noData.resize(noData.size() - 12);  // drops "data", its size and samples
  std::vector<uint8_t> badAlign = bytes(good);
  // Offset 32 is the low byte of the block size, which should be 1 channel * 16 bits / 8 = 2.
  badAlign[32] = 3;
  std::vector<uint8_t> shortFmt = bytes(good);
  // Offset 16 starts the fmt chunk's size. Lowering it from 16 to 8 leaves too little for the
  // fields; setting its top byte, at offset 19, makes the chunk run past the end. Both errors name
  // byte 12, where the chunk's id begins.
  shortFmt[16] = 8;
  std::vector<uint8_t> hugeFmt = bytes(good);
  hugeFmt[19] = 0x7F;
  std::vector<uint8_t> noFmt = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 2, 0, 0, 0, 1, 2};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string error;
  } cases[] = {
      {"empty", {}, "not a RIFF WAVE file"},
      {"not RIFF", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF WAVE file"},
      {"three channels", bytes(threeCh), "3 channels (mono and stereo are read)"},
      {"zero rate", bytes(zeroRate), "sample rate 0 out of range"},
      {"fast rate", bytes(fastRate), "sample rate 400000 out of range"},
      {"ADPCM", bytes(adpcm), "unsupported sample format 2 with 16 bits"},
      {"12 bits", bytes(bits12), "unsupported sample format 1 with 12 bits"},
      {"float64", bytes(float64), "unsupported sample format 3 with 64 bits"},
      {"no samples", bytes(empty), "no samples"},
      {"half a frame", bytes(oneByte), "no samples"},
      {"no data", noData, "no data chunk"},
      {"no fmt", noFmt, "no fmt chunk"},
      {"block size", badAlign, "block size 3 does not match 2"},
      {"short fmt", shortFmt, "bad fmt chunk at byte 12"},
      {"fmt past the end", hugeFmt, "bad fmt chunk at byte 12"},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadWav(c.bytes, "T", error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

TEST(WavReader, CutsAndFlippedBytesNeverCrash) {
  std::vector<float> tone(2 * 300);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = std::sin(float(i) * 0.1f) * 0.8f;
  auto clip = AudioClip::Create("Tone", 2, 8000, tone);
  auto good = WriteWav16(*clip);
  std::string error;
  auto back = ReadWav(good, "Tone", error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->samples(), 300);
  // The margin is two 16-bit steps, enough for rounding in the writer and the reader's division.
  for (size_t i = 0; i < tone.size(); ++i) ASSERT_NEAR(back->data()[i], tone[i], 1.0f / 16384) << i;

  // Cuts at each length from nothing to one byte short. A cut inside the samples may still load,
  // but with no more than the original 300 frames.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    std::vector<uint8_t> b(good.begin(), good.begin() + static_cast<long>(cut));
    auto c = ReadWav(b, "T", error);
    if (c) {
      EXPECT_LE(c->samples(), 300);
    }
  }
  // The fixed seed gives the same damage on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    auto b = good;
    int flips = 1 + int(rng() % 4);
    // Changes stay within the first 48 bytes, where the header fields are, since altered sample
    // bytes would just be other valid samples.
    for (int f = 0; f < flips; ++f) b[rng() % 48] = uint8_t(rng());
    auto c = ReadWav(b, "T", error);
    if (c) {
      EXPECT_LE(c->samples() * c->channels() * 2, int(b.size()));
      // Written as two comparisons that must hold, so a NaN fails as well.
      for (float v : c->data()) ASSERT_TRUE(v >= -1 && v <= 1);
    }
  }
}

}  // namespace
}  // namespace vb
