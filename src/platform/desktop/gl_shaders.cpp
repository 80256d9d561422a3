/*
 * Holds the GLSL sources of the chunk, object and text programs and turns a vertex and fragment
 * pair into a linked GL program. BuildProgram compiles each half through Compile, links them and
 * gives 0 with a message in why as soon as one step fails. The chunk and object fragment shaders
 * share the VB_LIGHTING text, so both light and fog surfaces alike. Both also work in positions
 * relative to the eye, which is why the length of v_rel serves directly as fog distance.
 */
#include "platform/desktop/gl_shaders.h"

#include <vector>

namespace vb {

// Shared by the lit programs: sun, sky ambient and distance fog.
#define VB_LIGHTING                                                               \
  "uniform vec3 u_lightDir;\n"                                                    \
  "uniform vec3 u_skyColor;\n"                                                    \
  "uniform vec2 u_fog;\n"                                                         \
  "vec3 Shade(vec3 albedo, vec3 n, float occlusion) {\n"                          \
  "  float diffuse = max(dot(n, u_lightDir), 0.0);\n"                             \
  "  float ambient = mix(0.36, 0.58, 0.5 + 0.5 * n.y);\n"                         \
  "  return albedo * (ambient + 0.62 * diffuse) * occlusion;\n"                   \
  "}\n"                                                                           \
  "vec3 Fog(vec3 color, vec3 rel) {\n"                                            \
  "  float f = clamp((length(rel) - u_fog.x) / max(u_fog.y - u_fog.x, 1.0), 0.0, 1.0);\n" \
  "  return mix(color, u_skyColor, f * f);\n"                                     \
  "}\n"

// Builds each vertex from gl_VertexID and two texture reads, with no attributes. Quad 1500 sits at
// texel (476, 1), and palette index 300 at (44, 1), as that table is 256 wide. Sizes are stored
// less one, so five bits cover 1..32 cells. With corner occlusion 3, 1, 3, 1 the sum 6 beats 2, so
// first is 1, the slots become corners 1 2 3 0, and both triangles share the diagonal 1-3.
// Reversing swaps corners 1 and 3 only, which flips the winding but keeps that diagonal. The bit
// layout must match the mesher's packing.
const char* const kChunkVertexShader = R"(#version 300 es
precision highp float;
precision highp int;
uniform mat4 u_viewProj;
uniform vec3 u_offset;                       // chunk origin minus the eye
uniform highp usampler2D u_materials;        // per palette index: definition colour, tint (r | g << 8 | b << 16 | a << 24), pattern
uniform highp usampler2D u_quads;            // the chunk's packed quads (voxel_mesher.h), 1024 a row
out vec3 v_rel;
out vec3 v_local;
out vec2 v_uv;
out float v_ao;
out vec4 v_color;
flat out int v_normal;
flat out int v_pattern;
flat out int v_rotation;

vec4 Unpack(uint c) { return vec4(uvec4(c & 255u, (c >> 8) & 255u, (c >> 16) & 255u, c >> 24)) / 255.0; }

void main() {
  // Indices run 4 per quad (triangles 0 1 2, 0 2 3): quad and corner slot.
  int quad = gl_VertexID >> 2;
  uvec2 bits = texelFetch(u_quads, ivec2(quad & 1023, quad >> 10), 0).xy;
  uint lo = bits.x, hi = bits.y;
  ivec3 cell = ivec3(int(lo & 31u), int((lo >> 5) & 31u), int((lo >> 10) & 31u));
  int w = int((lo >> 15) & 31u) + 1;
  int h = int((lo >> 20) & 31u) + 1;
  int face = int((lo >> 25) & 7u);
  uint ao = (lo >> 28) | ((hi & 15u) << 4);
  int index = int((hi >> 8) & 0xffffu);
  int axis = face / 2;
  bool positive = (face & 1) == 0;
  // Corners (-,-) (+,-) (+,+) (-,+) wind clockwise seen from outside for +x, +y and -z.
  bool reverse = axis == 2 ? !positive : positive;
  int a0 = int(ao & 3u), a1 = int((ao >> 2) & 3u), a2 = int((ao >> 4) & 3u), a3 = int((ao >> 6) & 3u);
  // Split along the darker diagonal: through corners 1 and 3 when 0 and 2 are brighter.
  int first = a0 + a2 > a1 + a3 ? 1 : 0;
  int k = ((gl_VertexID & 3) + first) & 3;
  int corner = reverse ? (4 - k) & 3 : k;
  int su = (corner == 1 || corner == 2) ? 1 : 0;
  int sv = corner >= 2 ? 1 : 0;
  // The face's axes without indexing (software GL would run that per vertex):
  // x faces have u = z, v = y; y faces u = x, v = z; z faces u = x, v = y.
  ivec3 n = ivec3(axis == 0, axis == 1, axis == 2);
  ivec3 uAxis = ivec3(axis != 0, 0, axis == 0);
  ivec3 vAxis = ivec3(0, axis != 1, axis == 1);
  ivec3 p = cell + n * (positive ? 1 : 0) + uAxis * (su * w) + vAxis * (sv * h);
  v_normal = face;
  v_ao = float((ao >> uint(2 * corner)) & 3u) / 3.0;
  v_rotation = int((hi >> 4) & 3u);
  uvec4 m = texelFetch(u_materials, ivec2(index & 255, index >> 8), 0);
  v_color = Unpack(m.x) * Unpack(m.y);
  v_pattern = int(m.z);
  v_uv = vec2(float(su * w), float(sv * h));
  v_local = vec3(p);
  v_rel = v_local + u_offset;
  gl_Position = u_viewProj * vec4(v_rel, 1.0);
}
)";

// Shades one texel of a possibly merged quad: fract(v_uv) restarts the pattern in each cell. Half
// a step against the normal finds the owning cell: the +x face of cell 4 lies at x = 5, and
// floor(4.5) is 4. g_cellHash must be set before Surface, because Rand reads it, and it uses world
// cells, so the noise doesn't depend on how faces were merged. Passes 1 and 2 split at the same
// 0.999, so a texel lands in exactly one. Brick mortar falls at column 0 in the lower course and
// column 4 in the upper.
const char* const kChunkFragmentShader = "#version 300 es\n"
"precision highp float;\n"
"precision highp int;\n"
VB_LIGHTING
R"(in vec3 v_rel;
in vec3 v_local;
in vec2 v_uv;
in float v_ao;
in vec4 v_color;
flat in int v_normal;
flat in int v_pattern;
flat in int v_rotation;
uniform ivec3 u_origin;      // chunk origin in cells
uniform int u_pass;          // 0 all texels, 1 opaque ones only, 2 translucent ones only
out vec4 o_color;

const vec3 kNormals[6] = vec3[6](vec3(1, 0, 0), vec3(-1, 0, 0), vec3(0, 1, 0),
                                 vec3(0, -1, 0), vec3(0, 0, 1), vec3(0, 0, -1));

uint Mix(uint x) {
  x ^= x >> 16; x *= 0x7feb352du;
  x ^= x >> 15; x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}
uint g_cellHash;  // of the cell being shaded, set once per pixel
// A stable random 0..1 per cell, face and texel.
float Rand(int salt, ivec2 texel) {
  uint h = Mix(g_cellHash ^ uint(salt * 4096 + texel.x * 64 + texel.y));
  return float(h & 0xffffu) / 65535.0;
}

// The procedural texture patterns, 8x8 texels a face (sand 16x16).
vec3 Surface(vec3 base, int face, vec2 t) {
  ivec2 q = clamp(ivec2(floor(t * 8.0)), ivec2(0), ivec2(7));
  float n8 = Rand(face, q);
  float n4 = Rand(face + 8, q / 2);
  float n2 = Rand(face + 16, q / 4);
  bool endFace = face == 2 || face == 3;
  switch (v_pattern) {
    case 1: {  // grass: green top, dirt sides with a ragged green fringe
      vec3 dirt = vec3(0.47, 0.33, 0.21) * (0.82 + 0.3 * n8);
      if (face == 2) return base * (0.84 + 0.3 * n8);
      if (face == 3) return dirt;
      int fringe = 6 - int(Rand(face + 24, ivec2(q.x, 0)) * 2.99);
      return q.y >= fringe ? base * (0.8 + 0.3 * n8) : dirt;
    }
    case 2:  // dirt: speckle and a few pebbles
      return base * (0.8 + 0.35 * n8) * (n4 > 0.86 ? 0.72 : 1.0);
    case 3:  // stone: blotches over three sizes and hairline cracks
      return base * (0.66 + 0.16 * n8 + 0.22 * n4 + 0.14 * n2) * (n8 > 0.94 ? 0.72 : 1.0);
    case 4: {  // wood: rings on the ends, grain along the sides
      if (endFace) {
        float ring = fract(length(t - 0.5) * 6.0 + n2 * 0.25);
        return base * (ring < 0.35 ? 0.78 : 1.06) * (0.95 + 0.1 * n8);
      }
      float grain = Rand(face, ivec2(q.x, 0));
      return base * (0.8 + 0.3 * grain) * (0.94 + 0.12 * n8);
    }
    case 5:  // leaves: dark gaps and bright tips
      return base * (n8 < 0.25 ? 0.55 : (n8 > 0.86 ? 1.22 : 0.9 + 0.12 * n4));
    case 6: {  // sand: fine grain
      ivec2 f = clamp(ivec2(floor(t * 16.0)), ivec2(0), ivec2(15));
      return base * (0.92 + 0.13 * Rand(face, f));
    }
    case 7: {  // brick: two courses a cell, offset by half a brick
      int course = q.y / 4;
      bool mortar = q.y % 4 == 0 || (q.x + course * 4) % 8 == 0;
      return mortar ? vec3(0.78, 0.76, 0.72) : base * (0.85 + 0.2 * n4);
    }
    case 8: {  // planks: four boards with dark seams and staggered joints
      ivec2 f = clamp(ivec2(floor(t * 16.0)), ivec2(0), ivec2(15));
      int board = f.y / 4;
      float shade = 0.82 + 0.24 * Rand(face + 32, ivec2(board, 0));
      bool seam = f.y % 4 == 0 || f.x == (board * 5 + 3) % 16;
      return base * shade * (seam ? 0.62 : 0.95 + 0.1 * n8);
    }
    case 9:  // glass: a light frame round a clear pane
      return (q.x == 0 || q.y == 0 || q.x == 7 || q.y == 7) ? mix(base, vec3(1.0), 0.5) : base;
    default: {  // plain: a faint texel noise and a darker rim so cells read apart
      bool rim = q.x == 0 || q.y == 0 || q.x == 7 || q.y == 7;
      return base * (0.95 + 0.06 * n8) * (rim ? 0.9 : 1.0);
    }
  }
}

void main() {
  float alpha = v_color.a;
  vec2 t = fract(v_uv);
  if (v_rotation == 1) t = vec2(1.0 - t.y, t.x);
  else if (v_rotation == 2) t = 1.0 - t;
  else if (v_rotation == 3) t = vec2(t.y, 1.0 - t.x);
  vec3 n = kNormals[v_normal];
  ivec3 cell = u_origin + ivec3(floor(v_local - n * 0.5));
  g_cellHash = Mix(uint(cell.x) * 73856093u ^ uint(cell.y) * 19349663u ^ uint(cell.z) * 83492791u);
  if (v_pattern == 9) {
    ivec2 q = clamp(ivec2(floor(t * 8.0)), ivec2(0), ivec2(7));
    if (q.x == 0 || q.y == 0 || q.x == 7 || q.y == 7) alpha = max(alpha, 0.9);
  }
  if (u_pass == 1 && alpha < 0.999) discard;
  if (u_pass == 2 && alpha >= 0.999) discard;
  vec3 albedo = Surface(v_color.rgb, v_normal, t);
  vec3 lit = Shade(albedo, n, mix(0.42, 1.0, v_ao));
  o_color = vec4(Fog(lit, v_rel), alpha);
}
)";

// Moves a vertex into camera-relative space first and projects it second, since the fragment
// shader needs the middle result for fog. The normal is passed on without normalizing, because
// interpolation would change its length again. v_local keeps the untransformed position, so the
// edge style measures its width on the unit cube and the drawn edges scale with the object.
const char* const kObjectVertexShader = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
uniform mat4 u_model;           // to camera-relative world
uniform mat3 u_normalMatrix;
out vec3 v_rel;
out vec3 v_normal;
out vec3 v_local;
out vec4 v_color;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_rel = world.xyz;
  v_normal = u_normalMatrix * a_normal;
  v_local = a_position;
  v_color = a_color;
  gl_Position = u_viewProj * world;
}
)";

const char* const kObjectFragmentShader = "#version 300 es\n"
"precision highp float;\n"
VB_LIGHTING
R"(in vec3 v_rel;
in vec3 v_normal;
in vec3 v_local;
in vec4 v_color;
uniform vec4 u_color;
uniform int u_style;         // 0 lit, 1 plain colour, 2 cube edges only
uniform float u_edgeWidth;   // of the unit cube, 0.01..0.5
out vec4 o_color;
void main() {
  vec4 c = u_color * v_color;
  if (u_style == 2) {
    // On a face one distance is 0; the pixel is on an edge when the next smallest is within the width.
    vec3 d = 0.5 - abs(v_local);
    float lo = min(d.x, min(d.y, d.z));
    float hi = max(d.x, max(d.y, d.z));
    if (d.x + d.y + d.z - lo - hi > u_edgeWidth) discard;
  } else if (u_style == 0) {
    vec3 n = normalize(v_normal);
    c.rgb = Shade(c.rgb, n, 1.0);
  }
  o_color = vec4(Fog(c.rgb, v_rel), c.a);
}
)";

// Locations 0, 1 and 2 must agree with the attribute pointers set up in GlText::Init. The z of 0
// puts all text and panels at one depth, so what covers what follows from the order in which they
// were added.
const char* const kTextVertexShader = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 a_position;   // pixels, top left origin
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

// Coverage scales only alpha and leaves the colour whole, so the result suits blending by source
// alpha, not premultiplied blending. Panels go through the same path by sampling a spot of the
// atlas whose coverage is 1.
const char* const kTextFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_atlas;   // coverage in red
out vec4 o_color;
void main() {
  o_color = vec4(v_color.rgb, v_color.a * texture(u_atlas, v_uv).r);
}
)";

namespace {
// Gives a shader the caller owns, or 0 after deleting the failed one. why is written only on
// failure, so text already in it survives a success.
GLuint Compile(GLenum kind, const char* source, std::string& why) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed char, so log.data() is a terminated string even when the driver reports
    // no log at all.
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    why = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

// The caller owns the program returned and must delete it. A GL context has to be current. Failure
// at any stage frees what was made before it, so a result of 0 leaves nothing to clean up.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& why) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, why);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, why);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; GL keeps them until the program itself
  // goes, so nobody has to remember their names.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  // Two shaders that compile can still fail to link, for instance when an input of the fragment
  // stage has no matching output in the vertex stage.
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetProgramInfoLog(p, len, nullptr, log.data());
    why = std::string("link: ") + log.data();
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace vb
