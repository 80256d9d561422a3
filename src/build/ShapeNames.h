// ShapeNames.h: the catalogue's buildable shapes; the number keys the stored
// video count, and the name (underscores as blanks) is what players see.
#pragma once

#include <cstdint>
#include <string>

enum class ShapeNames : int32_t {
  Boneca_Ambalabu = 0,
  Landing_Gear = 1,
  Deer = 2,
  House = 3,
  Cappuccino_Assassino = 4,
  Ballerina_Cappuccina = 5,
  Bombmbini_Gusini = 6,
  Bombardiro_Crocodilo = 7,
  Lucky_Block = 8,
  Karkerkar_Kurkur = 9,
};

constexpr int kShapeCount = 10;

// "Boneca_Ambalabu": also the stem of the shape's model file.
const char* ShapeFileName(ShapeNames s);
// "Boneca Ambalabu".
std::string ShapeDisplayName(ShapeNames s);
