// process_run.h: runs a command line from a test and keeps what it printed.
//
//   vbtest::ProcessRun r = vbtest::RunCommand(vbtest::Program(VB_GEN_ICONS) + " --out /tmp/x");
//   EXPECT_EQ(r.status, 0) << r.out;   // standard output and error, in order
//
// Program() is how a test names one of the build's own programs: a build for
// another CPU starts it through its emulator (VB_EMULATOR, empty otherwise).
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#ifndef VB_EMULATOR
#define VB_EMULATOR ""
#endif

namespace vbtest {

// The start of a command line that runs `path`, quoted for the shell.
inline std::string Program(const std::string& path) {
  const std::string emulator = VB_EMULATOR;
  return (emulator.empty() ? "" : emulator + " ") + "'" + path + "'";
}

struct ProcessRun {
  int status = -1;  // the exit code; -1 when it could not start or did not exit
  std::string out;
};

inline ProcessRun RunCommand(const std::string& commandLine) {
  ProcessRun r;
  FILE* p = popen((commandLine + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace vbtest
