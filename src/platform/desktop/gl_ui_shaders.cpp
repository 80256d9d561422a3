/*
 * Two shader sources that draw UI quads. The vertex stage transforms each position and hands the
 * rest on; the fragment stage picks a sampler by slot, multiplies by the colour and fades alpha
 * past a rounded edge. The radius is capped at the shorter half side, and zero skips the cut. With
 * half size 50 x 20 and radius 8, the corner (50, 20) gives q = (8, 8) and d = 11.3 - 8 = 3.3, so
 * at one unit per pixel its alpha is 0.
 */
#include "platform/desktop/gl_ui_shaders.h"

namespace vb {

// The #version line must come first in the source, so the raw string starts with it. The slot is
// an integer, which GLSL ES cannot interpolate, hence flat.
const char* const kUiVertexShader = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec3 a_rect;         // half width, half height, radius
layout(location = 5) in uint a_slot;
uniform mat4 u_transform;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;
out vec3 v_rect;
flat out int v_slot;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_local = a_local;
  v_rect = a_rect;
  v_slot = int(a_slot);
  gl_Position = u_transform * vec4(a_position, 1.0);
}
)";

// Samplers in an array may only be indexed by constants here, hence the
// chain; the gradients are taken outside it so mipmapping stays defined.
const char* const kUiFragmentShader = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
in vec3 v_rect;
flat in int v_slot;
uniform sampler2D u_textures[8];
out vec4 o_color;
vec4 Sample(vec2 uv) {
  vec2 dx = dFdx(uv), dy = dFdy(uv);
  if (v_slot < 4) {
    if (v_slot == 0) return textureGrad(u_textures[0], uv, dx, dy);
    if (v_slot == 1) return textureGrad(u_textures[1], uv, dx, dy);
    if (v_slot == 2) return textureGrad(u_textures[2], uv, dx, dy);
    return textureGrad(u_textures[3], uv, dx, dy);
  }
  if (v_slot == 4) return textureGrad(u_textures[4], uv, dx, dy);
  if (v_slot == 5) return textureGrad(u_textures[5], uv, dx, dy);
  if (v_slot == 6) return textureGrad(u_textures[6], uv, dx, dy);
  return textureGrad(u_textures[7], uv, dx, dy);
}
void main() {
  vec4 c = Sample(v_uv) * v_color;
  float radius = min(v_rect.z, min(v_rect.x, v_rect.y));
  if (radius > 0.0) {
    vec2 q = abs(v_local) - (v_rect.xy - radius);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    // d is in the rect's own pixels; fwidth gives how many of them one screen pixel spans.
    c.a *= clamp(0.5 - d / max(fwidth(d), 1e-4), 0.0, 1.0);
  }
  o_color = c;
}
)";

}  // namespace vb
