/*
 * Bridges the gap between desktop GL and WebGL 2 with a switch at compile time: the desktop
 * branches return the shader text as it is and answer true, while the browser branches swap the
 * version line and ask for the extension.
 */
#include "render_gl/gl_api.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace RenderGl {

std::string PortableShaderSource(std::string_view source) {
#ifdef __EMSCRIPTEN__
  constexpr std::string_view kDesktop = "#version 330 core";
  if (source.substr(0, kDesktop.size()) != kDesktop) return std::string(source);
  std::string out =
      "#version 300 es\n"
      "precision highp float;\n"
      "precision highp int;\n"
      "precision highp sampler2D;\n"
      "#line 2\n";
  // A source that is the version line alone gives the new head alone.
  const size_t lineEnd = source.find('\n');
  if (lineEnd != std::string_view::npos) out.append(source.substr(lineEnd + 1));
  return out;
#else
  return std::string(source);
#endif
}

bool EnableFloatColourTargets() {
#ifdef __EMSCRIPTEN__
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
  return context && emscripten_webgl_enable_extension(context, "EXT_color_buffer_float");
#else
  return true;
#endif
}

}  // namespace RenderGl
