#include "core/util/transform_rotate.h"

#include "engine/world.h"

#include <span>

namespace Kest::Core {

namespace {

// Level data names the space "World" or "Self"; the engine's enumeration carries no names.
class SpaceField final : public Engine::EnumField {
 public:
  explicit SpaceField(Engine::Space& space) : space_(space) {}
  int32_t Get() const override { return static_cast<int32_t>(space_); }
  void Set(int32_t value) override { space_ = static_cast<Engine::Space>(value); }
  std::span<const Engine::EnumEntry> Entries() const override {
    static const Engine::EnumEntry entries[] = {
        {"World", static_cast<int32_t>(Engine::Space::World)},
        {"Self", static_cast<int32_t>(Engine::Space::Self)}};
    return entries;
  }

 private:
  Engine::Space& space_;
};

}  // namespace

void TransformRotate::Fields(Engine::FieldVisitor& v) {
  v.Field("speed", speed);
  v.Field("axis", axis);
  SpaceField space(relativeTo);
  v.Visit("relativeTo", static_cast<Engine::EnumField&>(space));
}

void TransformRotate::OnFrame() {
  Engine::Vec3 angles(0.0f);
  const float step = speed * Engine::Time::DeltaTime();
  switch (axis) {
    case AroundAxis::X:
      angles.x = step;
      break;
    case AroundAxis::Y:
      angles.y = step;
      break;
    case AroundAxis::Z:
      angles.z = step;
      break;
    default:
      return;  // Non, or a value level data should not hold
  }
  GetTransform().Rotate(angles, relativeTo);
}

}  // namespace Kest::Core
