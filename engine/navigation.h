// Placeholder; replaced when the navigation agents land.
#pragma once

namespace Engine {

class World;

class NavigationSystem {
 public:
  explicit NavigationSystem(World& world) : world_(world) {}
  void Update(float deltaTime) { (void)deltaTime; }

 private:
  [[maybe_unused]] World& world_;
};

}  // namespace Engine
