// gl_ui_shaders.h: the GLSL ES 3.00 program of the UI pass (gl_ui.h).
//
//   GLuint p = vb::BuildProgram(vb::kUiVertexShader, vb::kUiFragmentShader, why);
//
// Attributes are UiGpuVertex's (ui_gpu_frame.h) at fixed locations:
// 0 position, 1 uv, 2 colour, 3 rect-local position, 4 (half width, half
// height, corner radius), 5 texture slot. Uniforms: u_transform (layout
// pixels or camera-relative world to clip space) and u_textures[8], bound to
// units 0..7. The fragment is texture x colour, straight alpha, with rounded
// corners cut by a signed distance that is antialiased over one screen pixel
// whatever the canvas's scale.
#pragma once

namespace vb {

extern const char* const kUiVertexShader;
extern const char* const kUiFragmentShader;

}  // namespace vb
