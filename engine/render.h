// Placeholder of the RenderSystem; its developer replaces this file.
#pragma once

namespace Engine {

class World;

class RenderSystem {
 public:
  explicit RenderSystem(World& world) : world_(world) {}
  void Update() {}

 private:
  [[maybe_unused]] World& world_;
};

}  // namespace Engine
