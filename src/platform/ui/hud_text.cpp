/*
 * Keeps the lines in one map shared by the whole program and made on first use. Setting a slot
 * replaces its whole line, and readers see the live map, not a copy.
 */
#include "platform/ui/hud_text.h"

namespace vb {
namespace {
std::map<int, HudLine>& Table() {
  static std::map<int, HudLine> lines;
  return lines;
}
}  // namespace

void HudText::SetLine(int slot, const std::string& text) {
  HudLine line;
  line.text = text;
  // Slot -3 keeps its own key but is shown on row 0.
  line.row = slot < 0 ? 0 : slot;
  SetLine(slot, line);
}

void HudText::SetLine(int slot, const HudLine& line) { Table()[slot] = line; }

void HudText::ClearLine(int slot) { Table().erase(slot); }

void HudText::Clear() { Table().clear(); }

const HudLine* HudText::Line(int slot) {
  auto it = Table().find(slot);
  return it == Table().end() ? nullptr : &it->second;
}

const std::map<int, HudLine>& HudText::Lines() { return Table(); }

}  // namespace vb
