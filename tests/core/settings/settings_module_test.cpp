/*
 * Checks how a module class finds its settings record through the DebugSettings group.
 * SettingsInstance makes the module a registered singleton by looking for its class in one of the
 * group's lists, then hands out the settings held inside that module. The group normally comes
 * from the fixture's assets; one test fills groups by hand to try GetModule alone, and another
 * uses a directory without a stored group to reach the default one.
 */
#include "core/settings/debug_settings.h"
#include "core/settings/editor_only_debug_data.h"
#include "core/settings/module_debug_data.h"
#include "core/singleton/singleton_util.h"
#include "engine/data_asset.h"
#include "engine/field_visitor.h"
#include "tests/core/core_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace CoreTest {

using Kest::Core::DebugSettings;
using Kest::Core::EditorOnlyDebugData;
using Kest::Core::ModuleDebugData;
using Kest::Core::SettingsModule;

// The default of 1 differs from the 3.5 and 5 the tests expect, so a record that was never filled
// from an asset cannot pass for a loaded one.
struct SpeedSettings : SettingsModule<>::SettingsBase {
  float speed = 1.0f;
  void Fields(Engine::FieldVisitor& v) override { v.Field("speed", speed); }
};

class SpeedModule : public ModuleDebugData<SpeedModule, SpeedSettings> {};
// Shares its settings type with SpeedModule but is looked up in the editor-only list, so the two
// results show which list was searched.
class ToolModule : public EditorOnlyDebugData<ToolModule, SpeedSettings> {};
// Listed nowhere.
class AbsentModule : public ModuleDebugData<AbsentModule, SpeedSettings> {};

// Two module classes with one simple name.
namespace Left {
// Left and Right each have a TwinModule, so a lookup by simple name alone cannot tell them apart
// and the class itself must be checked as well.
class TwinModule : public ModuleDebugData<TwinModule, SpeedSettings> {};
}  // namespace Left
namespace Right {
class TwinModule : public ModuleDebugData<TwinModule, SpeedSettings> {};
}  // namespace Right

namespace {

using Engine::LogLevel;

class SettingsModuleTest : public CoreFixture {
 protected:
  // The base constructor has already reset the singletons and built the world. The names are
  // registered before a test asks for the group, whose stored modules are of these classes.
  explicit SettingsModuleTest(std::string root = FixtureDir()) : CoreFixture(std::move(root)) {
    Engine::RegisterAsset<SpeedModule>("SpeedModule");
    Engine::RegisterAsset<ToolModule>("ToolModule");
  }
};

struct FoundCase {
  const char* why;
  // SettingsInstance is a static function of each module class, so a wrapper is needed to put
  // different classes into one table.
  std::function<SpeedSettings*()> settingsInstance;
  float speed;
};

TEST_F(SettingsModuleTest, RecordIsFoundByClassNameInItsOwnList) {
  const std::vector<FoundCase> cases = {
      {"a debug module: the first of two with its class name, past an empty entry",
       [] { return SpeedModule::SettingsInstance(); }, 3.5f},
      {"an editor-only module comes from the editor-only list, not from the modules",
       [] { return ToolModule::SettingsInstance(); }, 5.0f},
  };
  for (const FoundCase& c : cases) {
    SCOPED_TRACE(c.why);
    SpeedSettings* record = c.settingsInstance();
    ASSERT_NE(record, nullptr);
    // Exact comparison works here because 3.5 and 5 have exact float values.
    EXPECT_EQ(record->speed, c.speed);
    // A second access must give the same record, not a fresh copy.
    EXPECT_EQ(c.settingsInstance(), record);
  }
  // The stored group is enabled, while the default group is not, so this also shows that the group
  // was really loaded.
  EXPECT_TRUE(DebugSettings::Instance()->IsEnabled());
  EXPECT_EQ(Kest::Core::Singleton::SingletonUtil::Get<SpeedModule>()->settings.speed, 3.5f)
      << "the module found is registered under its class";
  EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(SettingsModuleTest, ModuleMissingFromItsGroupLogsOnEveryAccess) {
  // The same call is made twice on purpose: a failed lookup is not remembered, so each access
  // tries again and logs its own error, which gives the count of 2.
  EXPECT_EQ(AbsentModule::SettingsInstance(), nullptr);
  EXPECT_EQ(AbsentModule::SettingsInstance(), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Error,
                       "SingletonUtil->Create: can NOT create singleton [AbsentModule] by provider "
                       "[ModuleDebugDataProvider<CoreTest::AbsentModule>]"),
            2);
}

TEST_F(SettingsModuleTest, CachedRecordIsNotHandedOutOnceItsModuleIsDestroyed) {
  // This first access fills the cache; without it the test would not show that a cached record is
  // dropped.
  SpeedSettings* record = SpeedModule::SettingsInstance();
  ASSERT_NE(record, nullptr);
  // Destroy only asks for the destruction, and the frame that follows carries it out.
  Engine::Destroy(*Kest::Core::Singleton::SingletonUtil::Get<SpeedModule>());
  world().RunFrame();
  // The record lived inside the destroyed asset; the group's entry for it is empty now.
  EXPECT_EQ(SpeedModule::SettingsInstance(), nullptr);
}

struct LookupCase {
  const char* why;
  std::function<void(DebugSettings&, Engine::World&)> fill;
  std::function<Engine::Object*(DebugSettings&)> lookup;
  bool found;
};

TEST_F(SettingsModuleTest, GetModuleMatchesTheSimpleClassNameAndTheClass) {
  const std::vector<LookupCase> cases = {
      {"a listed class is found",
       [](DebugSettings& g, Engine::World& w) {
         g.moduleDatas.push_back(&w.CreateAsset<SpeedModule>());
       },
       [](DebugSettings& g) { return g.GetModule<SpeedModule>(); }, true},
      {"a class that is not listed gives nothing",
       [](DebugSettings& g, Engine::World& w) {
         g.moduleDatas.push_back(&w.CreateAsset<SpeedModule>());
       },
       [](DebugSettings& g) { return g.GetModule<AbsentModule>(); }, false},
      {"a module of another namespace's class with the same simple name is not a T",
       [](DebugSettings& g, Engine::World& w) {
         // Only Left's class is listed while the lookup asks for Right's. The simple names are
         // equal, so it is the class check that turns the result into nullptr.
         g.moduleDatas.push_back(&w.CreateAsset<Left::TwinModule>());
       },
       [](DebugSettings& g) { return g.GetModule<Right::TwinModule>(); }, false},
      {"editor-only modules are not among the modules",
       [](DebugSettings& g, Engine::World& w) {
         // Goes into the other list on purpose: GetModule searches moduleDatas and must not fall
         // back to editorOnlyDatas.
         g.editorOnlyDatas.push_back(&w.CreateAsset<ToolModule>());
       },
       [](DebugSettings& g) { return g.GetModule<ToolModule>(); }, false},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case gets a new group, so its single entry is the only thing the lookup can find.
    DebugSettings& group = world().CreateAsset<DebugSettings>();
    c.fill(group, world());
    Engine::Object* module = c.lookup(group);
    if (c.found)
      EXPECT_EQ(module, group.moduleDatas.front().Get());
    else
      EXPECT_EQ(module, nullptr);
  }
  // Unlike SettingsInstance, GetModule reports a missing module by nullptr alone and logs nothing.
  EXPECT_TRUE(log_.Entries().empty());
}

class MissingDebugSettingsTest : public SettingsModuleTest {
 protected:
  // Moves the asset root to a directory where debug/debug_settings cannot be loaded.
  MissingDebugSettingsTest() : SettingsModuleTest(FixtureDir() + "/bare") {}
};

TEST_F(MissingDebugSettingsTest, DefaultGroupIsUsedAndHoldsNoModules) {
  DebugSettings* group = DebugSettings::Instance();
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->IsEnabled());
  EXPECT_TRUE(log_.Contains(LogLevel::Warning,
                            "DebugSettingsSingletonProvider->ProvideSingleton: can NOT load from "
                            "resource path debug/debug_settings, provide default."));
  // The default group exists but its lists are empty, so the module fails one step later than the
  // group, with an error of its own after the warning.
  EXPECT_EQ(SpeedModule::SettingsInstance(), nullptr);
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "can NOT create singleton [SpeedModule]"));
}

}  // namespace
}  // namespace CoreTest
