#include "engine/field_visitor.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace Engine;
namespace fs = std::filesystem;

enum class ProbeMode { Walk = 0, Run = 1 };

}  // namespace

ENGINE_ENUM_NAMES(ProbeMode, {"Walk", 0}, {"Run", 1});

namespace {

struct ProbeRecord {
  int32_t value = 0;
  void Fields(FieldVisitor& v) { v.Field("value", value); }
};

// A component with one field of every kind the loader reads.
class Probe : public Component {
 public:
  int32_t count = 3;
  float speed = 1.5f;
  ProbeMode mode = ProbeMode::Walk;
  Ref<SceneObject> target;
  Ref<Probe> other;
  Ref<SceneObject> prefab;
  std::vector<ProbeRecord> records;
  void Fields(FieldVisitor& v) override {
    v.Field("count", count);
    v.Field("speed", speed);
    v.Field("mode", mode);
    v.Field("target", target);
    v.Field("other", other);
    v.Field("prefab", prefab);
    v.Field("records", records);
  }
};

// Level data written into a fresh asset folder per test.
class LoaderTest : public ::testing::Test {
 protected:
  LoaderTest() {
    RegisterComponent<Probe>("Probe");
    root_ = fs::temp_directory_path() /
            ("orvo_loader_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenes");
    fs::create_directories(root_ / "resources" / "roles");
    Write("project.json", R"({"layers": {"Chaser": 7}, "tags": ["Finish"]})");
    Write("resources/roles/chaser.json",
          R"({"object": {"id": "c", "name": "Chaser", "components": [{"type": "Probe", "count": 9}]}})");
    Write("secret.json", R"({"object": {"name": "Outside"}})");
    fs::create_directories(root_ / "resources" / "anim");
    Write("resources/anim/broken.json", R"({"type": "AnimatorController", "parameters": [{"name": "speed"}],
      "layers": [{"name": "Base", "states": [{"name": "Idle"}],
                  "transitions": [{"from": "Idle", "to": "Runn"}]}]})");
    world_ = std::make_unique<World>(WorldSettings{.assetRoot = root_.string()});
  }
  ~LoaderTest() override {
    world_.reset();
    fs::remove_all(root_);
  }
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(root_ / rel) << text;
  }

  LogCapture log_;
  fs::path root_;
  std::unique_ptr<World> world_;
};

TEST_F(LoaderTest, ReadsEveryKindOfFieldAndResolvesReferences) {
  Write("scenes/good.json", R"({"objects": [
    {"id": "a", "name": "A", "tag": "Finish", "layer": "Chaser", "position": [1, 2, 3],
     "components": [{"type": "Probe", "count": 7, "speed": 2, "mode": "Run",
                     "target": {"ref": "b"}, "other": {"ref": "b", "component": "Probe"},
                     "prefab": {"resource": "roles/chaser"}, "records": [{"value": 4}, {}]}]},
    {"id": "b", "active": false, "components": [{"type": "Probe", "enabled": false}]}
  ]})");
  ASSERT_TRUE(world_->LoadSceneNow("good")) << (log_.Entries().empty() ? "" : log_.Entries()[0].text);
  Probe* a = world_->FindObjectOfType<Probe>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->count, 7);
  EXPECT_FLOAT_EQ(a->speed, 2.0f);
  EXPECT_EQ(a->mode, ProbeMode::Run);
  EXPECT_EQ(a->GetSceneObject().Layer(), 7);
  EXPECT_EQ(a->GetSceneObject().Tag(), "Finish");
  EXPECT_EQ(a->GetTransform().Position(), Vec3(1, 2, 3));
  ASSERT_TRUE(a->target);
  EXPECT_EQ(a->target->Name(), "b");
  ASSERT_TRUE(a->other);
  EXPECT_FALSE(a->other->IsEnabled());
  ASSERT_TRUE(a->prefab);
  EXPECT_EQ(a->prefab->GetComponent<Probe>()->count, 9);
  EXPECT_FALSE(a->prefab->IsLive()) << "a template is not part of the running scene";
  ASSERT_EQ(a->records.size(), 2u);
  EXPECT_EQ(a->records[0].value, 4);
  EXPECT_EQ(a->records[1].value, 0);
}

struct BadCase {
  const char* label;
  const char* scene;  // nullptr: no file at all
  std::vector<std::string> mustMention;
};

class BadLevelData : public LoaderTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadLevelData, FailsAsAWholeWithOneClearError) {
  const BadCase& c = GetParam();
  SceneObject& survivor = world_->CreateObject("running scene");
  Ref<SceneObject> keep = &survivor;
  if (c.scene) Write("scenes/bad.json", c.scene);
  EXPECT_FALSE(world_->LoadSceneNow("bad"));
  ASSERT_EQ(log_.Count(LogLevel::Error), 1) << "exactly one error";
  const std::string& text = log_.Entries().back().text;
  for (const std::string& part : c.mustMention) EXPECT_THAT(text, ::testing::HasSubstr(part));
  EXPECT_TRUE(keep) << "the running scene stays";
  EXPECT_EQ(world_->Objects().Size(), 1u) << "nothing of the bad file is kept";
}

// Every row names what the designer must be told: the file, the object, the field, the fault.
INSTANTIATE_TEST_SUITE_P(
    Table, BadLevelData,
    ::testing::Values(
        BadCase{"missing_file", nullptr, {"scene 'bad' not found", "bad.json"}},
        BadCase{"malformed_json", R"({"objects": [ {"id": "a", } ]})", {"bad.json", "malformed JSON"}},
        BadCase{"unknown_component",
                R"({"objects": [{"id": "a"}, {"id": "door", "components": [{"type": "Nope"}]}]})",
                {"bad.json", "object 'door'", "components[0]", "unknown component type 'Nope'"}},
        BadCase{"wrong_field_type",
                R"({"objects": [{"id": "a", "components": [{"type": "Probe", "count": "many"}]}]})",
                {"bad.json", "object 'a'", "component 'Probe'", "field 'count'", "whole number"}},
        BadCase{"missing_id",
                R"({"objects": [{"id": "a", "components": [{"type": "Probe", "target": {"ref": "ghost"}}]}]})",
                {"object 'a'", "field 'target'", "no object with id 'ghost'"}},
        BadCase{"duplicate_id", R"({"objects": [{"id": "a"}, {"id": "a"}]})",
                {"bad.json", "object 'a'", "field 'id'", "duplicate id 'a'"}},
        BadCase{"resource_outside_root",
                R"({"objects": [{"id": "a", "components": [{"type": "Probe", "prefab": {"resource": "../secret"}}]}]})",
                {"object 'a'", "field 'prefab'", "'../secret' leaves the resource folder"}},
        BadCase{"absolute_resource_path",
                R"({"objects": [{"id": "a", "components": [{"type": "Probe", "prefab": {"resource": "/etc/passwd"}}]}]})",
                {"field 'prefab'", "leaves the resource folder"}},
        BadCase{"missing_resource",
                R"({"objects": [{"id": "a", "components": [{"type": "Probe", "prefab": {"resource": "roles/none"}}]}]})",
                {"field 'prefab'", "no resource at 'roles/none'"}},
        BadCase{"reference_of_wrong_type",
                R"({"objects": [{"id": "a", "components": [{"type": "Probe", "other": {"ref": "b"}}]}, {"id": "b"}]})",
                {"field 'other'", "object 'b' is not a Probe"}},
        BadCase{"unknown_field",
                R"({"objects": [{"id": "a", "components": [{"type": "Probe", "cuont": 1}]}]})",
                {"object 'a'", "field 'cuont'", "unknown field"}},
        BadCase{"bad_enum_name",
                R"({"objects": [{"id": "a", "components": [{"type": "Probe", "mode": "Fly"}]}]})",
                {"field 'mode'", "Walk, Run"}},
        BadCase{"unknown_layer", R"({"objects": [{"id": "a", "layer": "Ghosts"}]})",
                {"object 'a'", "field 'layer'"}},
        BadCase{"asset_that_does_not_hold_together",
                R"({"objects": [{"id": "model", "components": [{"type": "Animator", "controller": {"resource": "anim/broken"}}]}]})",
                {"object 'model'", "field 'controller'", "broken.json", "unknown state [Runn]"}},
        BadCase{"nested_record_field",
                R"({"objects": [{"id": "a", "components": [{"type": "Probe", "records": [{}, {"value": 1.5}]}]}]})",
                {"field 'records[1].value'", "whole number"}}),
    [](const auto& row) { return std::string(row.param.label); });

TEST_F(LoaderTest, BadSceneNamesAreRefusedBeforeAnyFileIsOpened) {
  for (const char* name : {"../project", "a/b", "", "level 1"}) {
    log_.Clear();
    EXPECT_FALSE(world_->LoadSceneNow(name)) << name;
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "is not valid")) << name;
  }
}

TEST_F(LoaderTest, ResourceLookupsStayInsideTheResourceFolder) {
  EXPECT_NE(Resources::LoadObject("roles/chaser"), nullptr);
  EXPECT_EQ(Resources::LoadObject("roles/absent"), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Error), 0) << "a path naming nothing is not an error";
  EXPECT_EQ(Resources::LoadObject("../secret"), nullptr);
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "leaves the resource folder"));
}

}  // namespace
