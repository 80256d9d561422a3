// gl_shaders.h: the renderer's GLSL ES 3.00 programs and how they are built.
//
//   std::string why;
//   GLuint chunk = vb::BuildProgram(vb::kChunkVertexShader, vb::kChunkFragmentShader, why);  // 0 on failure
//
// Attribute locations are fixed in the sources (layout qualifiers), so no
// program needs binding calls before linking. See gl_renderer.h for what each
// program draws and its uniforms.
#pragma once

#include <GLES3/gl3.h>

#include <string>

namespace vb {

// Voxel chunks: the mesher's 8-byte packed quads read from an integer texture,
// expanded from the shared quad indices.
extern const char* const kChunkVertexShader;
extern const char* const kChunkFragmentShader;
// Objects: cubes, blueprints and character boxes.
extern const char* const kObjectVertexShader;
extern const char* const kObjectFragmentShader;
// Screen-space text and panels.
extern const char* const kTextVertexShader;
extern const char* const kTextFragmentShader;

// Compiles and links; on failure gives 0 and the compiler's first complaint.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& why);

}  // namespace vb
