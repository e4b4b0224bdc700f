// Placeholder of the CameraRigSystem; its developer replaces this file.
#pragma once

namespace Engine {

class World;

class CameraRigSystem {
 public:
  explicit CameraRigSystem(World& world) : world_(world) {}
  void Update() {}

 private:
  [[maybe_unused]] World& world_;
};

}  // namespace Engine
