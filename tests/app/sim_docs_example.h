// sim_docs_example.h: the full scenario example of docs/sim.md, for the
// tests that check it parses as documented.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The first ```json block of docs/sim.md; empty when there is none.
inline std::string SimDocsExample() {
  std::ifstream in(std::filesystem::path(VB_ASSET_DIR).parent_path() / "docs" / "sim.md");
  std::stringstream text;
  text << in.rdbuf();
  std::string doc = text.str();
  size_t begin = doc.find("```json\n");
  size_t end = doc.find("```", begin + 8);
  return begin == std::string::npos || end == std::string::npos ? "" : doc.substr(begin + 8, end - begin - 8);
}
