// Placeholder of the TimelineSystem; its developer replaces this file.
#pragma once

namespace Engine {

class World;

class TimelineSystem {
 public:
  explicit TimelineSystem(World& world) : world_(world) {}
  void Update() {}

 private:
  [[maybe_unused]] World& world_;
};

}  // namespace Engine
