// log.h: the debug log.
//
// Three levels plus exceptions, a filter level, and sinks: standard output
// (letter-prefixed, coloured on a terminal), a log file, and an in-memory
// capture that tests read line by line.
//
//   vb::Debug::Log("hello");            // "I hello"
//   vb::Debug::LogWarning("careful");   // "W careful"
//   vb::Debug::SetFilter(vb::LogLevel::Warning);  // drops information lines
//   vb::LogCapture cap;  ...  cap.Lines()  // every line written while alive
//   vb::Debug::PinFilter(vb::LogLevel::Info);      // --log all: later narrowing is
//                                                  // only recorded, not applied
//
// Rich-text colour tags such as <color=red>..</color> stay in the text.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vb {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Exception = 3 };

char LogLevelLetter(LogLevel level);

// A line as it reached the sinks, before any prefix.
struct LogLine {
  LogLevel level;
  std::string text;
};

class Debug {
 public:
  static void Log(const std::string& text);
  static void LogWarning(const std::string& text);
  static void LogError(const std::string& text);
  static void LogException(const std::string& text);
  static void Write(LogLevel level, const std::string& text);

  // Lines below this level are dropped before any sink sees them.
  // While pinned, a minimum above the pin is not applied: one information
  // line records the attempt instead.
  static void SetFilter(LogLevel minimum);
  static LogLevel Filter();
  // Sets the filter and holds it open at that level for the run.
  static void PinFilter(LogLevel minimum);
  static void UnpinFilter();
  static bool FilterPinned();

  // Standard output sink; on by default. Colour only when it is a terminal.
  static void SetConsole(bool on);
  // Opens (appending) a log file; an empty path closes it.
  static bool SetFile(const std::string& path);
  // Each line then starts with "<frame> <seconds with 3 decimals> ".
  static void SetTimePrefix(std::function<std::string()> prefix);
};

// Captures every line written while it lives; captures nest.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  // Texts only, for quick comparisons.
  std::vector<std::string> Texts() const;
  bool Contains(const std::string& text) const;
  int Count(const std::string& text) const;
  void Clear() { lines_.clear(); }

 private:
  friend class Debug;
  std::vector<LogLine> lines_;
};

}  // namespace vb
