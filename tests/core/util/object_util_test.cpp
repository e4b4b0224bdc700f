/*
 * Checks how objects are copied from templates, or created when there is none, and how a component
 * is fetched or added on demand. Each test gets its templates by resource path through the
 * fixture, calls the helpers, then looks at the returned object, the count of live root objects
 * and the captured log. The template tests also confirm that the source stays untouched.
 * PlacementMarker serves as the wanted component throughout, and its creation flag tells a live
 * copy from its template.
 */
#include "core/util/object_util.h"
#include "engine/component_type.h"
#include "engine/resources.h"
#include "tests/core/core_fixture.h"
#include "tests/core/util/placement_marker.h"
#include "tests/core/util/pose_expect.h"

#include <functional>
#include <vector>

namespace CoreTest {
namespace {

using Engine::Ref;
using Engine::SceneObject;
using Engine::Transform;
using Engine::Vec3;
using Kest::Core::ObjectUtil;
using StayOption = Kest::Core::TransformUtil::StayOption;

// The pure virtual method means this type can't be constructed, so asking for it as a component is
// a sure way to make an add fail.
class AbstractPart : public Engine::Component {
 public:
  virtual void Use() = 0;
};

class ObjectUtilTest : public CoreFixture {
 protected:
  // Runs before a test body loads a template, because the templates name the component and the
  // engine has to know that name by then.
  ObjectUtilTest() { PlacementMarker::Register(); }
  // Hands out the template itself, not a copy in the scene. Tests may read it and copy from it,
  // but a change to it would carry over to later copies.
  SceneObject* Template(const char* path) { return Engine::Resources::LoadObject(path); }
};

TEST_F(ObjectUtilTest, EmptyOrUnsuitableTemplatesCopyNothing) {
  SceneObject& doomed = Engine::CreateObject("doomed");
  doomed.AddComponent<PlacementMarker>();
  Ref<SceneObject> destroyed = &doomed;
  Engine::Destroy(doomed);
  // The frame lets the requested destruction take effect; the assertion after it confirms that the
  // reference has gone empty before the table uses it as a template.
  world().RunFrame();
  ASSERT_FALSE(destroyed);
  SceneObject* plain = Template("util/plain_template");
  ASSERT_NE(plain, nullptr);

  // The calls return different pointer types, some a scene object and some a component. Returning
  // void* lets them share one table, since the check needs nothing but null.
  const std::vector<std::pair<const char*, std::function<void*()>>> calls = {
      {"a destroyed scene object",
       [&] { return ObjectUtil::Instantiate(destroyed, nullptr, StayOption::Local); }},
      {"a destroyed scene object, for a component",
       [&] {
         return ObjectUtil::Instantiate<PlacementMarker>(destroyed, nullptr, StayOption::Local);
       }},
      {"a component reference never set",
       [] { return ObjectUtil::Instantiate(Ref<PlacementMarker>(), nullptr, StayOption::Local); }},
      {"a template without the component",
       [&] { return ObjectUtil::Instantiate<PlacementMarker>(plain, nullptr, StayOption::Local); }},
      {"the empty path",
       [] { return ObjectUtil::Instantiate<PlacementMarker>("", nullptr, StayOption::Local); }},
      {"a path with nothing there",
       [] {
         return ObjectUtil::Instantiate<PlacementMarker>("util/nothing_here", nullptr,
                                                         StayOption::Local);
       }},
  };
  for (const auto& [why, call] : calls) {
    SCOPED_TRACE(why);
    EXPECT_EQ(call(), nullptr);
    // A null result alone isn't enough: a copy made first and rejected later would still stand in
    // the scene and show up in this count.
    EXPECT_EQ(LiveRootCount(), 0);
  }
  // An absent or unsuitable template counts as an ordinary outcome here, so none of the six calls
  // may log anything, not even the path with nothing there.
  EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(ObjectUtilTest, ComponentTemplateCopiesItsWholeObjectAndGivesTheCopysComponent) {
  SceneObject* source = Template("util/offset_template");
  ASSERT_NE(source, nullptr);
  auto* original = source->GetComponent<PlacementMarker>();
  PlacementMarker* copy =
      ObjectUtil::Instantiate<PlacementMarker>(original, nullptr, StayOption::Local);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, original);
  EXPECT_TRUE(copy->created) << "the copy's creation step ran inside the copy";
  EXPECT_FALSE(original->created) << "the template is never brought to life";
  EXPECT_EQ(copy->GetTransform().ChildCount(), 1);
  // By path, the same template gives another copy.
  PlacementMarker* byPath =
      ObjectUtil::Instantiate<PlacementMarker>("util/offset_template", nullptr, StayOption::Local);
  ASSERT_NE(byPath, nullptr);
  EXPECT_NE(byPath, copy);
  // Counts the two copies. The loaded template isn't a live root, and the child that came with a
  // copy hangs below that copy's root.
  EXPECT_EQ(LiveRootCount(), 2);
}

TEST_F(ObjectUtilTest, InstantiateOrCreateWithoutTemplateMakesAnEmptyObjectPlacedByTheOption) {
  Transform& parent = Engine::CreateObject("parent").GetTransform();
  parent.SetPosition(Vec3(10, 0, 0));
  parent.SetEulerAngles(Vec3(0, 90, 0));
  parent.SetLocalScale(Vec3(2, 2, 2));

  SceneObject& kept =
      ObjectUtil::InstantiateOrCreate(Ref<SceneObject>(), &parent, StayOption::World);
  EXPECT_EQ(kept.GetTransform().Parent(), &parent);
  // World leaves the new object at the world origin, unturned and at scale 1, so its local values
  // must undo the parent. The parent's scale of 2 gives a local scale of 1 / 2 = 0.5, and the 10
  // units between the origins become 5 local units.
  EXPECT_TRUE(Near(kept.GetTransform().Position(), Vec3(0.0f)));
  EXPECT_TRUE(SameRotation(kept.GetTransform().Rotation(), Engine::Quat(1, 0, 0, 0)));
  EXPECT_TRUE(Near(kept.GetTransform().LossyScale(), Vec3(1.0f)));
  EXPECT_TRUE(Near(kept.GetTransform().LocalPosition(), parent.InverseTransformPoint(Vec3(0.0f))));
  EXPECT_TRUE(Near(kept.GetTransform().LocalScale(), Vec3(0.5f)));

  // How the game makes follow targets: the empty path and Local give a fresh object's transform.
  Transform* fresh = ObjectUtil::InstantiateOrCreate<Transform>("", &parent, StayOption::Local);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Parent(), &parent);
  EXPECT_TRUE(Near(fresh->LocalPosition(), Vec3(0.0f)));
  EXPECT_TRUE(Near(fresh->Position(), Vec3(10, 0, 0)));
  EXPECT_EQ(fresh->ChildCount(), 0);
}

TEST_F(ObjectUtilTest, InstantiateOrCreateAddsTheComponentToACopyThatLacksIt) {
  auto* marker = ObjectUtil::InstantiateOrCreate<PlacementMarker>("util/plain_template", nullptr,
                                                                  StayOption::Local);
  ASSERT_NE(marker, nullptr);
  // The name comes from the template, which shows that the component was added to a copy of it and
  // not to a newly created empty object.
  EXPECT_EQ(marker->GetSceneObject().Name(), "Plain");
  EXPECT_TRUE(Near(marker->GetTransform().Position(), Vec3(4, 0, 0)));
  EXPECT_EQ(Template("util/plain_template")->GetComponent<PlacementMarker>(), nullptr)
      << "the template itself is left alone";
}

TEST_F(ObjectUtilTest, GetOrAddComponentAddsOnlyWhenMissingAndReportsAFailedAdd) {
  SceneObject& object = Engine::CreateObject("object");
  PlacementMarker* added = ObjectUtil::GetOrAddComponent<PlacementMarker>(object);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(ObjectUtil::GetOrAddComponent<PlacementMarker>(object), added);
  EXPECT_EQ(object.GetComponents<PlacementMarker>().size(), 1u);
  EXPECT_TRUE(log_.Entries().empty());

  EXPECT_EQ(ObjectUtil::GetOrAddComponent<AbstractPart>(object), nullptr);
  // The first two calls logged nothing, so this single entry belongs to the failed add.
  ASSERT_EQ(log_.Entries().size(), 1u);
  EXPECT_EQ(log_.Entries()[0].level, Engine::LogLevel::Error);
  EXPECT_EQ(log_.Entries()[0].text,
            "GameObjectUtil->GetOrAddComponent: component [AbstractPart] can NOT be added.");
}

}  // namespace
}  // namespace CoreTest
