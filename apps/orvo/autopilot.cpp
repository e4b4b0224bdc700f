#include "apps/orvo/autopilot.h"

#include "engine/touch.h"
#include "engine/world.h"

#include <cmath>

namespace Orvo::App {
namespace {

constexpr float kStartDelay = 0.5f;  // s before the finger goes down
constexpr float kSwayPeriod = 4.0f;  // s for one sway left and back
constexpr float kSwayWidth = 0.3f;   // of the screen width, either side of the middle

}  // namespace

void Autopilot::BeforeFrame() {
  const float now = static_cast<float>(Engine::Time::Now());
  const float w = static_cast<float>(Engine::Screen::Width());
  const float y = static_cast<float>(Engine::Screen::Height()) * 0.25f;
  if (!down_) {
    if (now < kStartDelay) return;
    Engine::Touch::Down(0, {w * 0.5f, y});
    down_ = true;
    return;
  }
  const float phase = (now - kStartDelay) * 2.0f * Engine::kPi / kSwayPeriod;
  Engine::Touch::Move(0, {w * (0.5f + kSwayWidth * std::sin(phase)), y});
}

}  // namespace Orvo::App
