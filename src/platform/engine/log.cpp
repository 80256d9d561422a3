/*
 * Turns each log call into one line and hands it to the sinks that are on. The level helpers feed
 * Write, which drops lines below the filter, copies the rest to the live captures, then joins
 * letter, optional prefix and text for the console and the file. One shared LogState holds filter,
 * pin and sinks, so a setter takes effect from the next Write.
 */
#include "platform/engine/log.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace vb {
namespace {

// The file is owned here and closed by SetFile; the captures are borrowed pointers that each
// LogCapture adds and removes itself.
struct LogState {
  LogLevel filter = LogLevel::Info;
  bool pinned = false;
  bool console = true;
  FILE* file = nullptr;
  std::function<std::string()> prefix;
  std::vector<LogCapture*> captures;
};

// Built on first use, so a log call from another file's static initialiser already finds it ready.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

char LogLevelLetter(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return 'I';
    case LogLevel::Warning: return 'W';
    case LogLevel::Error: return 'E';
    case LogLevel::Exception: return 'X';
  }
  return '?';
}

void Debug::Log(const std::string& text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(const std::string& text) { Write(LogLevel::Warning, text); }
void Debug::LogError(const std::string& text) { Write(LogLevel::Error, text); }
void Debug::LogException(const std::string& text) { Write(LogLevel::Exception, text); }

void Debug::Write(LogLevel level, const std::string& text) {
  LogState& s = State();
  if (level < s.filter) return;
  // Captures come after the filter, so they see only lines that pass it, without letter or prefix.
  for (LogCapture* c : s.captures) c->lines_.push_back({level, text});
  std::string line(1, LogLevelLetter(level));
  line += ' ';
  if (s.prefix) line += s.prefix();
  line += text;
  if (s.console) {
    // Checked once, at the first console line. The empty Info colour selects the plain branch
    // below.
    static const bool tty = isatty(STDOUT_FILENO) == 1;
    const char* colour = level == LogLevel::Info      ? ""
                         : level == LogLevel::Warning ? "\x1b[33m"
                                                      : "\x1b[31m";
    if (tty && *colour)
      std::fprintf(stdout, "%s%s\x1b[0m\n", colour, line.c_str());
    else
      std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
  }
  if (s.file) {
    std::fprintf(s.file, "%s\n", line.c_str());
    std::fflush(s.file);
  }
}

static const char* FilterName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "all";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
  }
  return "all";
}

void Debug::SetFilter(LogLevel minimum) {
  LogState& s = State();
  // While pinned, only a higher minimum is refused; a lower one still takes effect.
  if (s.pinned && minimum > s.filter) {
    Log(std::string("log: the filter is pinned at ") + FilterName(s.filter) + "; narrowing it to " +
        FilterName(minimum) + " is not applied");
    return;
  }
  s.filter = minimum;
}

void Debug::PinFilter(LogLevel minimum) {
  State().filter = minimum;
  State().pinned = true;
}
void Debug::UnpinFilter() { State().pinned = false; }
bool Debug::FilterPinned() { return State().pinned; }
LogLevel Debug::Filter() { return State().filter; }
void Debug::SetConsole(bool on) { State().console = on; }

bool Debug::SetFile(const std::string& path) {
  LogState& s = State();
  // The old file is closed first, so a failed open leaves no file sink and returns false.
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  if (path.empty()) return true;
  s.file = std::fopen(path.c_str(), "a");
  return s.file != nullptr;
}

void Debug::SetTimePrefix(std::function<std::string()> prefix) {
  State().prefix = std::move(prefix);
}

LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() {
  auto& c = State().captures;
  // Removal is by address, so captures may end in any order.
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

std::vector<std::string> LogCapture::Texts() const {
  std::vector<std::string> out;
  for (const auto& l : lines_) out.push_back(l.text);
  return out;
}

bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

// Compares whole texts, not parts: "load" does not count a line "loaded".
int LogCapture::Count(const std::string& text) const {
  int n = 0;
  for (const auto& l : lines_) n += l.text == text;
  return n;
}

}  // namespace vb
