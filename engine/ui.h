// Placeholder of the UiSystem; its developer replaces this file.
#pragma once

namespace Engine {

class World;

class UiSystem {
 public:
  explicit UiSystem(World& world) : world_(world) {}
  void Update() {}

 private:
  [[maybe_unused]] World& world_;
};

}  // namespace Engine
