// Placeholder; replaced when the physics components land.
#pragma once

namespace Engine {

class World;
class Component;

class Collider;

class PhysicsSystem {
 public:
  explicit PhysicsSystem(World& world) : world_(world) {}
  void Step(float fixedDeltaTime) { (void)fixedDeltaTime; }

 private:
  [[maybe_unused]] World& world_;
};

}  // namespace Engine
