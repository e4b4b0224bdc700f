// Placeholder of the TouchSystem; its developer replaces this file.
#pragma once

namespace Engine {

class World;

class TouchSystem {
 public:
  explicit TouchSystem(World& world) : world_(world) {}
  void Update() {}

 private:
  [[maybe_unused]] World& world_;
};

}  // namespace Engine
