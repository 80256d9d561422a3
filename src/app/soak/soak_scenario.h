// soak_scenario.h: a seeded --sim scenario for one monkey run.
//
//   nlohmann::json doc = vb::DrawSoakScenario(seed, minutes);
//   vb::SimScenario s;  std::string error;
//   vb::ParseSimScenario(doc.dump(), s, error);   // through the public parser
//
// Every simulated piece gets a section drawn from the seed: fills, failures,
// latencies, the rewarded event orders (reward after hidden, hidden twice,
// display failed, silence), alerts closed at random or left to the monkey,
// network drops. A new piece adds a drawer to SoakSections() in the .cpp;
// the sections are drawn in table order from streams of their own, so a new
// one does not change what the others draw for a seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vb {

nlohmann::json DrawSoakScenario(uint32_t seed, double minutes);

// Error-level log lines a scenario provokes on purpose (substrings); any
// other error line in a run is a fault.
std::vector<std::string> ExpectedErrorLines(const nlohmann::json& scenario);

}  // namespace vb
