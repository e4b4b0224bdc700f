// A guide the finale's timeline carries about: roles handed to it become its children and are
// drawn in to an offset from it, and from then on ride wherever the level's animation takes it.
//   1. level data: GuideBee {entity: {"ref": "bee_body"}, hideOnRuntime: true}
//   2. bee.GuideObject(master, {0, 0, 0}, 3.0f);   // rides the bee, on its origin after 3 s
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace Engine {
class SceneObject;
}

namespace Level::Stage {

class GuideBee : public Engine::Component {
 public:
  Engine::Ref<Engine::SceneObject> entity;  // the bee's visible body
  bool hideOnRuntime = true;

  void Init();
  // Makes the bee the parent of `go`, keeping its world pose, then glides it to `offset`.
  void GuideObject(Engine::SceneObject& go, Engine::Vec3 offset, float closeInTime);

  void Fields(Engine::FieldVisitor& v) override;
  void OnCreate() override { Init(); }
};

}  // namespace Level::Stage
