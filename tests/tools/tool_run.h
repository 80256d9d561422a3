// tool_run.h: runs an asset generator from a test into a scratch folder.
//
//   fs::path dir = vbtest::ScratchDir("figures");
//   vbtest::ToolRun r = vbtest::RunTool(VB_GEN_FIGURES, dir.string());
//   EXPECT_EQ(r.status, 0) << r.out;
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vbtest {

struct ToolRun {
  int status = -1;
  std::string out;
};

inline ToolRun RunTool(const std::string& tool, const std::string& args) {
  ToolRun r;
  const std::string cmd = "'" + tool + "' " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

inline std::filesystem::path ScratchDir(const std::string& name) {
  namespace fs = std::filesystem;
  fs::path d = fs::temp_directory_path() / ("vb-tools-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vbtest
