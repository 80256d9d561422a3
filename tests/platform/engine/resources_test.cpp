/*
 * Checks path lookup, caching and error reporting of Resources, using a small asset type defined
 * here. Specializing ResourceLoader supplies the extensions to try and the function that reads a
 * file; Resources::Load does the rest. Each test works in a temporary directory set as the root.
 * The root, the cache and the load counter are static, so SetUp and TearDown switch the root and
 * tests compare the counter with an earlier reading.
 */
#include "platform/engine/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/engine/log.h"

// A type of this test's own: a text file whose first line must not be "bad".
struct Note {
  std::string text;
};

template <>
struct vb::ResourceLoader<Note> {
  // Tried in this order, so a .note file wins over a .txt file of the same name.
  static constexpr std::array<const char*, 2> extensions{".note", ".txt"};
  // Returns null and fills error when the content is unusable. An empty file is accepted and gives
  // a Note with empty text.
  static std::shared_ptr<Note> Load(const std::string& file, std::string& error) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    if (line == "bad") {
      error = file + ": says bad";
      return nullptr;
    }
    return std::make_shared<Note>(Note{line});
  }
};

namespace vb {
namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time out of each other's files.
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                               ("resources_test_" + std::to_string(::getpid()));
  void SetUp() override {
    // Write does not create directories, so the subfolder has to exist before a test writes into
    // it.
    std::filesystem::create_directories(dir_ / "Notes");
    Resources::SetRoot(dir_.string());
  }
  void TearDown() override {
    // Later tests in this process must not be left with a root that is about to be deleted.
    Resources::SetRoot(Resources::DefaultRoot());
    std::filesystem::remove_all(dir_);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next Load.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text << "\n"; }
};

TEST_F(ResourcesTest, LoadsByPathTriesExtensionsInOrderAndCaches) {
  Write("Notes/A.txt", "from txt");
  Write("Notes/B.note", "from note");
  Write("Notes/B.txt", "not this one");
  // The counter runs on across tests, so only the difference from here is meaningful.
  int loads = Resources::loadCount();
  auto a = Resources::Load<Note>("Notes/A");
  auto b = Resources::Load<Note>("Notes/B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->text, "from txt");
  EXPECT_EQ(b->text, "from note");
  EXPECT_EQ(Resources::loadCount(), loads + 2);

  Write("Notes/A.txt", "changed");
  EXPECT_EQ(Resources::Load<Note>("Notes/A").get(), a.get()) << "the cached object, not a fresh read";
  EXPECT_EQ(Resources::loadCount(), loads + 2);

  // Unused objects can be dropped; held ones stay.
  b.reset();
  // After the reset only the cache still refers to B, so it is dropped, while A stays because the
  // test holds it. Loading B again therefore raises the counter to loads + 3, and loading A does
  // not.
  Resources::UnloadUnusedAssets();
  EXPECT_EQ(Resources::Load<Note>("Notes/A").get(), a.get());
  EXPECT_EQ(Resources::loadCount(), loads + 2);
  EXPECT_EQ(Resources::Load<Note>("Notes/B")->text, "from note");
  EXPECT_EQ(Resources::loadCount(), loads + 3);
}

TEST_F(ResourcesTest, MissingAndRefusedPathsGiveNullQuietly) {
  LogCapture log;
  // Covers a missing name, an empty path, an absolute path, dot segments, a doubled slash, a
  // backslash, a written extension and a directory. All give null, and the log must stay empty.
  for (const char* path : {"Notes/None", "", "/etc/hostname", "Notes/../Notes/A", "./Notes/A", "Notes//A",
                           "Notes\\A", "Notes/A.txt", "Notes"}) {
    EXPECT_FALSE(Resources::Load<Note>(path)) << path;
  }
  Write("Notes/A.txt", "late");
  // A miss is not remembered, so a file that appears later is found without resetting the cache.
  EXPECT_EQ(Resources::Load<Note>("Notes/A")->text, "late") << "a missing file is looked for again";
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResourcesTest, UnusableFileWarnsOnceNamingTheFile) {
  Write("Notes/Bad.txt", "bad");
  LogCapture log;
  EXPECT_FALSE(Resources::Load<Note>("Notes/Bad"));
  EXPECT_FALSE(Resources::Load<Note>("Notes/Bad"));
  // Two failed loads of the same file leave a single warning.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
  // The loader's error begins with the file path, but the message names the file just once, before
  // "not loaded".
  EXPECT_EQ(log.Lines()[0].text, "Resources: " + (dir_ / "Notes/Bad.txt").string() + " not loaded: says bad");
}

TEST_F(ResourcesTest, SetRootForgetsTheCache) {
  Write("Notes/A.txt", "one");
  auto a = Resources::Load<Note>("Notes/A");
  Write("Notes/A.txt", "two");
  // Setting the same directory again is enough to empty the cache, so the new text is read.
  Resources::SetRoot(dir_.string());
  EXPECT_EQ(Resources::Load<Note>("Notes/A")->text, "two");
  EXPECT_EQ(a->text, "one") << "what a caller holds stays alive";
  EXPECT_EQ(Resources::Root(), dir_.string());
}

}  // namespace
}  // namespace vb
