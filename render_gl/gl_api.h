// The GL the drawing code calls, one header for both platforms: OpenGL 3.3 core through
// libepoxy on the desktop, WebGL 2 (OpenGL ES 3.0) through emscripten's headers in the browser.
// The drawing code keeps to what both have; the shaders are written once, as GLSL 3.30.
//   1. #include "render_gl/gl_api.h"   // instead of <epoxy/gl.h> or <GLES3/gl3.h>
//   2. glShaderSource(s, 1, &text, nullptr) with text = PortableShaderSource(source)
//   3. EnableFloatColourTargets() once the context is current (the linear depth is R32F)
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>
#include <string_view>

namespace RenderGl {

// A GLSL 3.30 core source as this platform's GL compiles it: unchanged on the desktop; on
// WebGL 2 its "#version 330 core" line becomes "#version 300 es" with high default precisions
// (a fragment shader has none for floats, and a low one for samplers, which would round the
// linear depth), and the lines after it keep their numbers, so a compile log's line is the
// file's. A source without that first line is left as it is.
std::string PortableShaderSource(std::string_view source);

// Lets colour targets be 32-bit floats: WebGL 2 needs its EXT_color_buffer_float for that, the
// desktop's GL 3.3 has it. False when the browser does not offer it.
bool EnableFloatColourTargets();

}  // namespace RenderGl
