// process_run.h: runs a command line from a test and keeps what it printed.
//
//   vbtest::ProcessRun r = vbtest::RunCommand("'" + tool + "' --out /tmp/x");
//   EXPECT_EQ(r.status, 0) << r.out;   // standard output and error, in order
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace vbtest {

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
