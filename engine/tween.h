// Placeholder of the TweenSystem; its developer replaces this file.
#pragma once

namespace Engine {

class World;

class TweenSystem {
 public:
  explicit TweenSystem(World& world) : world_(world) {}
  void Update() {}

 private:
  [[maybe_unused]] World& world_;
};

}  // namespace Engine
