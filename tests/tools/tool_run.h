// tool_run.h: runs an asset generator from a test into a scratch folder.
//
//   fs::path dir = vbtest::ScratchDir("figures");
//   vbtest::ToolRun r = vbtest::RunTool(VB_GEN_FIGURES, dir.string());
//   EXPECT_EQ(r.status, 0) << r.out;
#pragma once

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "process_run.h"

namespace vbtest {

using ToolRun = ProcessRun;

inline ToolRun RunTool(const std::string& tool, const std::string& args) {
  return RunCommand(Program(tool) + " " + args);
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
