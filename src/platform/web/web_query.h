// web_query.h: an address's query ("?scene=2&sim=a%20b.json") as its names
// and values, in order, percent-decoded ("+" is a space).
//
//   for (auto& [name, value] : vb::ParseWebQuery("?scene=2&headless")) ...
//   // {"scene", "2"}, {"headless", ""}
//
// A leading "?" is optional; empty parts ("a=1&&b=2") are skipped; a broken
// escape ("%4", "%zz") is kept as it is, so nothing is silently dropped.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vb {

std::vector<std::pair<std::string, std::string>> ParseWebQuery(const std::string& query);

// A query's first value of `name`; `def` when it has none.
std::string WebQueryValue(const std::string& query, const std::string& name, const std::string& def = "");

}  // namespace vb
