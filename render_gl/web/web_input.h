// The page's input as the game's: mouse and touch on the canvas become the engine's fingers as
// the SDL window's do (render_gl/pointer_fingers.h: the left button held down is one finger,
// each finger on the screen another, taps press the HUD's buttons), keys and the page's
// visibility go to the session. Registered with the browser while it lives.
//   1. RenderGl::WebInput input(world, {.onKey = ..., .onHidden = ..., .onGesture = ...});
//   2. input.SetWindowSize(canvas.WindowSize());  // each frame, in CSS pixels
//   3. input.SetFingers(false);                    // a script or the autopilot plays instead
#pragma once

#include "render_gl/pointer_fingers.h"
#include "render_gl/window.h"

#include <functional>
#include <string>

namespace RenderGl {

struct WebInputHandlers {
  // A key pressed (not a repeat), as the browser names it ("Escape", "r", "F1"); true when the
  // session took it, so the page does nothing else with it.
  std::function<bool(const std::string& key)> onKey;
  // The page hidden (true) or shown again (false).
  std::function<void(bool hidden)> onHidden;
  // A tap, click or key: the moment a page may start its sound.
  std::function<void()> onGesture;
};

class WebInput {
 public:
  WebInput(Engine::World& world, WebInputHandlers handlers);
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  void SetWindowSize(Size points) { fingers_.SetWindowSize(points.width, points.height); }
  // Whether pointers become fingers; off, they are dropped (the keys still work).
  void SetFingers(bool on) { fingersOn_ = on; }
  void LiftAll() { fingers_.LiftAll(); }
  // See PointerFingers::ReserveFingers.
  void ReserveFingers(int count) { fingers_.ReserveFingers(count); }

  // For the browser's callbacks.
  PointerFingers& Fingers() { return fingers_; }
  bool FingersOn() const { return fingersOn_; }
  const WebInputHandlers& Handlers() const { return handlers_; }

 private:
  PointerFingers fingers_;
  WebInputHandlers handlers_;
  bool fingersOn_ = true;
};

}  // namespace RenderGl
