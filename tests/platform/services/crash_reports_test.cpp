// Crash reports: a child process that installs the handler and dies of a
// fatal signal leaves a report and still dies of that signal; the next start
// hands each report over once.
#include "platform/services/crash_reports.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/log.h"

namespace vb {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class CrashReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vb-crash-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs `crash` in a child with the handler installed; returns the child's pid
  // and the signal that ended it (0 when it did not die of one).
  std::pair<pid_t, int> CrashChild(void (*crash)()) {
    pid_t pid = fork();
    if (pid == 0) {
      rlimit none{0, 0};
      setrlimit(RLIMIT_CORE, &none);  // no core files in the build folder
      if (!CrashReports::Install(dir.string())) _exit(98);
      crash();
      _exit(99);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {pid, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
  }

  fs::path dir;
};

volatile int* g_null = nullptr;

// Deep enough to overflow any stack; the frame's buffer keeps it from being a loop.
volatile bool g_never = false;
int Recurse(int n) {
  if (g_never) return 0;
  volatile char frame[1024];
  frame[0] = static_cast<char>(n);
  return Recurse(n + 1) + frame[0];
}

TEST_F(CrashReportsTest, EachFatalSignalLeavesAReportAndStillEndsTheProcess) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer takes the fatal signals itself";
#endif
  struct Case {
    const char* what;
    void (*crash)();
    int sig;
    const char* line;
  } cases[] = {
      {"abort", [] { abort(); }, SIGABRT, "signal: 6 SIGABRT"},
      {"null write", [] { *g_null = 1; }, SIGSEGV, "signal: 11 SIGSEGV"},
      {"stack overflow", [] { Recurse(0); }, SIGSEGV, "signal: 11 SIGSEGV"},
      {"raised SIGBUS", [] { raise(SIGBUS); }, SIGBUS, "SIGBUS"},
      {"raised SIGFPE", [] { raise(SIGFPE); }, SIGFPE, "SIGFPE"},
      {"raised SIGILL", [] { raise(SIGILL); }, SIGILL, "SIGILL"},
  };
  for (const Case& c : cases) {
    auto [pid, sig] = CrashChild(c.crash);
    EXPECT_EQ(sig, c.sig) << c.what;
    fs::path report = dir / ("crash-" + std::to_string(pid) + ".txt");
    ASSERT_TRUE(fs::exists(report)) << c.what;
    std::string text = ReadAll(report);
    EXPECT_NE(text.find(c.line), std::string::npos) << c.what << ":\n" << text;
    EXPECT_NE(text.find("pid: " + std::to_string(pid) + "\n"), std::string::npos) << text;
    size_t bt = text.find("backtrace:\n");
    ASSERT_NE(bt, std::string::npos) << text;
    EXPECT_NE(text.find("[0x", bt), std::string::npos) << c.what << ": no frames\n" << text;
  }
}

TEST_F(CrashReportsTest, AReportIsLoggedAndHandedOverOnce) {
  auto [pid, sig] = CrashChild([] { abort(); });
  ASSERT_EQ(sig, SIGABRT);
  std::ofstream(dir / "crash-notes.md") << "not a report";
  fs::create_directories(dir / "crash-dir.txt");

  LogCapture cap;
  std::vector<std::string> texts;
  EXPECT_EQ(CrashReports::HandOver(dir.string(), [&](const std::string& t) { texts.push_back(t); }), 1);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("SIGABRT"), std::string::npos);
  EXPECT_TRUE(cap.Contains("A crash report from an earlier run exists: crash-" + std::to_string(pid) + ".txt"));
  EXPECT_TRUE(fs::exists(dir / ("crash-" + std::to_string(pid) + ".txt.sent")));

  EXPECT_EQ(CrashReports::HandOver(dir.string(), [&](const std::string& t) { texts.push_back(t); }), 0);
  EXPECT_EQ(texts.size(), 1u);
}

TEST_F(CrashReportsTest, OddReportsAndFoldersNeverStopTheStart) {
  // A huge report is cut, a callback that throws is logged, a missing folder has none.
  std::ofstream(dir / "crash-1.txt") << std::string(200000, 'x');
  std::ofstream(dir / "crash-2.txt") << "";
  LogCapture cap;
  std::vector<size_t> sizes;
  EXPECT_EQ(CrashReports::HandOver(dir.string(), [&](const std::string& t) {
              sizes.push_back(t.size());
              throw std::runtime_error("service down");
            }),
            2);
  EXPECT_EQ(sizes, (std::vector<size_t>{64 * 1024, 0}));
  EXPECT_EQ(cap.Count("Crash report hand-over failed: service down"), 2);
  EXPECT_EQ(CrashReports::HandOver((dir / "missing").string(), nullptr), 0);
  EXPECT_EQ(CrashReports::HandOver(dir.string(), nullptr), 0);
}

TEST_F(CrashReportsTest, InstallAndUninstallPutThePreviousHandlersBack) {
  struct sigaction before {};
  sigaction(SIGSEGV, nullptr, &before);
  ASSERT_TRUE(CrashReports::Install(dir.string()));
  EXPECT_TRUE(CrashReports::installed());
  struct sigaction during {};
  sigaction(SIGSEGV, nullptr, &during);
  EXPECT_NE(during.sa_handler, before.sa_handler);
  CrashReports::Uninstall();
  EXPECT_FALSE(CrashReports::installed());
  struct sigaction after {};
  sigaction(SIGSEGV, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  EXPECT_FALSE(CrashReports::Install(std::string(5000, 'd')));
  EXPECT_FALSE(CrashReports::installed());
}

}  // namespace
}  // namespace vb
