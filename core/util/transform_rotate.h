// Turns its scene object at a constant rate around one axis, every frame. Scene data places it.
#pragma once

#include "engine/component.h"
#include "engine/field_visitor.h"
#include "engine/transform.h"

#include <cstdint>

namespace Kest::Core {

class TransformRotate : public Engine::Component {
 public:
  enum class AroundAxis : int32_t { Non = 0, X = 1, Y = 2, Z = 3 };

  float speed = 10.0f;  // degrees per second
  AroundAxis axis = AroundAxis::Y;
  // World: about the world's axis; Self: about the object's own.
  Engine::Space relativeTo = Engine::Space::World;

  void Fields(Engine::FieldVisitor& v) override;
  void OnFrame() override;
};

}  // namespace Kest::Core

ENGINE_ENUM_NAMES(Kest::Core::TransformRotate::AroundAxis, {"Non", Non}, {"X", X}, {"Y", Y},
                  {"Z", Z});
