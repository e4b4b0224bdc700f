/*
 * Checks singletons whose instance is copied from a stored template. Instance() takes the template
 * under the class name, copies it with its children to the scene root, and registers the component
 * found on the copy. Without a template, or with one that lacks the component, the result is
 * nullptr and one logged error. The callbacks write to a global list that the fixture clears
 * before each test.
 */
#include "core/singleton/i_mono_singleton_awake_handler.h"
#include "core/singleton/i_singleton_create_handler.h"
#include "core/singleton/mono_resource_default_singleton.h"
#include "core/singleton/singleton_util.h"
#include "engine/component_type.h"
#include "engine/field_visitor.h"
#include "tests/core/core_fixture.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace CoreTest {

using namespace Kest::Core::Singleton;

// Global because the framework builds the instance itself, which leaves a test no chance to hand
// it a list of its own.
std::vector<std::string> g_templatedStory;

// Copied from "singleton/TemplatedSingleton".
class TemplatedSingleton : public MonoResourceDefaultSingleton<TemplatedSingleton>,
                           public ISingletonCreateHandler,
                           public IMonoSingletonAwakeHandler {
 public:
  std::string label;
  void Fields(Engine::FieldVisitor& v) override { v.Field("label", label); }
  void OnSingletonCreated() override { g_templatedStory.push_back("created"); }
  // The label is part of the entry so that it shows whether the template's values were already in
  // place when the callback ran.
  void OnSingletonAwake() override { g_templatedStory.push_back("awake:" + label); }
};

// Its template carries no ComponentlessSingleton.
class ComponentlessSingleton : public MonoResourceDefaultSingleton<ComponentlessSingleton> {};

// No template at all.
class UntemplatedSingleton : public MonoResourceDefaultSingleton<UntemplatedSingleton> {};

namespace {

using Engine::LogLevel;
using ::testing::ElementsAre;

class ComponentResourceSingletonTest : public CoreFixture {
 protected:
  ComponentResourceSingletonTest() {
    g_templatedStory.clear();
    // Ties the name used in the stored template to the class, so this must happen before
    // Instance() reads the template.
    Engine::RegisterComponent<TemplatedSingleton>("TemplatedSingleton");
  }
};

TEST_F(ComponentResourceSingletonTest, TemplateUnderTheClassNameIsCopiedToTheSceneRoot) {
  TemplatedSingleton* instance = TemplatedSingleton::Instance();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->label, "from template");
  const Engine::SceneObject& object = instance->GetSceneObject();
  EXPECT_TRUE(object.IsLive()) << "a copy, not the template itself";
  EXPECT_EQ(object.Name(), "Templated");
  // No parent means that the copy is itself a root object.
  EXPECT_EQ(object.GetTransform().Parent(), nullptr);
  EXPECT_EQ(object.GetTransform().LocalPosition(), Engine::Vec3(1, 2, 3));
  // Stops the test here if the child was not copied, since the next line reaches into it.
  ASSERT_EQ(object.GetTransform().ChildCount(), 1);
  EXPECT_EQ(object.GetTransform().Child(0)->GetSceneObject().Name(), "Child");
  EXPECT_TRUE(object.SurvivesLoads());
  EXPECT_EQ(SingletonUtil::Get<TemplatedSingleton>(), instance);
  // The copy's creation step ran with the template's values, inside the copy.
  EXPECT_THAT(g_templatedStory, ElementsAre("awake:from template", "created"));
  EXPECT_TRUE(log_.Entries().empty());
}

struct MissingCase {
  const char* why;
  // The two classes are unrelated singletons, so their results are passed on as the common base
  // Component.
  std::function<Engine::Component*()> instance;
  std::string error;
};

TEST_F(ComponentResourceSingletonTest, NoUsableTemplateMeansNoInstanceAndNoCopy) {
  const std::vector<MissingCase> cases = {
      {"the template lacks the component", [] { return ComponentlessSingleton::Instance(); },
       "SingletonUtil->Create: can NOT create singleton [ComponentlessSingleton] by provider "
       "[ComponentResourceSingletonProvider<CoreTest::ComponentlessSingleton>]"},
      {"there is no template", [] { return UntemplatedSingleton::Instance(); },
       "SingletonUtil->Create: can NOT create singleton [UntemplatedSingleton] by provider "
       "[ComponentResourceSingletonProvider<CoreTest::UntemplatedSingleton>]"},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.why);
    // Drops the previous case's error, because exactly one entry is expected for each case.
    log_.Clear();
    EXPECT_EQ(c.instance(), nullptr);
    // Matters most for the template without the component: a copy made before the component was
    // missed would still stand here as a root.
    EXPECT_EQ(LiveRootCount(), 0) << "no fallback object either";
    ASSERT_EQ(log_.Entries().size(), 1u);
    EXPECT_EQ(log_.Entries()[0].level, LogLevel::Error);
    EXPECT_EQ(log_.Entries()[0].text, c.error);
  }
}

}  // namespace
}  // namespace CoreTest
