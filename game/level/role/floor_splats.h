// The floor splats a crowd leaves where its members die, bounded: past kMaxSplats the oldest one
// is moved to the new place and shown again, so a crowd killed and regrown all level long keeps
// a fixed number of splats in the scene instead of one per death.
//   1. FloorSplats splats;                       // one per crowd (a lone chaser keeps its own)
//   2. splats.Leave(*chaser.m_particleFloor);    // a copy, or the oldest, at the template's place
#pragma once

#include "engine/object.h"

#include <cstddef>
#include <vector>

namespace Engine {
class SceneObject;
}

namespace Orvo::Level::Role {

class FloorSplats {
 public:
  // The camera runs ahead with the crowd, so only the newest few dozen splats are ever in view;
  // 64 covers a door or a hammer killing a large batch at once.
  static constexpr size_t kMaxSplats = 64;

  // Shows a splat where `splatTemplate` stands now: a new root copy of it while fewer than
  // kMaxSplats are out, else the oldest one moved there and re-shown. Returns the splat.
  Engine::SceneObject& Leave(const Engine::SceneObject& splatTemplate);

  size_t Count() const { return splats_.size(); }

 private:
  std::vector<Engine::Ref<Engine::SceneObject>> splats_;  // in the order they are reused
  size_t oldest_ = 0;                                     // index into splats_ once it is full
};

}  // namespace Orvo::Level::Role
