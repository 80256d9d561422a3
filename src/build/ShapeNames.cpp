/*
 * Looks names up by the enum's number, so the table must keep the enum's order: 2 gives "Deer".
 */
#include "build/ShapeNames.h"

const char* ShapeFileName(ShapeNames s) {
  static const char* const names[] = {"Boneca_Ambalabu",      "Landing_Gear",         "Deer",
                                      "House",                "Cappuccino_Assassino", "Ballerina_Cappuccina",
                                      "Bombmbini_Gusini",     "Bombardiro_Crocodilo", "Lucky_Block",
                                      "Karkerkar_Kurkur"};
  auto i = static_cast<int>(s);
  // The fallback is not null because ShapeDisplayName() builds a std::string from the result.
  return i >= 0 && i < kShapeCount ? names[i] : "";
}

std::string ShapeDisplayName(ShapeNames s) {
  std::string n = ShapeFileName(s);
  for (char& c : n)
    if (c == '_') c = ' ';
  return n;
}
