#include "engine/transform.h"

#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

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

}  // namespace
