#include "engine/transform.h"

#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace {

using namespace Engine;
using EngineTest::EngineFixture;

class SlotPositionTest : public EngineFixture {};

// Same float to the bit: a -0 where the matrix gives +0 would print differently in a story.
void ExpectSameBits(Vec3 got, Vec3 want, const char* why) {
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(std::memcmp(&got[i], &want[i], sizeof(float)), 0)
        << why << ": axis " << i << " gives " << got[i] << ", the matrix " << want[i];
}

// A matrix made apart from the cache, for a renderer's loop over a crowd, is the cached one to
// the bit: a renderer that kept either would draw the same picture.
void ExpectSameMatrix(const Transform& t, const char* why) {
  const Mat4 made = t.MakeLocalToWorld();
  EXPECT_EQ(std::memcmp(&made, &t.LocalToWorld(), sizeof(Mat4)), 0) << why;
}

struct SlotRow {
  const char* why;
  std::function<void(Transform& crowd, Transform& slot, Transform& other)> change;
};

// A formation slot's world position is composed from its parent's matrix instead of its own;
// it must be what the full matrix says, whatever happened to the parent or the slot.
TEST_F(SlotPositionTest, ASlotsPositionIsWhatItsFullMatrixSays) {
  const SlotRow rows[] = {
      {"the parent moved",
       [](Transform& c, Transform&, Transform&) {
         c.SetPosition({3, 0, 41.5f});
       }},
      {"the parent turned",
       [](Transform& c, Transform&, Transform&) {
         c.SetLocalEulerAngles({10, 35, -20});
       }},
      {"the parent scaled unevenly",
       [](Transform& c, Transform&, Transform&) {
         c.SetLocalScale({2, 0.5f, -1.5f});
       }},
      {"moved, turned and scaled, then moved again",
       [](Transform& c, Transform&, Transform&) {
         c.SetLocalEulerAngles({0, 90, 0});
         c.SetLocalScale(Vec3(3.0f));
         c.SetPosition({-1, 2, 7});
         c.Translate({0, 0, 0.25f});
       }},
      {"the slot has its own turn and scale, which leave its position alone",
       [](Transform& c, Transform& s, Transform&) {
         c.SetLocalEulerAngles({0, 45, 0});
         s.SetLocalEulerAngles({30, 0, 60});
         s.SetLocalScale({4, 4, 4});
       }},
      {"a negative zero in the slot's place becomes +0 as in the matrix",
       [](Transform& c, Transform& s, Transform&) {
         s.SetLocalPosition({-0.0f, -0.0f, -0.0f});
         c.SetPosition({0, 0, 0});
       }},
      {"re-parented keeping local values, then the new parent moved",
       [](Transform&, Transform& s, Transform& o) {
         s.SetParent(&o, false);
         o.SetPosition({5, 1, -3});
         o.SetLocalEulerAngles({0, -70, 0});
       }},
      {"re-parented keeping the world pose",
       [](Transform& c, Transform& s, Transform& o) {
         c.SetLocalEulerAngles({0, 20, 0});
         s.SetParent(&o, true);
       }},
      {"under a parent that is itself under a moving root",
       [](Transform& c, Transform& s, Transform& o) {
         o.SetParent(&c, false);
         s.SetParent(&o, false);
         c.SetPosition({0, 0, 100});
         o.SetLocalEulerAngles({0, 15, 5});
       }},
      {"made a root", [](Transform&, Transform& s, Transform&) { s.SetParent(nullptr, true); }},
  };
  for (const SlotRow& r : rows) {
    Transform& crowd = CreateObject("crowd").GetTransform();
    Transform& other = CreateObject("other").GetTransform();
    other.SetPosition({-2, 0, 9});
    Transform& slot = CreateObject("target").GetTransform();
    slot.SetParent(&crowd, false);
    slot.SetLocalPosition({1.5f, 0, -0.8660254f});
    // Read once before, so a cache from then is around to go stale.
    (void)slot.Position();
    (void)slot.LocalToWorld();
    r.change(crowd, slot, other);
    ExpectSameMatrix(slot, r.why);
    ExpectSameBits(slot.Position(), Vec3(slot.LocalToWorld()[3]), r.why);
    // And again after a second move of the parent, with the slot's own cache now current.
    Transform* parent = slot.Parent();
    if (parent) parent->Translate({0.5f, 0, 1});
    ExpectSameMatrix(slot, r.why);
    ExpectSameBits(slot.Position(), Vec3(slot.LocalToWorld()[3]), r.why);
  }
}

// A crowd's new member is made as a root and placed where it would stand under the crowd's
// object: the same pose to the bit as being made under it, moved to its slot and set free.
TEST_F(SlotPositionTest, APoseAsAChildIsTheOneAMoveUnderTheParentAndBackLeaves) {
  struct Row {
    const char* why;
    Vec3 parentPosition;
    Vec3 parentDegrees;
    Vec3 parentScale;
    Vec3 slot;
    bool nested = false;  // the parent is itself under a moved and turned root
  };
  const Row rows[] = {
      {"a crowd that only moved", {3, 0, 41.5f}, {0, 0, 0}, {1, 1, 1}, {1.5f, 0, -0.8660254f}},
      {"turned and unevenly scaled", {-1, 2, 7}, {10, 35, -20}, {2, 0.5f, -1.5f}, {-3, 0.25f, 9}},
      {"a negative zero in the slot", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {-0.0f, -0.0f, -0.0f}},
      {"a scale of zero on one axis", {0, 0, 5}, {0, 90, 0}, {0, 1, 1}, {2, 0, 2}},
      {"under a moved root", {0.5f, 0, 3}, {0, -70, 0}, {1, 1, 1}, {1, 0, -2}, true},
  };
  for (const Row& r : rows) {
    Transform& root = CreateObject("root").GetTransform();
    root.SetPosition({0, 0, 100});
    root.SetLocalEulerAngles({0, 15, 5});
    Transform& crowd = CreateObject("crowd").GetTransform();
    if (r.nested) crowd.SetParent(&root, false);
    crowd.SetLocalPosition(r.parentPosition);
    crowd.SetLocalEulerAngles(r.parentDegrees);
    crowd.SetLocalScale(r.parentScale);
    // Both members start from a template's own turn and scale.
    const auto member = [this](const char* name) -> Transform& {
      Transform& t = CreateObject(name).GetTransform();
      t.SetLocalEulerAngles({0, 180, 0});
      t.SetLocalScale({1.25f, 1.25f, 1.25f});
      return t;
    };
    Transform& moved = member("moved");
    moved.SetParent(&crowd, false);
    moved.SetLocalPosition(r.slot);
    moved.SetParent(nullptr, true);
    Transform& placed = member("placed");
    placed.SetPoseAsChildOf(crowd, r.slot);
    EXPECT_EQ(placed.Parent(), nullptr) << r.why;
    ExpectSameBits(placed.LocalPosition(), moved.LocalPosition(), r.why);
    ExpectSameBits(placed.LocalScale(), moved.LocalScale(), r.why);
    const Quat a = placed.LocalRotation(), b = moved.LocalRotation();
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(Quat)), 0) << r.why << ": rotation";
  }
}

// The local matrix as glm composes it, product by product.
Mat4 Composed(Vec3 p, Quat q, Vec3 s) {
  return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(q) * glm::scale(Mat4(1.0f), s);
}

// A transform's matrices skip the products that only add zeros; each entry must still be what
// the full products give, to the bit: the signs of its zeros, and NaN where glm has one. The
// values are drawn mostly from the ones that make exact zeros of either sign (0, -0, 1, -1,
// 0.5, -0.5), with ordinary, tiny, huge and non-finite ones among them.
TEST_F(SlotPositionTest, MatricesAreTheFullProductsToTheBit) {
  std::mt19937 random(20);
  const float inf = std::numeric_limits<float>::infinity();
  // The ones that make exact zeros of either sign in a turn's entries first, then the rare
  // finite ones, then the non-finite ones.
  const float special[] = {0.0f,   -0.0f, 1.0f,   -1.0f, 0.5f, -0.5f,        -2.0f,
                           1e-30f, 3e38f, 1e-45f, inf,   -inf, std::nanf("")};
  const auto value = [&](bool ordinaryOnly) {
    const uint32_t pick = random() % 16;
    if (pick < 11) return special[random() % 6];
    if (pick < 14 || ordinaryOnly)
      return std::uniform_real_distribution<float>(-40.0f, 40.0f)(random);
    if (pick < 15) return special[6 + random() % 4];
    return special[random() % std::size(special)];
  };
  const auto vec = [&](bool ordinaryOnly) {
    return Vec3(value(ordinaryOnly), value(ordinaryOnly), value(ordinaryOnly));
  };
  const auto same = [](const Mat4& got, const Mat4& want) {
    return std::memcmp(&got, &want, sizeof(Mat4)) == 0;
  };
  Transform& root = CreateObject("root").GetTransform();
  Transform& child = CreateObject("child").GetTransform();
  child.SetParent(&root, false);
  int failures = 0;
  for (int i = 0; i < 50000 && failures < 5; ++i) {
    // One in eight draws may bring an infinity or a NaN; the rest are finite.
    const bool ordinary = i % 8 != 0;
    root.SetLocalPosition(vec(ordinary));
    root.SetLocalRotation(Quat(value(ordinary), value(ordinary), value(ordinary), value(ordinary)));
    root.SetLocalScale(vec(ordinary));
    // Half the children at rest (signed zeros in the place too), half moved, turned and scaled.
    if (i % 2 == 0) {
      child.SetLocalPosition(i % 4 == 0 ? Vec3(0.0f) : Vec3(-0.0f, 0.0f, -0.0f));
      child.SetLocalRotation(Quat(1, 0, 0, 0));
      child.SetLocalScale(Vec3(1.0f));
    } else {
      child.SetLocalPosition(vec(true));
      child.SetLocalRotation(Quat(value(true), value(true), value(true), value(true)));
      child.SetLocalScale(vec(true));
    }
    const Mat4 rootWant = Composed(root.LocalPosition(), root.LocalRotation(), root.LocalScale());
    const Mat4 childWant =
        rootWant * Composed(child.LocalPosition(), child.LocalRotation(), child.LocalScale());
    const bool ok =
        same(root.MakeLocalToWorld(), rootWant) && same(root.LocalToWorld(), rootWant) &&
        same(child.MakeLocalToWorld(), childWant) && same(child.LocalToWorld(), childWant);
    if (!ok) {
      ++failures;
      ADD_FAILURE() << "draw " << i << ": root at " << root.LocalPosition().x << " "
                    << root.LocalPosition().y << " " << root.LocalPosition().z << ", turned "
                    << root.LocalRotation().w << " " << root.LocalRotation().x << " "
                    << root.LocalRotation().y << " " << root.LocalRotation().z << ", scaled "
                    << root.LocalScale().x << " " << root.LocalScale().y << " "
                    << root.LocalScale().z;
    }
  }
}

}  // namespace
