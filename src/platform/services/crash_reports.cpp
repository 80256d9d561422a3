/*
 * Writes a text report when a fatal signal ends the process, and lets a later run hand such
 * reports to a callback. Install prepares the path prefix, the alternate stack and the signal
 * handlers in static storage, which OnFatalSignal then uses to write one file named after the
 * process id. HandOver finds those files by the same name pattern, passes on their text and
 * renames them so they are not found again.
 */
#include "platform/services/crash_reports.h"

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#else
// The browser has no native stack to walk (nor fatal signals to catch).
static int backtrace(void**, int) { return 0; }
static void backtrace_symbols_fd(void* const*, int, int) {}
#endif
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/engine/log.h"

namespace vb {
namespace {

namespace fs = std::filesystem;

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kMaxReportBytes = 64 * 1024;

// Everything the handler touches is set up before: no allocation in it.
char g_prefix[3072];  // "<folder>/crash-"
// The handlers that were there before Install, in the order of kSignals, for Uninstall to put
// back.
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];
bool g_installed = false;
// Set once a report is started: a different fatal signal raised while writing it skips the report
// and goes straight to the default action.
volatile sig_atomic_t g_inHandler = 0;
alignas(16) char g_altStack[64 * 1024];

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV (invalid memory access)";
    case SIGABRT:
      return "SIGABRT (abort)";
    case SIGBUS:
      return "SIGBUS (bus error)";
    case SIGFPE:
      return "SIGFPE (arithmetic error)";
    case SIGILL:
      return "SIGILL (illegal instruction)";
    default:
      return "unknown";
  }
}

// Uses plain write, which a signal handler may call, unlike stdio. A short write continues with
// the rest; an error gives up quietly.
void Put(int fd, const char* s) {
  size_t n = strlen(s);
  while (n > 0) {
    ssize_t w = write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

// Decimal digits of v into buf (at least 24 bytes).
const char* Digits(long long v, char* buf) {
  char tmp[24];
  int i = 0;
  bool neg = v < 0;
  // Negating in unsigned arithmetic also works for the smallest long long, whose positive value
  // does not fit the signed type. For -305, u is 305, tmp collects "503", and the copy back gives
  // "-305".
  unsigned long long u = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  do {
    tmp[i++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u && i < 22);
  int j = 0;
  if (neg) buf[j++] = '-';
  while (i > 0) buf[j++] = tmp[--i];
  buf[j] = 0;
  return buf;
}

void OnFatalSignal(int sig) {
  if (!g_inHandler) {
    g_inHandler = 1;
    // The 32 extra bytes hold the process id, ".txt" and the terminator after the longest prefix.
    char path[sizeof g_prefix + 32], num[24], pidText[24];
    size_t len = strlen(g_prefix);
    memcpy(path, g_prefix, len);
    const char* pid = Digits(getpid(), pidText);
    size_t pl = strlen(pid);
    memcpy(path + len, pid, pl);
    memcpy(path + len + pl, ".txt", 5);
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
      Put(fd, "Voxel Builder crash report\nsignal: ");
      Put(fd, Digits(sig, num));
      Put(fd, " ");
      Put(fd, SignalName(sig));
      timespec ts{};
      clock_gettime(CLOCK_REALTIME, &ts);
      Put(fd, "\ntime: ");
      Put(fd, Digits(ts.tv_sec, num));
      Put(fd, "\npid: ");
      Put(fd, pid);
      Put(fd, "\nbacktrace:\n");
      void* frames[64];
      int n = backtrace(frames, 64);
      // Writes straight to the descriptor, where backtrace_symbols would allocate its result with
      // malloc.
      backtrace_symbols_fd(frames, n, fd);
      close(fd);
      Put(STDERR_FILENO, "Fatal signal: ");
      Put(STDERR_FILENO, SignalName(sig));
      Put(STDERR_FILENO, "; report written to ");
      Put(STDERR_FILENO, path);
      Put(STDERR_FILENO, "\n");
    }
  }
  // Let the default action end the process once this handler returns.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  // The signal is blocked while its own handler runs, so this one stays pending and is delivered
  // on return, when the default action is already in place.
  raise(sig);
}

}  // namespace

bool CrashReports::Install(const std::string& folder) {
  std::string prefix = (folder.empty() ? std::string(".") : folder) + "/crash-";
  // Too long a folder is refused before anything changes, so an earlier installation stays active.
  if (prefix.size() >= sizeof g_prefix) return false;
  // Without this, g_previous would record OnFatalSignal itself and Uninstall could no longer bring
  // back the original handlers.
  if (g_installed) Uninstall();
  memcpy(g_prefix, prefix.c_str(), prefix.size() + 1);
  // The first backtrace loads its unwinder, which allocates: do it now, not in the handler.
  void* warm[4];
  backtrace(warm, 4);
#ifndef __EMSCRIPTEN__  // the browser's stack is not ours to switch
  // A separate stack lets the handler run even when the crash was a stack overflow; SA_ONSTACK
  // below selects it.
  stack_t ss{};
  ss.ss_sp = g_altStack;
  ss.ss_size = sizeof g_altStack;
  sigaltstack(&ss, nullptr);
#endif
  struct sigaction sa {};
  sa.sa_handler = OnFatalSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
  bool ok = true;
  for (size_t i = 0; i < std::size(kSignals); ++i)
    ok = sigaction(kSignals[i], &sa, &g_previous[i]) == 0 && ok;
  g_inHandler = 0;
  g_installed = true;
  return ok;
}

void CrashReports::Uninstall() {
  if (!g_installed) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_installed = false;
}

bool CrashReports::installed() { return g_installed; }

int CrashReports::HandOver(const std::string& folder, const Take& take) {
  std::error_code ec;
  std::vector<fs::path> found;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // "crash-" and ".txt" take 10 characters, so at least one must stand between them:
    // "crash-7.txt" has 11 and passes.
    if (name.size() > 10 && name.rfind("crash-", 0) == 0 && name.ends_with(".txt") && it->is_regular_file(ec))
      found.push_back(it->path());
  }
  // Gives a fixed order by name, not by time: "crash-10.txt" comes before "crash-9.txt".
  std::sort(found.begin(), found.end());
  int handed = 0;
  for (const fs::path& p : found) {
    std::string text(kMaxReportBytes, '\0');
    std::ifstream in(p, std::ios::binary);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Cuts the buffer to the bytes really read; an unreadable file gives an empty text, and a
    // longer one stops at kMaxReportBytes.
    text.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
    in.close();
    Debug::LogWarning("A crash report from an earlier run exists: " + p.filename().string());
    if (take) {
      try {
        take(text);
      } catch (const std::exception& e) {
        Debug::LogError(std::string("Crash report hand-over failed: ") + e.what());
      } catch (...) {
        Debug::LogError("Crash report hand-over failed");
      }
    }
    fs::path aside = p;
    // The new name no longer ends in ".txt", so the next run passes over it. This happens even
    // when take threw, so a failing report is not offered at each start.
    aside += ".sent";
    fs::rename(p, aside, ec);
    if (ec) Debug::LogWarning("Cannot move " + p.string() + " aside (" + ec.message() + "); it may be handed over again");
    ++handed;
  }
  return handed;
}

}  // namespace vb
