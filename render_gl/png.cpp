/*
 * Checks that a pixel buffer matches its stated size, then has stb_image_write store it as a PNG,
 * logging one error on failure.
 */
#include "engine/log.h"
#include "render_gl/gl_renderer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace RenderGl {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // Negative sizes count as 0 so the cast can not wrap; 540x960 needs 2073600 bytes.
  const size_t need =
      static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4;
  if (width <= 0 || height <= 0 || rgba.size() != need) {
    Engine::Log::Error("{0}: can not write a {1}x{2} picture from {3} bytes", path, width, height,
                       rgba.size());
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    Engine::Log::Error("{0}: the picture can not be written", path);
    return false;
  }
  return true;
}

}  // namespace RenderGl
