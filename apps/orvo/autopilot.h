// Fingers that play by themselves, for `orvo run --autopilot`.
//   1. Autopilot pilot(world);                  // plays a level of `world` to win
//   2. each frame: pilot.BeforeFrame(); world.RunFrame();
// Both are deterministic: what they do depends on game time and the scene only.
#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "game/count_operator.h"

#include <cstdint>
#include <vector>

namespace Engine {
class World;
}

namespace Orvo {
class ScreenInput;
namespace Level {
class LevelScene;
}
}  // namespace Orvo

namespace Orvo::App {

// A finger that goes down at the bottom middle of the screen a moment after the start and sways
// from side to side: it steers any scene without knowing what is in it.
class SwayFinger {
 public:
  explicit SwayFinger(Engine::World& world) : world_(world) {}
  void BeforeFrame();

 private:
  Engine::World& world_;
  bool down_ = false;
};

// Plays a level to win: through each door it takes the side that leaves the smallest crowd (the
// largest with Choice::Largest), it keeps the master clear of dead lines and leads the crowd over
// pits, into hammers and through the end triggers. A scene without a level scene gets the sway
// finger. Each level scene it meets (the next level, or the same one played again) is surveyed
// afresh and played from its start, the finger lifted: whoever loaded the scene lifts the fingers
// it had down.
class Autopilot {
 public:
  // Which side of a door it takes; the steering is the same for both. Largest plays to lose, as
  // a new player would who takes the inverted goal for the usual one (`run --greedy`).
  enum class Choice { Smallest, Largest };
  explicit Autopilot(Engine::World& world, Choice choice = Choice::Smallest)
      : world_(world), sway_(world), choice_(choice) {}
  void BeforeFrame();

  // Something on the lane the pilot steers for (or around), with the lane interval it covers.
  struct Mark {
    enum class Kind { Door, DeadLine, Button, Head, Pit, Volume };
    Kind kind;
    float minZ, maxZ;                   // m, world
    float minX, maxX;                   // m, world
    Engine::Ref<Engine::Object> owner;  // the element; a door's sides share their door
    CountOperator countOperator = CountOperator::Non;
    int32_t countValue = 0;
  };

 private:
  void Survey(Level::LevelScene& scene);
  float ChooseTarget(Engine::Vec3 master, float laneHalf, float masterSpeed) const;

  Engine::World& world_;
  SwayFinger sway_;
  Choice choice_;
  Engine::Ref<Level::LevelScene> surveyed_;
  Engine::Ref<ScreenInput> input_;
  std::vector<Mark> marks_;
  double start_ = 0.0;  // s of game time: the frame that loaded the surveyed scene began
  bool down_ = false;
  float fingerX_ = 0.0f;  // px
};

}  // namespace Orvo::App
