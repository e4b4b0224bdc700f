/*
 * Checks the life of component singletons: how an instance is made by Instance() or arrives with a
 * scene, and what duplicates, scene loads, destruction and quit do to it. The test classes write
 * their callbacks to one global list, so a single comparison shows their order and that nothing
 * else was raised. Destruction is first requested and then carried out by a frame, so tests run a
 * frame before they check that something is gone.
 */
#include "core/singleton/i_mono_singleton_awake_handler.h"
#include "core/singleton/i_mono_singleton_destroy_handler.h"
#include "core/singleton/i_mono_singleton_quit_handler.h"
#include "core/singleton/i_singleton_create_handler.h"
#include "core/singleton/mono_default_singleton.h"
#include "core/singleton/singleton_util.h"
#include "engine/component_type.h"
#include "tests/core/core_fixture.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace CoreTest {
namespace {

using namespace Kest::Core::Singleton;

// Shared by StorySingleton and QuitProbe, which makes the order between the two visible as well.
std::vector<std::string> g_singletonStory;

// Writes every singleton callback it hears into g_singletonStory.
class StorySingleton : public MonoDefaultSingleton<StorySingleton>,
                       public ISingletonCreateHandler,
                       public IMonoSingletonAwakeHandler,
                       public IMonoSingletonDestroyHandler,
                       public IMonoSingletonQuitHandler {
 public:
  void OnSingletonCreated() override { g_singletonStory.push_back("created"); }
  void OnSingletonAwake() override { g_singletonStory.push_back("awake"); }
  void OnSingletonDestroy() override { g_singletonStory.push_back("destroy"); }
  void OnSingletonQuit() override { g_singletonStory.push_back("quit"); }
};

// A duplicate of this class goes alone and leaves its scene object.
class LoneDuplicateSingleton : public MonoDefaultSingleton<LoneDuplicateSingleton> {
 protected:
  bool DestroyGameObjectIfDuplicate() const override { return false; }
};

// Lives and dies with its scene.
class SceneBoundSingleton : public MonoDefaultSingleton<SceneBoundSingleton> {
 protected:
  bool IsGlobal() const override { return false; }
};

// At quit, notes what StorySingleton::Instance gives.
class QuitProbe : public Engine::Component {
 public:
  // Asking for the instance at this moment would also reveal a framework that builds a new one
  // during quit.
  void OnQuit() override {
    g_singletonStory.push_back(StorySingleton::Instance() ? "probe sees instance"
                                                          : "probe sees nothing");
  }
};

using Engine::LogLevel;
using Engine::Ref;
using Engine::SceneObject;
using ::testing::ElementsAre;

class MonoSingletonTest : public CoreFixture {
 protected:
  MonoSingletonTest() {
    g_singletonStory.clear();
    // Needed for the tests that load scenes holding this component; the other singletons here are
    // added by code and need no name.
    Engine::RegisterComponent<StorySingleton>("StorySingleton");
  }
  // Skips empty slots and objects whose destruction has been requested, so an object counts as
  // gone before the frame that removes it.
  int ObjectsNamed(const std::string& name) const {
    int n = 0;
    for (const auto& o : world_->Objects().Objects())
      if (o && o->Name() == name && !o->IsDestroyRequested()) ++n;
    return n;
  }
};

struct CreationCase {
  const char* why;
  std::function<void(Engine::World&)> create;
  const char* objectName;
  // Tells an instance the provider built from one that was found in a scene.
  bool createdByProvider;
  std::vector<std::string> story;
};

TEST_F(MonoSingletonTest, CallbackOrderDependsOnHowTheInstanceCameToBe) {
  const std::vector<CreationCase> cases = {
      {"through Instance: the component's own creation runs inside the provider's add, before "
       "Create registers it",
       [](Engine::World&) { StorySingleton::Instance(); },
       "_Singleton_StorySingleton",
       true,
       {"awake", "created"}},
      {"placed in a scene: the creation step registers it itself, then wakes it",
       [](Engine::World& w) { w.LoadSceneNow("story_singleton"); },
       "First",
       false,
       {"created", "awake"}},
  };
  for (const CreationCase& c : cases) {
    SCOPED_TRACE(c.why);
    // The previous case destroyed its instance, after which Instance() gives nothing. The reset
    // lifts that block so that the next case starts fresh.
    SingletonStatics::ResetAll();
    g_singletonStory.clear();
    c.create(world());
    // In the scene case this must return the component already there. Building another would show
    // up as a wrong object name and a true IsCreatedByProvider.
    StorySingleton* instance = StorySingleton::Instance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetSceneObject().Name(), c.objectName);
    EXPECT_EQ(SingletonUtil::Get<StorySingleton>(), instance);
    EXPECT_TRUE(instance->GetSceneObject().SurvivesLoads());
    EXPECT_EQ(StorySingleton::IsCreatedByProvider(), c.createdByProvider);
    EXPECT_EQ(g_singletonStory, c.story);
    // The instance survives scene loads, so it has to be removed by hand or it would meet the next
    // case's instance as a duplicate.
    Engine::Destroy(instance->GetSceneObject());
    world().RunFrame();
  }
}

TEST_F(MonoSingletonTest, DuplicateInASceneGoesWithItsObjectAtTheEndOfTheFrame) {
  ASSERT_TRUE(world().LoadSceneNow("story_singletons_twice"));
  EXPECT_TRUE(log_.Contains(LogLevel::Warning,
                            "StorySingleton->DestroyDuplicate: destroy self [Second] because "
                            "instance [First] ALREADY exists."));
  StorySingleton* instance = StorySingleton::Instance();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->GetSceneObject().Name(), "First");
  EXPECT_EQ(ObjectsNamed("Second"), 0) << "destruction is asked for at once";
  world().RunFrame();
  // Only First is left: Second took its child along.
  EXPECT_EQ(world().Objects().Size(), 1u) << "the duplicate and its child are gone";
  EXPECT_EQ(StorySingleton::Instance(), instance);
  EXPECT_EQ(SingletonUtil::Get<StorySingleton>(), instance);
  // A duplicate's end must not set this flag, or Instance() would stop returning the real one.
  EXPECT_FALSE(StorySingleton::IsOnDestroying());
  EXPECT_THAT(g_singletonStory, ElementsAre("created", "awake"))
      << "the duplicate raises nothing, not even on its destruction";
}

TEST_F(MonoSingletonTest, DuplicateThatKeepsItsObjectLosesOnlyTheComponent) {
  SceneObject& first = Engine::CreateObject("first");
  // The first component to be created becomes the instance; the one added to the second object
  // below is the duplicate.
  first.AddComponent<LoneDuplicateSingleton>();
  SceneObject& second = Engine::CreateObject("second");
  second.AddComponent<LoneDuplicateSingleton>();
  // A Ref becomes empty when its object is destroyed, so the check after the frame can tell
  // whether the reference second may still be used.
  Ref<SceneObject> secondRef = &second;
  world().RunFrame();
  ASSERT_TRUE(secondRef);
  EXPECT_EQ(second.GetComponent<LoneDuplicateSingleton>(), nullptr);
  EXPECT_EQ(&LoneDuplicateSingleton::Instance()->GetSceneObject(), &first);
}

TEST_F(MonoSingletonTest, OnlyAGlobalInstanceSurvivesASceneLoad) {
  StorySingleton* global = StorySingleton::Instance();
  SceneBoundSingleton* local = SceneBoundSingleton::Instance();
  ASSERT_NE(global, nullptr);
  ASSERT_NE(local, nullptr);
  // Raw pointers would not show whether the objects are still there after the load; these do.
  Ref<StorySingleton> globalRef = global;
  Ref<SceneBoundSingleton> localRef = local;
  // The load has taken effect after the next frame, which is why a frame runs before the checks.
  world().LoadScene("empty");
  world().RunFrame();
  EXPECT_TRUE(globalRef);
  EXPECT_FALSE(localRef);
  EXPECT_EQ(SceneBoundSingleton::Instance(), nullptr) << "destroyed, and not made again";
}

TEST_F(MonoSingletonTest, AfterDestructionInstanceGivesNothingUntilANewComponentArrives) {
  StorySingleton* instance = StorySingleton::Instance();
  ASSERT_NE(instance, nullptr);
  // Drops the entries of the creation, so that the list below holds the destruction alone.
  g_singletonStory.clear();
  Engine::Destroy(instance->GetSceneObject());
  world().RunFrame();
  EXPECT_THAT(g_singletonStory, ElementsAre("destroy"));
  // The flag stays set after the object is gone, and this keeps Instance() from building a
  // replacement.
  EXPECT_TRUE(StorySingleton::IsOnDestroying());
  EXPECT_FALSE(StorySingleton::IsCreatedByProvider());
  EXPECT_EQ(SingletonUtil::Get<StorySingleton>(), nullptr);
  EXPECT_EQ(StorySingleton::Instance(), nullptr);
  EXPECT_EQ(ObjectsNamed("_Singleton_StorySingleton"), 0) << "no new object was built";

  g_singletonStory.clear();
  SceneObject& next = Engine::CreateObject("next");
  // A component that arrives by itself lifts the block: it registers first and then wakes, the
  // same order as for one placed in a scene.
  auto* replacement = next.AddComponent<StorySingleton>();
  EXPECT_EQ(StorySingleton::Instance(), replacement);
  EXPECT_EQ(SingletonUtil::Get<StorySingleton>(), replacement);
  EXPECT_THAT(g_singletonStory, ElementsAre("created", "awake"));
}

TEST_F(MonoSingletonTest, QuitTellsTheInstanceAndThenInstanceGivesNothing) {
  // This call builds the instance; without it there would be nothing to tell about the quit.
  ASSERT_NE(StorySingleton::Instance(), nullptr);
  Engine::CreateObject("probe").AddComponent<QuitProbe>();  // hears quit after the singleton
  g_singletonStory.clear();
  world().Quit();
  // The instance is already withheld while other components hear the quit, although it is
  // destroyed only afterwards.
  EXPECT_THAT(g_singletonStory, ElementsAre("quit", "probe sees nothing", "destroy"));
  EXPECT_EQ(StorySingleton::Instance(), nullptr);
  EXPECT_EQ(LiveRootCount(), 0) << "nothing was built during or after quit";
}

TEST_F(MonoSingletonTest, InstanceTakesWhatTheRegistryHoldsWithoutProviderOrCallbacks) {
  // A component on an inactive object has not been created, so it took nothing itself.
  SceneObject& holder = Engine::CreateObject("holder");
  // Must come before AddComponent: on an active object the component would be created at once and
  // register itself, and the manual Bind would prove nothing.
  holder.SetActive(false);
  auto* registered = holder.AddComponent<StorySingleton>();
  SingletonUtil::Bind(registered);
  // The registry is asked before the provider, so the bound component is taken as it is.
  EXPECT_EQ(StorySingleton::Instance(), registered);
  // Neither created nor awake is raised, since the instance was only adopted and its creation step
  // has not run.
  EXPECT_TRUE(g_singletonStory.empty());
  EXPECT_EQ(ObjectsNamed("_Singleton_StorySingleton"), 0);
}

}  // namespace
}  // namespace CoreTest
