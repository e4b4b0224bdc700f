/*
 * Builds a GL 3.3 core context on EGL's surfaceless platform and gives it a framebuffer made of
 * two renderbuffers, since there is no window surface to draw into. Create runs in strict order:
 * display, API, context, then GL objects, each needing the one before. Every failure after the
 * size check goes through one path that records the reason and hands the half-built state to
 * Release, which the destructor also uses.
 */
#include "render_gl/offscreen_context.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <string>

namespace RenderGl {
namespace {

// eglGetError clears the code it returns, so this must run right after the failing call and only
// once for it.
std::string EglError(const char* what) {
  return std::string(what) + " (EGL error 0x" + [] {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(eglGetError()));
    return std::string(hex);
  }() + ")";
}

}  // namespace

OffscreenContext::~OffscreenContext() { Release(); }

bool OffscreenContext::Create(int width, int height) {
  // A second Create starts from nothing: the old context and its framebuffer go first, even when
  // the new size is then refused.
  Release();
  error_.clear();
  if (width <= 0 || height <= 0) {
    error_ = "offscreen picture: the size " + std::to_string(width) + "x" + std::to_string(height) +
             " is not positive";
    return false;
  }
  // The message is built before the lambda runs, so an EGL code in it belongs to the failing call
  // and not to the clean-up in Release.
  const auto fail = [&](const std::string& why) {
    error_ = "offscreen picture: no OpenGL 3.3 without a display: " + why;
    Release();
    return false;
  };
  // Asked without a display, because this is a client extension that must be known before a
  // display of that platform can be requested.
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    return fail("EGL lacks the surfaceless platform (EGL_MESA_platform_surfaceless)");
  EGLDisplay display =
      eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return fail(EglError("no surfaceless EGL display"));
  display_ = display;
  EGLint major = 0;
  EGLint minor = 0;
  if (!eglInitialize(display, &major, &minor)) return fail(EglError("EGL does not start"));
  // EGL creates contexts for the API bound to the thread, which is OpenGL ES by default; the core
  // profile attributes below need desktop GL.
  if (!eglBindAPI(EGL_OPENGL_API)) return fail(EglError("EGL has no desktop OpenGL"));
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // Surfaceless needs no config; one is taken when there is, else none.
  if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1)
    config = EGL_NO_CONFIG_KHR;
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      3,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) return fail(EglError("no GL 3.3 core context"));
  // Stored before it is made current, so that a failure from here on lets Release destroy it.
  context_ = context;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
    return fail(EglError("the context can not be made current"));
  // epoxy gives the version as ten times the major plus the minor, so 3.3 reads as 33; it needs
  // the current context.
  if (epoxy_gl_version() < 33)
    return fail("the driver gives GL " + std::to_string(epoxy_gl_version()));

  width_ = width;
  height_ = height;
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &colour_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    return fail("a " + std::to_string(width) + "x" + std::to_string(height) +
                " framebuffer is not complete");
  // Without a surface the context has no size to take its first viewport from.
  glViewport(0, 0, width, height);
  return true;
}

void OffscreenContext::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
}

void OffscreenContext::Release() {
  auto display = static_cast<EGLDisplay>(display_);
  if (context_) {
    // Another context may have been made current since: the names below are this one's.
    if (framebuffer_ && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE,
                                       static_cast<EGLContext>(context_))) {
      glDeleteFramebuffers(1, &framebuffer_);
      glDeleteRenderbuffers(1, &colour_);
      glDeleteRenderbuffers(1, &depth_);
    }
    // Let go before destroying: EGL only marks a context that is still current and keeps it alive
    // until it is released.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, static_cast<EGLContext>(context_));
  }
  // The display stays initialised: EGL hands every caller the same one, and a later context
  // of this process would find it terminated under it.
  framebuffer_ = colour_ = depth_ = 0;
  // The cleared handles make another Release do nothing, as when the destructor follows a failed
  // Create.
  context_ = nullptr;
  display_ = nullptr;
  width_ = height_ = 0;
}

}  // namespace RenderGl
