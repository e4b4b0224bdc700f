/*
 * Runs one table of placement options through two routes: copying a template under a parent, and
 * moving an existing object under it. Both routes start from the same pose, and ExpectPlaced then
 * checks which set of values survived, local, world or neither. The parent is moved, turned and
 * scaled, so an option that kept the wrong set would fail. Sharing the table holds copying and
 * reparenting to the same meaning of each option.
 */
#include "core/util/object_util.h"
#include "core/util/transform_util.h"
#include "engine/component_type.h"
#include "engine/resources.h"
#include "tests/core/core_fixture.h"
#include "tests/core/util/placement_marker.h"
#include "tests/core/util/pose_expect.h"

#include <functional>
#include <vector>

namespace CoreTest {
namespace {

using Engine::Quat;
using Engine::QuatFromEuler;
using Engine::SceneObject;
using Engine::Transform;
using Engine::Vec3;
using Kest::Core::ObjectUtil;
using Kest::Core::TransformUtil;
using StayOption = TransformUtil::StayOption;

// The pose the template root and the moved object start with.
const Vec3 kPosition(1, 2, 3);
const Vec3 kEuler(0, 45, 0);
const Vec3 kScale(3, 3, 3);

// States the expected outcome apart from the option itself, so that two options, such as Reset and
// an unknown value, can share one expectation.
enum class Kept { Local, World, Nothing };

struct StayCase {
  const char* why;
  StayOption option;
  Kept kept;
};

class StayOptionTest : public CoreFixture {
 protected:
  StayOptionTest() {
    PlacementMarker::Register();
    // A parent that moves, turns and scales, so local and world values differ.
    parent_.SetPosition(Vec3(10, 0, 0));
    parent_.SetEulerAngles(Vec3(0, 90, 0));
    parent_.SetLocalScale(Vec3(2, 2, 2));
  }

  void ExpectPlaced(const Transform& t, Kept kept) {
    EXPECT_EQ(t.Parent(), &parent_);
    switch (kept) {
      case Kept::Local:
        EXPECT_TRUE(Near(t.LocalPosition(), kPosition));
        EXPECT_TRUE(SameRotation(t.LocalRotation(), QuatFromEuler(kEuler)));
        EXPECT_TRUE(Near(t.LocalScale(), kScale));
        break;
      case Kept::World:
        // To hold these world values the local ones must change. Under a parent turned 90 degrees
        // and scaled by 2, a world turn of 45 degrees becomes -45 locally, and a world scale of 3
        // becomes 3 / 2 = 1.5.
        EXPECT_TRUE(Near(t.Position(), kPosition));
        EXPECT_TRUE(SameRotation(t.Rotation(), QuatFromEuler(kEuler)));
        EXPECT_TRUE(Near(t.LossyScale(), kScale));
        break;
      case Kept::Nothing:
        EXPECT_TRUE(Near(t.LocalPosition(), Vec3(0.0f)));
        EXPECT_TRUE(SameRotation(t.LocalRotation(), Quat(1, 0, 0, 0)));
        EXPECT_TRUE(Near(t.LocalScale(), Vec3(1.0f)));
        EXPECT_TRUE(Near(t.Position(), Vec3(10, 0, 0))) << "at the parent's origin";
        break;
    }
  }

  // Created by its initializer, which runs after the base fixture is constructed and before this
  // constructor's body sets the pose.
  Transform& parent_ = Engine::CreateObject("parent").GetTransform();
};

const std::vector<StayCase> kCases = {
    {"Local keeps the local values", StayOption::Local, Kept::Local},
    {"World keeps position, rotation and scale in world space", StayOption::World, Kept::World},
    {"Reset puts the object at the parent's origin", StayOption::Reset, Kept::Nothing},
    {"a value outside the enumeration behaves as Reset", static_cast<StayOption>(7), Kept::Nothing},
};

TEST_F(StayOptionTest, InstantiatingATemplateUnderAParent) {
  SceneObject* source = Engine::Resources::LoadObject("util/offset_template");
  ASSERT_NE(source, nullptr);
  for (const StayCase& c : kCases) {
    SCOPED_TRACE(c.why);
    SceneObject* copy = ObjectUtil::Instantiate(source, &parent_, c.option);
    ASSERT_NE(copy, nullptr);
    ExpectPlaced(copy->GetTransform(), c.kept);
    // The component overload places the copy the same way.
    auto* marker = ObjectUtil::Instantiate<PlacementMarker>(source->GetComponent<PlacementMarker>(),
                                                            &parent_, c.option);
    ASSERT_NE(marker, nullptr);
    ExpectPlaced(marker->GetTransform(), c.kept);
  }
}

TEST_F(StayOptionTest, ReparentingAnObject) {
  for (const StayCase& c : kCases) {
    SCOPED_TRACE(c.why);
    Transform& t = Engine::CreateObject("moved").GetTransform();
    // The object has no parent yet, so its local and world values are equal. That is why the same
    // constants can check both the Local and the World rows after the move.
    t.SetLocalPosition(kPosition);
    t.SetLocalEulerAngles(kEuler);
    t.SetLocalScale(kScale);
    TransformUtil::SetParent(t, &parent_, c.option);
    ExpectPlaced(t, c.kept);
  }
}

}  // namespace
}  // namespace CoreTest
