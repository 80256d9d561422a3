/*
 * Checks loading audio clips by resource path: caching, exact names, and what happens when a file
 * cannot be decoded. The first test reads the real asset folder; the others write their own files
 * into a temporary folder and point the resource root at it. The root and the load cache are
 * shared by the process, so the order of SetRoot and Load calls matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/wav_writer.h"
#include "platform/engine/log.h"
#include "platform/voxel/model_resource.h"

namespace vb {
namespace {

TEST(ClipResource, ClickIsFoundAndCached) {
  Resources::SetRoot(VB_ASSET_DIR);
  LogCapture log;
  auto click = Resources::Load<AudioClip>("Sounds/Click");
  ASSERT_TRUE(click);
  EXPECT_EQ(click->name(), "Click");
  EXPECT_GT(click->length(), 0.01f);
  EXPECT_LT(click->length(), 2.0f);
  int loads = Resources::loadCount();
  EXPECT_EQ(Resources::Load<AudioClip>("Sounds/Click").get(), click.get());
  // An unchanged count shows that the second request came from the cache; equal pointers alone
  // show just that the clip is shared.
  EXPECT_EQ(Resources::loadCount(), loads);
  EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/NoSuchClip"));
  EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/click")) << "names are exact";
  EXPECT_TRUE(log.Lines().empty());

  auto house = Resources::Load<ModelDefinition>("models/House");
  ASSERT_TRUE(house);
  EXPECT_EQ(house->name, "House");
  EXPECT_FALSE(house->bits.empty());
}

// Gives a test an empty resource root of its own. The process id in the folder name keeps parallel
// runs apart, and teardown puts the default root back before the folder is deleted.
class ClipFiles : public ::testing::Test {
 protected:
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                               ("clip_resource_test_" + std::to_string(::getpid()));
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "Sounds");
    Resources::SetRoot(dir_.string());
  }
  void TearDown() override {
    Resources::SetRoot(Resources::DefaultRoot());
    std::filesystem::remove_all(dir_);
  }
};

TEST_F(ClipFiles, CorruptFilesGiveNullWithOneWarning) {
  auto good = AudioClip::Create("Good", 1, 8000, std::vector<float>(800, 0.25f));
  std::vector<uint8_t> bytes = WriteWav16(*good);
  // Offset 22 is the low byte of the channel count in the WAV header; the rest of the file stays
  // valid, so the channel check is what rejects it.
  bytes[22] = 9;  // nine channels
  { std::ofstream(dir_ / "Sounds/Broken.wav", std::ios::binary).write(reinterpret_cast<char*>(bytes.data()), long(bytes.size())); }
  { std::ofstream(dir_ / "Sounds/Noise.wav") << "this is not a sound"; }
  { std::ofstream(dir_ / "Sounds/Fake.ogg") << "OggS but nothing after"; }
  { std::ofstream(dir_ / "Sounds/Empty.wav"); }

  LogCapture log;
  struct Case {
    const char* path;
    std::string warning;
  } cases[] = {
      {"Sounds/Broken", (dir_ / "Sounds/Broken.wav").string() + " not loaded: 9 channels (mono and stereo are read)"},
      {"Sounds/Noise", (dir_ / "Sounds/Noise.wav").string() + " not loaded: not a RIFF WAVE file"},
      {"Sounds/Fake", (dir_ / "Sounds/Fake.ogg").string() + " not loaded: not a readable Ogg Vorbis stream"},
      {"Sounds/Empty", (dir_ / "Sounds/Empty.wav").string() + " not loaded: not a RIFF WAVE file"},
  };
  for (auto& c : cases) {
    // Clearing per case lets the count below cover both loads: the failure is remembered, so the
    // second load returns null without warning again.
    log.Clear();
    EXPECT_FALSE(Resources::Load<AudioClip>(c.path)) << c.path;
    EXPECT_FALSE(Resources::Load<AudioClip>(c.path)) << c.path;
    ASSERT_EQ(log.Lines().size(), 1u) << c.path;
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.Lines()[0].text, "Resources: " + c.warning);
  }

  // A good file beside them loads, from .ogg's fallback order too.
  std::string error;
  ASSERT_TRUE(SaveWavFile((dir_ / "Sounds/Good.wav").string(), *good, error)) << error;
  auto clip = Resources::Load<AudioClip>("Sounds/Good");
  ASSERT_TRUE(clip);
  // Length and rate match the clip that was written, so the fallback found the .wav and decoded
  // it.
  EXPECT_EQ(clip->samples(), 800);
  EXPECT_EQ(clip->frequency(), 8000);
}

}  // namespace
}  // namespace vb
