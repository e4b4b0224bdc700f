// Placeholder of the SDK start-up layer; its developer replaces this file.
#pragma once

namespace Engine {

class World;

class Sdk {
 public:
  explicit Sdk(World& world) : world_(world) {}

 private:
  [[maybe_unused]] World& world_;
};

}  // namespace Engine
