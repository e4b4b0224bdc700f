#include "apps/orvo/web_page.h"

#include <emscripten/emscripten.h>

#include <cstdio>

namespace Orvo::App::WebPage {

void Running() {
  EM_ASM({
    if (Module.orvoPage) Module.orvoPage.running();
  });
}

void FrameDrawn() {
  EM_ASM({
    if (Module.orvoPage) Module.orvoPage.frame();
  });
}

void ShotReady() {
  EM_ASM({
    if (Module.orvoPage) Module.orvoPage.shotReady();
  });
}

void Exited(int code) {
  // The story's lines are out before the page says the command ended.
  std::fflush(stdout);
  std::fflush(stderr);
  EM_ASM(
      {
        if (Module.orvoPage) Module.orvoPage.exited($0);
      },
      code);
}

}  // namespace Orvo::App::WebPage
