// crash_reports.h: a short report of a fatal signal, handed over at the next start.
//
//   vb::CrashReports::Install(dataDir);      // early, once the data folder is known
//   ...
//   // next start, once the crash service is up:
//   vb::CrashReports::HandOver(dataDir, [](const std::string& text) { crashService.Record(text); });
//
// On SIGSEGV, SIGABRT, SIGBUS, SIGFPE or SIGILL the handler writes
// crash-<pid>.txt into the folder: the signal, the time, and a backtrace
// (backtrace_symbols_fd), with async-signal-safe calls only and on its own
// stack so a stack overflow is reported too; then the signal is raised again
// with its default action, so the process ends as it would have.
//
// HandOver finds the reports left by earlier runs (oldest name first), logs a
// warning for each, gives its text (up to 64 KiB) to the callback and renames
// it to crash-<pid>.txt.sent, so each is handed over once. A callback that
// throws is logged; the report still counts as handed over.
#pragma once

#include <functional>
#include <string>

namespace vb {

class CrashReports {
 public:
  using Take = std::function<void(const std::string& text)>;

  // False when the folder's path is too long to keep or a handler could not be set.
  static bool Install(const std::string& folder);
  // Puts the handlers that were there before back.
  static void Uninstall();
  static bool installed();

  // How many reports were handed over.
  static int HandOver(const std::string& folder, const Take& take);
};

}  // namespace vb
