/*
 * Drives the scene loader end to end: a test writes JSON into its own temporary asset folder, asks
 * a World to load it, and then inspects the objects, the order of creation and the captured log.
 * The fixture prepares folder, project settings and world, in that order, because the settings are
 * read when the world is built. Probe is the component whose fields the JSON fills, and its
 * creation hook appends to a global list that the fixture clears before a test starts. Successful
 * loads are checked field by field in tests of their own. Failing loads share one test body, run
 * over a table of rows, which demands a single error and an untouched running scene.
 */
#include "engine/field_visitor.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <sys/stat.h>

namespace {

using namespace Engine;
namespace fs = std::filesystem;

// The values are explicit because the table also feeds numbers to this enum: 2 is the first one
// without a name, and the row using it expects the same "Walk, Run" list as a misspelt name does.
enum class ProbeMode { Walk = 0, Run = 1 };

}  // namespace

// Expanded at global scope, which is why the unnamed namespace is closed above and opened again
// below. The strings are what "mode" accepts in JSON, and their order is the order in which an
// error lists them ("Walk, Run").
ENGINE_ENUM_NAMES(ProbeMode, {"Walk", Walk}, {"Run", Run});

namespace {

// Element of Probe's list field. An element written as {} keeps the default 0, which the tests
// rely on when they give {} beside elements with a value.
struct ProbeRecord {
  int32_t value = 0;
  // The name given here also ends up in error paths: a bad value in the second element is reported
  // as 'records[1].value'.
  void Fields(FieldVisitor& v) { v.Field("value", value); }
};

// Data ids of the probes in the order their OnCreate ran.
std::vector<std::string> g_created;

// A component with one field of every kind the loader reads.
class Probe : public Component {
 public:
  // An object loaded without an id has an empty data id, so it leaves an "" in the list instead of
  // being skipped. Objects that are inactive after the load are absent until they are activated.
  void OnCreate() override { g_created.push_back(GetSceneObject().DataId()); }
  // Defaults other than zero let a test tell a field that was left alone from one that was
  // cleared. The placed hero, for example, gives no speed and is still expected at 1.5.
  int32_t count = 3;
  float speed = 1.5f;
  ProbeMode mode = ProbeMode::Walk;
  // Has the same type as prefab below, so it is the JSON value that decides what is meant: {"ref":
  // id} names an object of the scene, {"resource": path} names a template that is not live.
  Ref<SceneObject> target;
  // Points at a component, so the named object must carry one. A reference to an object without a
  // Probe fails the load with "is not a Probe".
  Ref<Probe> other;
  Ref<SceneObject> prefab;
  std::vector<ProbeRecord> records;
  // The strings are the keys of the component's JSON entry. A key that is neither listed here nor
  // one of the loader's own, such as "type" or "enabled", is refused as an unknown field, so
  // renaming one here breaks the JSON in the tests and in the placed templates.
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
  // Runs for each test and each table row. The files come first and the world last, since the
  // world takes its settings from project.json while it is being built.
  LoaderTest() {
    // Must come before any load, as the loader looks up "type": "Probe" by this name.
    RegisterComponent<Probe>("Probe");
    g_created.clear();
    // The test name keeps the folders of different tests apart. For a table row that name contains
    // a slash (test name, then row label), so the root is then a folder inside a folder, and
    // create_directories below makes both levels.
    root_ = fs::temp_directory_path() /
            ("orvo_loader_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended before its destructor may have left behind. A path that does
    // not exist is no error for remove_all.
    fs::remove_all(root_);
    // Write opens a plain output stream, which does not create folders, so each folder has to
    // exist before a file is written into it.
    fs::create_directories(root_ / "scenes");
    fs::create_directories(root_ / "resources" / "roles");
    // The tests use these names instead of numbers: an object with "layer": "Chaser" must come out
    // on layer 7, and "Finish" is the tag the scenes and templates refer to.
    Write("project.json", R"({"layers": {"Chaser": 7}, "tags": ["Finish"]})");
    Write(
        "resources/roles/chaser.json",
        R"({"object": {"id": "c", "name": "Chaser", "components": [{"type": "Probe", "count": 9}]}})");
    // Lies in the asset root, one level above the resource folder, so the path "../secret" names a
    // file that really exists. A lookup that fails on it has therefore been refused and has not
    // merely found nothing.
    Write("secret.json", R"({"object": {"name": "Outside"}})");
    // Templates that place templates, for the placement tests (they use Probe and roles/chaser).
    fs::copy(EngineTest::FixtureDir() + "/engine/resources/placed", root_ / "resources" / "placed",
             fs::copy_options::recursive);
    // The controller written here is well-formed JSON with a broken inner link: its transition
    // leads to "Runn" while the one state is "Idle". It parses, and has to fail later, when the
    // asset's parts are checked against each other.
    fs::create_directories(root_ / "resources" / "anim");
    Write("resources/anim/broken.json",
          R"({"type": "AnimatorController", "parameters": [{"name": "speed"}],
      "layers": [{"name": "Base", "states": [{"name": "Idle"}],
                  "transitions": [{"from": "Idle", "to": "Runn"}]}]})");
    // Comes after the files above, so that the layer and tag names are known to the world from the
    // start.
    world_ = std::make_unique<World>(WorldSettings{.assetRoot = root_.string()});
  }
  // The world goes first, while its asset folder still exists; the folder is removed after it.
  ~LoaderTest() override {
    world_.reset();
    fs::remove_all(root_);
  }
  // Replaces a file that already exists. The stream is a temporary, so it is flushed and closed at
  // the end of the statement and the text is on disk before a following load reads it. The parent
  // folder must exist.
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(root_ / rel) << text;
  }
  // The running scene's object with that data id, or nullptr.
  SceneObject* Find(const std::string& dataId) const {
    // A linear scan that returns the first match. Objects without an id share the empty one, so
    // they can't be told apart through this lookup. The pointer is borrowed from the world, which
    // owns the object.
    for (const auto& o : world_->Objects().Objects())
      if (o->DataId() == dataId) return o.get();
    return nullptr;
  }
  // A missing object gives nullptr as well, so comparing an empty reference with a mistyped
  // address would pass as equal. Tests assert the address or the reference first where that
  // matters.
  Probe* ProbeOf(const std::string& dataId) const {
    SceneObject* o = Find(dataId);
    return o ? o->GetComponent<Probe>() : nullptr;
  }
  // Meant for failure messages, where an empty log must not be indexed. It returns the first
  // captured entry whatever its level.
  std::string FirstError() const { return log_.Entries().empty() ? "" : log_.Entries()[0].text; }

  // Members exist before the constructor body runs, so the capture is in place when the world is
  // built. The exact error counts in the tests thus depend on a setup that logs no error.
  LogCapture log_;
  fs::path root_;
  // Can be replaced within a test: rows with project settings of their own drop it and build
  // another over the same folder.
  std::unique_ptr<World> world_;
};

// Object a comes first in the file and refers to b, so both references look ahead and can be
// resolved only once b is known. Apart from "enabled", b's Probe gives no fields.
TEST_F(LoaderTest, ReadsEveryKindOfFieldAndResolvesReferences) {
  Write("scenes/good.json", R"({"objects": [
    {"id": "a", "name": "A", "tag": "Finish", "layer": "Chaser", "position": [1, 2, 3],
     "components": [{"type": "Probe", "count": 7, "speed": 2, "mode": "Run",
                     "target": {"ref": "b"}, "other": {"ref": "b", "component": "Probe"},
                     "prefab": {"resource": "roles/chaser"}, "records": [{"value": 4}, {}]}]},
    {"id": "b", "active": false, "components": [{"type": "Probe", "enabled": false}]}
  ]})");
  // Fatal on failure, since what follows dereferences the loaded objects. The log text is streamed
  // so that a failure shows what the loader objected to.
  ASSERT_TRUE(world_->LoadSceneNow("good"))
      << (log_.Entries().empty() ? "" : log_.Entries()[0].text);
  // There are two Probes, but b's object is inactive. The count of 7 below confirms that the one
  // found belongs to a.
  Probe* a = world_->FindObjectOfType<Probe>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->count, 7);
  EXPECT_FLOAT_EQ(a->speed, 2.0f);
  EXPECT_EQ(a->mode, ProbeMode::Run);
  // The file says "Chaser"; the number comes from the layer table in project.json.
  EXPECT_EQ(a->GetSceneObject().Layer(), 7);
  EXPECT_EQ(a->GetSceneObject().Tag(), "Finish");
  EXPECT_EQ(a->GetTransform().Position(), Vec3(1, 2, 3));
  ASSERT_TRUE(a->target);
  // b gives no "name", so its id serves as one.
  EXPECT_EQ(a->target->Name(), "b");
  ASSERT_TRUE(a->other);
  // b's component was written with "enabled": false, which shows that the reference reached that
  // component and that the flag was read.
  EXPECT_FALSE(a->other->IsEnabled());
  ASSERT_TRUE(a->prefab);
  // The 9 stands in roles/chaser.json and nowhere in the scene, so the reference holds the
  // template's own content.
  EXPECT_EQ(a->prefab->GetComponent<Probe>()->count, 9);
  EXPECT_FALSE(a->prefab->IsLive()) << "a template is not part of the running scene";
  ASSERT_EQ(a->records.size(), 2u);
  EXPECT_EQ(a->records[0].value, 4);
  // The second element was written as {}: it still counts as an element and keeps its default.
  EXPECT_EQ(a->records[1].value, 0);
}

// Placements as level designers write them: a master with overrides on its root and on an
// object inside, doors that place door sides (nested placements), an id-less placement, and
// references across all of them, forwards too.
constexpr const char* kPlacedScene = R"({"objects": [
  {"id": "watcher", "components": [{"type": "Probe",
     "target": {"ref": "hero/body"}, "other": {"ref": "door_1/side_b/trigger", "component": "Probe"}}]},
  {"template": "placed/master", "id": "hero", "name": "Hero", "position": [0, 0, 5],
   "components": [{"type": "Probe", "count": 8, "other": {"ref": "later", "component": "Probe"},
                   "records": [{}, {"value": 7}, {"value": 8}]}],
   "inner": {"body": {"position": [0, 0, 2], "rotation": [0, 90, 0],
                      "components": [{"type": "Probe", "speed": 4,
                                      "other": {"ref": "door_2/side_a/trigger", "component": "Probe"}}]},
             "spark": {"active": true}},
   "children": [{"id": "hat", "position": [0, 2, 0], "components": [{"type": "Probe"}]},
                {"template": "placed/glow", "id": "glow"}]},
  {"template": "placed/door", "id": "door_1", "position": [0, 0, 40], "active": false},
  {"template": "placed/door", "id": "door_2", "position": [0, 0, 80],
   "inner": {"side_a/trigger": {"components": [{"type": "Probe", "count": 6}]}}},
  {"template": "placed/side", "inner": {"trigger": {"name": "Anonymous", "active": false,
                                                    "components": [{"type": "Probe", "count": 9}]}}},
  {"id": "later", "components": [{"type": "Probe", "count": 11}]}
]})";

// Walks through the placement rules with one scene. In the creation list at the end, door_1 and
// its inside are missing because that placement is inactive. The "" next to last is the root of
// the placement without id, whose inner object is switched off.
TEST_F(LoaderTest, PlacedTemplatesAreCopiesWithTheirOverridesAndAddresses) {
  Write("scenes/placed.json", kPlacedScene);
  ASSERT_TRUE(world_->LoadSceneNow("placed")) << FirstError();

  // The root takes the placement's values and keeps the template's where none is given.
  SceneObject* hero = Find("hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->Name(), "Hero");
  EXPECT_EQ(hero->Tag(), "Finish");
  // The position is given by the placement, whereas the tag checked just above appears nowhere in
  // the scene and so has to come from the template.
  EXPECT_EQ(hero->GetTransform().LocalPosition(), Vec3(0, 0, 5));
  Probe* heroProbe = hero->GetComponent<Probe>();
  EXPECT_EQ(heroProbe->count, 8);
  EXPECT_FLOAT_EQ(heroProbe->speed, 1.5f) << "a field not overridden keeps its value";
  // The template's list has two elements, as the check on the cached original shows, and the
  // placement gives three. A merge by index would leave the template's value in element 0, which
  // the placement wrote as {}.
  ASSERT_EQ(heroProbe->records.size(), 3u);
  EXPECT_EQ(heroProbe->records[0].value, 0)
      << "a list given replaces the template's, elements and all";
  EXPECT_EQ(heroProbe->records[2].value, 8);
  ASSERT_TRUE(heroProbe->other);
  // "later" is the last object in the file, and 11 is a count no other Probe there is given, so it
  // identifies the object reached.
  EXPECT_EQ(heroProbe->other->count, 11) << "an override may name an object later in the file";

  // References inside the template point at this copy's objects; resources stay shared.
  SceneObject* body = Find("hero/body");
  ASSERT_NE(body, nullptr);
  // The scene gives no "target" for the hero; the reference comes from the template. It has to be
  // moved from the template's body to the body of this copy.
  EXPECT_EQ(heroProbe->target.Get(), body);
  EXPECT_EQ(body->GetTransform().Parent(), &hero->GetTransform());
  // World position: the hero stands at z = 5 and the override puts the body at z = 2 relative to
  // it, so 5 + 2 = 7.
  EXPECT_EQ(body->GetTransform().Position(), Vec3(0, 0, 7));
  EXPECT_NEAR(body->GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(body->GetComponent<Probe>()->target.Get(), Find("hero/chest"));
  ASSERT_TRUE(heroProbe->prefab);
  EXPECT_FALSE(heroProbe->prefab->IsLive()) << "the resource reference still names the template";
  EXPECT_FLOAT_EQ(body->GetComponent<Probe>()->speed, 4.0f);
  // The override sits on an object inside the hero and names one inside door_2, a placement
  // further down the file. Such addresses can be resolved only after the later placements have
  // been copied.
  EXPECT_EQ(body->GetComponent<Probe>()->other.Get(), ProbeOf("door_2/side_a/trigger"))
      << "an inner override may name another placement's inside";
  // An object added under a placement's "children" keeps its plain id, "hat", and not "hero/hat".
  // The prefix is for objects that come from the template itself.
  EXPECT_EQ(Find("hat")->GetTransform().Parent(), &hero->GetTransform());

  // Nested placements: addresses through both levels, overrides from both files.
  Probe* watcher = ProbeOf("watcher");
  EXPECT_EQ(watcher->target.Get(), body);
  // Asserted before the comparison below, where two null pointers would count as equal. The
  // address has one part per level: the door's id in the scene, the side's id in the door
  // template, the trigger's id in the side template.
  ASSERT_NE(ProbeOf("door_1/side_b/trigger"), nullptr);
  EXPECT_EQ(watcher->other.Get(), ProbeOf("door_1/side_b/trigger"));
  EXPECT_EQ(ProbeOf("door_1/side_b/trigger")->count, 5) << "the door template's override";
  EXPECT_EQ(ProbeOf("door_2/side_a/trigger")->count, 6) << "the scene's override";
  // The same object in door_2 was set to 6 by the scene. Still finding 2 here shows that the
  // override went to one copy and not to something both doors share.
  EXPECT_EQ(ProbeOf("door_1/side_a/trigger")->count, 2) << "each copy is its own";
  // Neither door gives references in the scene, so this one and the next come from the door
  // template, and each must lead into its own door.
  EXPECT_EQ(ProbeOf("door_1")->other.Get(), ProbeOf("door_1/side_b/trigger"));
  EXPECT_EQ(ProbeOf("door_2")->target.Get(), Find("door_2/side_a"));
  // Both levels add up: the door brings z = 80 and its side stands at x = -2 within it.
  EXPECT_EQ(Find("door_2/side_a")->GetTransform().Position(), Vec3(-2, 0, 80));

  // A placement without id loads, with overrides, but nothing in it has an address.
  SceneObject* anonymous = nullptr;
  // Found by name, because without an id on the placement there is no address to look up. The name
  // was set through "inner", which works on the template's own ids and so does not need one on the
  // placement.
  for (const auto& o : world_->Objects().Objects())
    if (o->Name() == "Anonymous") anonymous = o.get();
  ASSERT_NE(anonymous, nullptr);
  EXPECT_EQ(anonymous->GetComponent<Probe>()->count, 9);
  EXPECT_EQ(anonymous->DataId(), "");

  // Activity: the placement's flags over the template's, passed down the whole copy.
  EXPECT_FALSE(Find("door_1/side_a/trigger")->IsActiveInHierarchy());
  EXPECT_FALSE(anonymous->IsActiveInHierarchy());
  EXPECT_FALSE(Find("hero/spark")->IsActiveInHierarchy()) << "under the template's inactive fx";
  EXPECT_FALSE(Find("glow")->IsActiveSelf()) << "the template's inactive root, not overridden";

  // Copies join the creation pass in file order; inactive ones wait.
  EXPECT_THAT(g_created,
              ::testing::ElementsAre("watcher", "hero", "hero/body", "hat", "door_2",
                                     "door_2/side_a", "door_2/side_a/trigger", "door_2/side_b",
                                     "door_2/side_b/trigger", "", "later"));

  // The cached template is untouched by what its copies were given.
  Probe* original = Resources::Load<Probe>("placed/master");
  ASSERT_NE(original, nullptr);
  // The hero took a count of 8, three records and the name "Hero" from its placement. The original
  // must still show its own 3, two records and "Master", or later placements would start from the
  // hero's values.
  EXPECT_EQ(original->count, 3);
  EXPECT_EQ(original->records.size(), 2u);
  EXPECT_EQ(original->GetSceneObject().Name(), "Master");
}

// Copies objects that were themselves loaded as placements. A reference to something inside the
// copied tree must move to the new copy; a reference out of the tree must stay as it was.
TEST_F(LoaderTest, InstantiatingAPlacedObjectPointsItsReferencesAtTheNewCopy) {
  Write("scenes/placed.json", kPlacedScene);
  ASSERT_TRUE(world_->LoadSceneNow("placed")) << FirstError();
  SceneObject& door = world_->Instantiate(*Find("door_2"), nullptr, false);
  Probe* p = door.GetComponent<Probe>();
  ASSERT_TRUE(p->other);
  // The source's reference leads to its own side_b. The copy must not share that target but have
  // its counterpart beneath the new door, which the next check confirms.
  EXPECT_NE(p->other.Get(), ProbeOf("door_2/side_b/trigger"));
  EXPECT_TRUE(p->other->GetTransform().IsChildOf(door.GetTransform()));
  EXPECT_EQ(p->other->count, 5);
  ASSERT_TRUE(p->target);
  EXPECT_TRUE(p->target->GetTransform().IsChildOf(door.GetTransform()));
  // Passing a component copies the whole object and returns the matching component of the copy.
  // The hero has both kinds of reference: "other" leads out to "later", "target" leads in to its
  // body.
  Probe* hero = Instantiate(*ProbeOf("hero"));
  EXPECT_EQ(hero->other.Get(), ProbeOf("later")) << "a reference out of the copy stays";
  ASSERT_TRUE(hero->target);
  EXPECT_TRUE(hero->target->GetTransform().IsChildOf(hero->GetTransform()));
}

// Loads the same scene twice and deletes the template files in between, so the second load can
// succeed only from what the first one left in the cache.
TEST_F(LoaderTest, PlacementsCopyTheCachedTemplateInsteadOfReadingItAgain) {
  std::string objects;
  // The raw strings are cut in the middle of the id: the first ends right after the d, and the
  // next begins with the quote that closes it. For i = 2 this gives "id": "d2" at z = 20, with a
  // comma before every object but the first.
  for (int i = 0; i < 40; ++i)
    objects += std::string(i ? "," : "") + R"({"template": "placed/door", "id": "d)" +
               std::to_string(i) + R"(", "position": [0, 0, )" + std::to_string(i * 10) + "]}";
  Write("scenes/many.json", R"({"objects": [)" + objects + "]}");
  ASSERT_TRUE(world_->LoadSceneNow("many")) << FirstError();
  EXPECT_EQ(ProbeOf("d39/side_b/trigger")->count, 5);
  // From here on the door and side templates can't be read from disk. The cache therefore has to
  // survive a change of scene.
  fs::remove_all(root_ / "resources" / "placed");
  ASSERT_TRUE(world_->LoadSceneNow("many")) << FirstError();
  // A door is 1 + 2 * 2 = 5 objects, so 40 doors make 200. The first load made as many, so the
  // count also shows that the second load replaced the scene and did not add to it.
  EXPECT_EQ(world_->Objects().Size(), 40u * 5u) << "a door and two sides of two objects each";
}

// Level data is built outside the running scene; the flags must still reach the children.
TEST_F(LoaderTest, ChildrenOfAnInactiveObjectWaitForItToBeActivated) {
  // The child says nothing about "active". It is held back solely by its parent, which has no
  // Probe and so never shows up in the creation list.
  Write("scenes/hidden.json", R"({"objects": [
    {"id": "p", "active": false, "children": [{"id": "c", "components": [{"type": "Probe"}]}]}]})");
  ASSERT_TRUE(world_->LoadSceneNow("hidden")) << FirstError();
  EXPECT_FALSE(Find("c")->IsActiveInHierarchy());
  EXPECT_TRUE(g_created.empty());
  // Activating the parent must run the creation step the load had put off, for the child and
  // exactly once.
  Find("p")->SetActive(true);
  EXPECT_THAT(g_created, ::testing::ElementsAre("c"));
}

// One row of the failure table. It is an aggregate filled by position and the trailing members
// have defaults, so a row that needs a late member has to spell out those before it, such as {},
// false, false ahead of project settings.
struct BadCase {
  const char* label;
  // Not owned. Rows with generated text pass c_str() of constants at namespace scope, which live
  // as long as the program does.
  const char* scene;  // nullptr: no file at all
  // Each string must occur somewhere in the error text; their order is not checked.
  std::vector<std::string> mustMention;
  // Paths are relative to the asset root. Their folders are created on the way, so a row may use
  // folders the fixture doesn't set up.
  std::vector<std::pair<std::string, std::string>> files = {};  // more files: path, text
  bool sceneIsLinkOut = false;    // scenes/bad.json is a link to `scene` written outside the folder
  bool sceneIsFifo = false;       // scenes/bad.json is a FIFO nobody writes to
  const char* project = nullptr;  // project.json for this row, read by a fresh world
};

// Objects nested `levels` deep through "children", each named n<level>; `inner` is placed in the
// deepest one (its extra keys, e.g. a template).
std::string NestedObjects(int levels, const std::string& inner = "") {
  // The extra text continues an object that is still open, so it has to start with a comma. Two
  // levels without extra text give {"id": "n1", "children": [{"id": "n2"}]}.
  std::string s;
  for (int i = 1; i <= levels; ++i)
    s += R"({"id": "n)" + std::to_string(i) + R"(")" + (i == levels ? inner : R"(, "children": [)");
  s += "}";
  // The deepest object was closed above. What is left is one array and one object for each of the
  // other levels, hence one round fewer than there are levels.
  for (int i = 1; i < levels; ++i) s += "]}";
  return s;
}
// The same without ids and without an end: the deepest object holds `inner`.
std::string UnnamedNest(int levels, const std::string& inner) {
  // Here the innermost text is a whole object with its own braces, unlike above. Two levels around
  // {} give {"children": [{}]}.
  std::string s;
  for (int i = 1; i < levels; ++i) s += R"({"children": [)";
  s += inner;
  for (int i = 1; i < levels; ++i) s += "]}";
  return s;
}
// Takes the objects as one comma-separated text and adds nothing between them.
std::string Scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

// Deep files for the nesting rows, built before the table is.
const std::string kChildren300 = Scene(NestedObjects(300));
// Exactly at the limit. The deepest object has an unknown component, and an error about that
// component proves the object was still read. In plain JSON it lies 2 * 256 + 1 = 513 levels deep,
// so the parser's own limit of 1024 stays out of the way.
const std::string kChildren256 = Scene(NestedObjects(256, R"(, "components": [{"type": "Nope"}])"));
// Far beyond what the parser accepts, since each object adds two JSON levels, its own and the
// array around it. The error comes from parsing, so it can name the file but no object.
const std::string kChildren100k = Scene(UnnamedNest(100000, "{}"));
// Within the limit on its own: 200 levels, n1 to n200. It becomes too deep only by where it is
// placed.
const std::string kTall200 = R"({"object": )" + NestedObjects(200) + "}";
// The placement is the child of n100, so the template's n1 lands on level 101 and its n156 on
// level 256. That is why the row expects the error at n156, inside the template's file.
const std::string kPlacedDeepFresh =
    Scene(NestedObjects(100, R"(, "children": [{"template": "deep/tall", "id": "t"}])"));
// The first placement stands at the top level and is allowed, which puts the template into the
// cache. The second is then copied without reading the file, so the depth has to be checked
// against the known height: 100 + 200 is over 256.
const std::string kPlacedDeepCached =
    Scene(R"({"template": "deep/tall", "id": "first"}, )" +
          NestedObjects(100, R"(, "children": [{"template": "deep/tall", "id": "t"}])"));
const std::string kWideUnnamed = [] {
  // A hundred empty children, each followed by a comma, and then the faulty one as number 101. Its
  // place is reported as '#1.101', counted from 1 at both levels.
  std::string children;
  for (int i = 0; i < 100; ++i) children += "{}, ";
  return Scene(R"({"children": [)" + children + R"({"components": [{"type": "Nope"}]}]})");
}();
// Templates each placing the next, 70 files long.
const std::vector<std::pair<std::string, std::string>> kTemplateChain = [] {
  // t0 to t63 are 64 files, each being read while the next is opened, so t64 is the one refused.
  // The last file places a t70 that has no file, which the load never reaches.
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < 70; ++i)
    files.push_back(
        {"resources/chain/t" + std::to_string(i) + ".json",
         R"({"object": {"children": [{"template": "chain/t)" + std::to_string(i + 1) + R"("}]}})"});
  return files;
}();
// Templates each placing the next `fanOut` times, `count` files long: fanOut^count objects.
std::vector<std::pair<std::string, std::string>> TemplateFan(int count, int fanOut) {
  // The last file places nothing, so it is a single object. Sizes grow from there: with a fan-out
  // of 4, the file before it makes 1 + 4 = 5 objects and the one before that 1 + 4 * 5 = 21.
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < count; ++i) {
    std::string children;
    // The second condition keeps the last file from placing one that was not generated.
    for (int k = 0; k < fanOut && i + 1 < count; ++k)
      children +=
          std::string(k ? ", " : "") + R"({"template": "fan/t)" + std::to_string(i + 1) + R"("})";
    files.push_back({"resources/fan/t" + std::to_string(i) + ".json",
                     R"({"object": {"children": [)" + children + "]}}"});
  }
  return files;
}
// Small on disk, but far over the default limit of 200000 objects when placed. The load has to
// stop while counting, not after building.
const std::vector<std::pair<std::string, std::string>> kFanOfTwelve = TemplateFan(12, 4);
// 1 + 4 + 16 + 64 + 256 + 1024 = 1365 objects: harmless under the default limit, too many for the
// row that sets it to 100. A t3 in this set is the 21-object template named in that row's error.
const std::vector<std::pair<std::string, std::string>> kFanOfSix = TemplateFan(6, 4);
// One more than the limit of 100 its row sets, so the object refused is the last, '#101'.
const std::string kHundredAndOneObjects = [] {
  std::string objects;
  for (int i = 0; i < 101; ++i) objects += std::string(i ? ", " : "") + "{}";
  return Scene(objects);
}();
const std::string kDeepUnnamed = Scene(UnnamedNest(12, R"({"components": [{"type": "Nope"}]})"));

// A renderer whose material's shader is resources/render/bad_shader.json, for the shader rows.
constexpr const char* kShadedScene =
    R"({"objects": [{"id": "a", "components": [{"type": "MeshRenderer", "material": {"resource": "render/tint"}}]}]})";
// The middle link from scene to material to shader. Rows add it to their files along with a
// bad_shader.json of their own, and the error is expected to mention the files on the way down.
const std::pair<std::string, std::string> kTintMaterial = {
    "resources/render/tint.json",
    R"({"type": "Material", "shader": {"resource": "render/bad_shader"}})"};

// Each row gets the full fixture, with a new folder and world. The number rows sit past the edge
// of a type: 4294967303 is 2^32 + 7 and would be 7 if cut to 32 bits, 18446744073709551615 is 2^64
// - 1 and would be -1 as a signed number, and 3.5e38 is just above the largest float, about
// 3.4e38.
class BadLevelData : public LoaderTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadLevelData, FailsAsAWholeWithOneClearError) {
  const BadCase& c = GetParam();
  // The fixture's world has already read its settings, so new ones need a new world. The old one
  // is dropped first; a plain assignment would build the second while the first was still alive.
  if (c.project) {
    world_.reset();
    Write("project.json", c.project);
    world_ = std::make_unique<World>(WorldSettings{.assetRoot = root_.string()});
  }
  // Stands for the scene in progress. It has to be made after the world may have been replaced,
  // and the reference turns false if the failed load destroys it.
  SceneObject& survivor = world_->CreateObject("running scene");
  Ref<SceneObject> keep = &survivor;
  for (const auto& [path, text] : c.files) {
    fs::create_directories((root_ / path).parent_path());
    Write(path, text);
  }
  // Appended to the text of the path, not joined with a slash, so the file lies beside the asset
  // folder and not in it.
  const fs::path outside = root_.string() + "_outside.json";
  if (c.sceneIsLinkOut) {
    std::ofstream(outside) << c.scene;
    // The link itself has an ordinary name in the scenes folder; only its target is elsewhere. A
    // check of the path's text alone would let it through.
    fs::create_symlink(outside, root_ / "scenes" / "bad.json");
  } else if (c.sceneIsFifo) {
    ASSERT_EQ(mkfifo((root_ / "scenes" / "bad.json").c_str(), 0600), 0);
  } else if (c.scene) {
    // With no text and neither flag set, no file is written, which is what the missing-file row
    // needs.
    Write("scenes/bad.json", c.scene);
  }
  EXPECT_FALSE(world_->LoadSceneNow("bad"));
  // Done before the fatal check below, which would leave the function early. The fixture's cleanup
  // does not cover this file, and removing one that isn't there does no harm.
  fs::remove(outside);
  // Fatal, because the next line takes the last log entry and needs one to exist. A second error
  // would mean a fault was reported again further up.
  ASSERT_EQ(log_.Count(LogLevel::Error), 1) << "exactly one error";
  const std::string& text = log_.Entries().back().text;
  for (const std::string& part : c.mustMention) EXPECT_THAT(text, ::testing::HasSubstr(part));
  EXPECT_TRUE(keep) << "the running scene stays";
  // The one object is the survivor. Rows whose first objects are valid show here that those were
  // not added before the fault was found.
  EXPECT_EQ(world_->Objects().Size(), 1u) << "nothing of the bad file is kept";
}

// Every row names what the designer must be told: the file, the object, the field, the fault.
INSTANTIATE_TEST_SUITE_P(
    Table, BadLevelData,
    ::testing::Values(
        BadCase{"missing_file", nullptr, {"scene 'bad' not found", "bad.json"}},
        BadCase{
            "malformed_json", R"({"objects": [ {"id": "a", } ]})", {"bad.json", "malformed JSON"}},
        BadCase{"unknown_component",
                R"({"objects": [{"id": "a"}, {"id": "door", "components": [{"type": "Nope"}]}]})",
                {"bad.json", "object 'door'", "components[0]", "unknown component type 'Nope'"}},
        BadCase{"wrong_field_type",
                R"({"objects": [{"id": "a", "components": [{"type": "Probe", "count": "many"}]}]})",
                {"bad.json", "object 'a'", "component 'Probe'", "field 'count'", "whole number"}},
        BadCase{
            "missing_id",
            R"({"objects": [{"id": "a", "components": [{"type": "Probe", "target": {"ref": "ghost"}}]}]})",
            {"object 'a'", "field 'target'", "no object with id 'ghost'"}},
        BadCase{"duplicate_id",
                R"({"objects": [{"id": "a"}, {"id": "a"}]})",
                {"bad.json", "object 'a'", "field 'id'", "duplicate id 'a'"}},
        BadCase{
            "resource_outside_root",
            R"({"objects": [{"id": "a", "components": [{"type": "Probe", "prefab": {"resource": "../secret"}}]}]})",
            {"object 'a'", "field 'prefab'", "'../secret' leaves the resource folder"}},
        BadCase{
            "absolute_resource_path",
            R"({"objects": [{"id": "a", "components": [{"type": "Probe", "prefab": {"resource": "/etc/passwd"}}]}]})",
            {"field 'prefab'", "leaves the resource folder"}},
        BadCase{
            "missing_resource",
            R"({"objects": [{"id": "a", "components": [{"type": "Probe", "prefab": {"resource": "roles/none"}}]}]})",
            {"field 'prefab'", "no resource at 'roles/none'"}},
        BadCase{
            "reference_of_wrong_type",
            R"({"objects": [{"id": "a", "components": [{"type": "Probe", "other": {"ref": "b"}}]}, {"id": "b"}]})",
            {"field 'other'", "object 'b' is not a Probe"}},
        BadCase{"unknown_field",
                R"({"objects": [{"id": "a", "components": [{"type": "Probe", "cuont": 1}]}]})",
                {"object 'a'", "field 'cuont'", "unknown field"}},
        BadCase{"bad_enum_name",
                R"({"objects": [{"id": "a", "components": [{"type": "Probe", "mode": "Fly"}]}]})",
                {"field 'mode'", "Walk, Run"}},
        BadCase{
            "unknown_mesh_name",  // the renderer would have nothing to draw
            R"({"objects": [{"id": "a", "components": [{"type": "MeshRenderer", "mesh": "sphere"}]}]})",
            {"bad.json", "object 'a'", "component 'MeshRenderer'", "field 'mesh'",
             "box, capsule, cylinder, plane, runner"}},
        BadCase{"unknown_layer",
                R"({"objects": [{"id": "a", "layer": "Ghosts"}]})",
                {"object 'a'", "field 'layer'"}},
        BadCase{
            "asset_that_does_not_hold_together",
            R"({"objects": [{"id": "model", "components": [{"type": "Animator", "controller": {"resource": "anim/broken"}}]}]})",
            {"object 'model'", "field 'controller'", "broken.json", "unknown state [Runn]"}},
        BadCase{
            "nested_record_field",
            R"({"objects": [{"id": "a", "components": [{"type": "Probe", "records": [{}, {"value": 1.5}]}]}]})",
            {"field 'records[1].value'", "whole number"}},
        // A list inside a list's record keeps the whole path, not only its own name.
        BadCase{
            "list_inside_a_record_names_its_whole_path",
            R"({"objects": [{"id": "model", "components": [{"type": "Animator", "controller": {"resource": "anim/deep"}}]}]})",
            {"object 'model'", "deep.json", "field 'layers[0].transitions[0].conditions[0].mode'"},
            {{"resources/anim/deep.json",
              R"({"type": "AnimatorController", "parameters": [{"name": "speed"}],
                  "layers": [{"name": "Base", "states": [{"name": "Idle"}],
                              "transitions": [{"from": "Idle", "to": "Idle",
                                               "conditions": [{"parameter": "speed", "mode": "Nope"}]}]}]})"}}},
        // Placed templates: the path, then what the placement changes, then the addresses.
        BadCase{"placement_of_missing_template",
                R"({"objects": [{"template": "placed/none", "id": "m"}]})",
                {"bad.json", "object 'm'", "field 'template'", "no template at 'placed/none'"}},
        BadCase{"placement_outside_root",
                R"({"objects": [{"template": "../secret", "id": "m"}]})",
                {"object 'm'", "field 'template'", "leaves the resource folder"}},
        BadCase{"placement_of_data_asset",
                R"({"objects": [{"template": "placed/controller", "id": "m"}]})",
                {"object 'm'", "field 'template'",
                 "'placed/controller' is a data asset, not a template"}},
        BadCase{"placement_unknown_key",
                R"({"objects": [{"template": "placed/side", "id": "s", "colour": [1, 0, 0]}]})",
                {"object 's'", "field 'colour'", "unknown field"}},
        BadCase{
            "placement_component_template_lacks",
            R"({"objects": [{"template": "placed/side", "id": "s", "components": [{"type": "Animator"}]}]})",
            {"bad.json", "object 's'", "field 'components[0]'",
             "template 'placed/side' has no component 'Animator'"}},
        BadCase{
            "placement_bad_override_value",
            R"({"objects": [{"template": "placed/side", "id": "s", "components": [{"type": "Probe", "count": "many"}]}]})",
            {"object 's'", "component 'Probe'", "field 'count'", "whole number"}},
        BadCase{
            "placement_override_unknown_field",
            R"({"objects": [{"template": "placed/side", "id": "s", "components": [{"type": "Probe", "cuont": 1}]}]})",
            {"object 's'", "component 'Probe'", "field 'cuont'", "unknown field"}},
        BadCase{
            "placement_unknown_inner_id",
            R"({"objects": [{"template": "placed/side", "id": "s", "inner": {"ghost": {"active": false}}}]})",
            {"object 's'", "field 'inner.ghost'", "template 'placed/side' has no object 'ghost'"}},
        BadCase{
            "placement_inner_component_lacks",
            R"({"objects": [{"template": "placed/side", "id": "s", "inner": {"trigger": {"components": [{"type": "Animator"}]}}}]})",
            {"object 's/trigger'", "field 'components[0]'",
             "object 'trigger' of template 'placed/side' has no component 'Animator'"}},
        BadCase{
            "placement_inner_bad_value",
            R"({"objects": [{"template": "placed/side", "id": "s", "inner": {"trigger": {"position": [1, 2]}}}]})",
            {"object 's/trigger'", "field 'position'", "3 numbers"}},
        BadCase{
            "placement_inner_children",
            R"({"objects": [{"template": "placed/side", "id": "s", "inner": {"trigger": {"children": []}}}]})",
            {"object 's/trigger'", "field 'children'",
             "can not be changed on an object inside a template"}},
        BadCase{"placement_address_taken_earlier",
                R"({"objects": [{"id": "s/trigger"}, {"template": "placed/side", "id": "s"}]})",
                {"object 's'", "field 'id'", "duplicate id 's/trigger'"}},
        BadCase{"placement_address_taken_later",
                R"({"objects": [{"template": "placed/side", "id": "s"}, {"id": "s/trigger"}]})",
                {"object 's/trigger'", "field 'id'", "duplicate id 's/trigger'"}},
        BadCase{
            "placement_without_id_hides_its_inside",
            R"({"objects": [{"template": "placed/side"}, {"id": "a", "components": [{"type": "Probe", "target": {"ref": "trigger"}}]}]})",
            {"object 'a'", "field 'target'", "no object with id 'trigger'"}},
        BadCase{"template_with_a_bad_placement",
                R"({"objects": [{"template": "placed/broken_door", "id": "d"}]})",
                {"bad.json", "object 'd'", "field 'template'", "broken_door.json",
                 "object 'side_a'", "field 'inner.handle'", "has no object 'handle'"}},
        BadCase{
            "template_placing_itself",
            R"({"objects": [{"template": "placed/loop", "id": "l"}]})",
            {"object 'l'", "field 'template'", "loop.json", "object 'again'", "refers to itself"}},
        // Numbers: JSON's own range, a float's range, 32 bits, and values an enum does not name.
        BadCase{"number_beyond_double_range",
                R"({"objects": [{"id": "a", "position": [1, 1e400, 0]}]})",
                {"bad.json", "field 'objects[0].position[1]'", "number 1e400 is out of range"}},
        BadCase{
            "asset_number_beyond_double_range",
            R"({"objects": [{"id": "a", "components": [{"type": "Probe", "prefab": {"resource": "roles/huge"}}]}]})",
            {"object 'a'", "field 'prefab'", "huge.json", "field 'object.scale[0]'",
             "number -1e400 is out of range"},
            {{"resources/roles/huge.json", R"({"object": {"id": "h", "scale": [-1e400, 1, 1]}})"}}},
        BadCase{
            "float_field_beyond_float_range",
            R"({"objects": [{"id": "a", "components": [{"type": "Probe", "speed": 1e39}]}]})",
            {"object 'a'", "component 'Probe'", "field 'speed'", "out of the range of a float"}},
        BadCase{"position_beyond_float_range",
                R"({"objects": [{"id": "a", "rotation": [0, -3.5e38, 0]}]})",
                {"object 'a'", "field 'rotation'", "out of the range of a float"}},
        BadCase{
            "vector_field_beyond_float_range",
            R"({"objects": [{"template": "placed/side", "id": "s", "inner": {"trigger": {"position": [1e39, 0, 0]}}}]})",
            {"object 's/trigger'", "field 'position'", "out of the range of a float"}},
        BadCase{
            "whole_number_beyond_64_bits",
            R"({"objects": [{"id": "a", "components": [{"type": "Probe", "count": 18446744073709551615}]}]})",
            {"object 'a'", "field 'count'", "32-bit range"}},  // once read as -1
        BadCase{"layer_beyond_32_bits",
                R"({"objects": [{"id": "a", "layer": 4294967303}]})",
                {"object 'a'", "field 'layer'", "from 0 to 31"}},  // once taken as layer 7
        BadCase{"enum_number_it_does_not_name",
                R"({"objects": [{"id": "a", "components": [{"type": "Probe", "mode": 2}]}]})",
                {"object 'a'", "component 'Probe'", "field 'mode'", "Walk, Run"}},
        // The same key twice: the last one used to win without a word.
        BadCase{
            "key_given_twice",
            R"({"objects": [{"id": "a", "components": [{"type": "Probe", "count": 1, "count": 2}]}]})",
            {"bad.json", "field 'objects[0].components[0].count'", "key 'count' is given twice"}},
        BadCase{
            "key_given_twice_in_a_template",
            R"({"objects": [{"id": "a", "components": [{"type": "Probe", "prefab": {"resource": "roles/twice"}}]}]})",
            {"field 'prefab'", "twice.json", "field 'object.id'", "key 'id' is given twice"},
            {{"resources/roles/twice.json", R"({"object": {"id": "x", "name": "X", "id": "y"}})"}}},
        // Nesting: a limit far above real levels instead of running off the stack.
        BadCase{
            "children_nested_too_deep",
            kChildren300.c_str(),
            {"bad.json", "object 'n256'", "field 'children'", "nested more than 256 levels deep"}},
        BadCase{"children_nested_to_the_limit_still_load",
                kChildren256.c_str(),
                {"object 'n256'", "unknown component type 'Nope'"}},  // the deepest allowed is read
        BadCase{"children_nested_100000_deep",
                kChildren100k.c_str(),
                {"bad.json", "nested deeper than 1024 levels"}},
        BadCase{"template_placed_too_deep",
                kPlacedDeepFresh.c_str(),
                {"object 't'", "field 'template'", "tall.json", "object 'n156'",
                 "nested more than 256 levels deep"},
                {{"resources/deep/tall.json", kTall200}}},
        BadCase{"template_read_before_placed_too_deep",
                kPlacedDeepCached.c_str(),
                {"object 't'", "field 'template'",
                 "nested more than 256 levels deep inside template 'deep/tall'"},
                {{"resources/deep/tall.json", kTall200}}},
        // Objects without id are named by their place: "#1.101" is the 101st child of the first.
        BadCase{"unnamed_object_among_many_children",
                kWideUnnamed.c_str(),
                {"object '#1.101'", "components[0]", "unknown component type 'Nope'"}},
        BadCase{"unnamed_object_deep_down",
                kDeepUnnamed.c_str(),  // 100^12 would overflow
                {"object '#1.1.1.1.1.1.1.1.1.1.1.1'", "unknown component type 'Nope'"}},
        BadCase{"templates_chained_past_the_file_limit",
                R"({"objects": [{"template": "chain/t0", "id": "c"}]})",
                {"object 'c'", "field 'template'", "t0.json",
                 "resource 'chain/t64' is read inside 64 other resources"},
                kTemplateChain},
        // A shader's source files are read by the window from the asset folder, never outside it.
        BadCase{
            "shader_source_leaving_the_asset_folder",
            kShadedScene,
            {"object 'a'", "field 'material'", "tint.json", "bad_shader.json", "component 'Shader'",
             "field 'source.vertex'", "path '../../outside.vert' leaves the asset folder"},
            {kTintMaterial, {"resources/render/bad_shader.json", R"({"type": "Shader", "source":
                  {"vertex": "../../outside.vert", "fragment": "shaders/a.frag"}})"}}},
        BadCase{"shader_source_absolute_path",
                kShadedScene,
                {"field 'material'", "bad_shader.json", "field 'source.fragment'",
                 "'/etc/passwd' leaves the asset folder"},
                {kTintMaterial, {"resources/render/bad_shader.json", R"({"type": "Shader", "source":
                  {"vertex": "shaders/a.vert", "fragment": "/etc/passwd"}})"}}},
        BadCase{"shader_source_with_one_stage",
                kShadedScene,
                {"field 'material'", "bad_shader.json", "field 'source'",
                 "needs both 'vertex' and 'fragment'"},
                {kTintMaterial, {"resources/render/bad_shader.json", R"({"type": "Shader", "source":
                  {"fragment": "shaders/a.frag"}})"}}},
        // A sprite's picture is read by the window from the asset folder as well.
        BadCase{
            "sprite_picture_leaving_the_asset_folder",
            R"({"objects": [{"id": "a", "components": [{"type": "Image", "sprite": {"resource": "icon"}}]}]})",
            {"object 'a'", "field 'sprite'", "icon.json", "component 'Sprite'", "field 'texture'",
             "path '../icon.png' leaves the asset folder"},
            {{"resources/icon.json", R"({"type": "Sprite", "texture": "../icon.png"})"}}},
        BadCase{"scene_that_links_out_of_the_folder",
                R"({"objects": [{"id": "a"}]})",
                {"bad.json", "leads out of the level data folder"},
                {},
                true},
        // Opening a FIFO would wait for a writer for ever.
        BadCase{
            "scene_that_is_a_fifo", nullptr, {"bad.json", "not a regular file"}, {}, false, true},
        // Twelve templates each placing the next four times make 22 million objects: refused
        // at the limit, before the memory is taken.
        BadCase{"templates_placing_each_other_past_the_object_limit",
                R"({"objects": [{"template": "fan/t0", "id": "fan"}]})",
                {"object 'fan'", "field 'template'", "placing template 'fan/t",
                 "beyond the limit of 200000 (project setting 'maxSceneObjects')"},
                kFanOfTwelve},
        BadCase{"a_project_limit_of_its_own",
                R"({"objects": [{"id": "a"}, {"template": "fan/t0", "id": "fan"}]})",
                {"object 'fan'", "field 'template'", "placing template 'fan/t3' (21 objects)",
                 "beyond the limit of 100"},
                kFanOfSix,
                false,
                false,
                R"({"maxSceneObjects": 100})"},
        BadCase{"plain_objects_past_the_limit",
                kHundredAndOneObjects.c_str(),
                {"object '#101'", "this object would bring the objects made in this load to 101",
                 "beyond the limit of 100"},
                {},
                false,
                false,
                R"({"maxSceneObjects": 100})"}),
    [](const auto& row) { return std::string(row.param.label); });

TEST_F(LoaderTest, BadSceneNamesAreRefusedBeforeAnyFileIsOpened) {
  // The first name would lead from the scenes folder to the project.json that exists, so it must
  // be refused as a name. The others bring a slash, no characters at all, and a space.
  for (const char* name : {"../project", "a/b", "", "level 1"}) {
    // Without this, the message left by the previous name would satisfy the check for the next
    // one.
    log_.Clear();
    EXPECT_FALSE(world_->LoadSceneNow(name)) << name;
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "is not valid")) << name;
  }
}

TEST_F(LoaderTest, ResourceLookupsStayInsideTheResourceFolder) {
  EXPECT_NE(Resources::LoadObject("roles/chaser"), nullptr);
  // A script may ask for a path that has nothing behind it and gets nullptr. The same path in a
  // scene's field fails the load, as the missing-resource row shows.
  EXPECT_EQ(Resources::LoadObject("roles/absent"), nullptr);
  // Has to stand before the next lookup, which does log an error.
  EXPECT_EQ(log_.Count(LogLevel::Error), 0) << "a path naming nothing is not an error";
  // The file exists above the resource folder, so nullptr together with the message shows that the
  // path was refused.
  EXPECT_EQ(Resources::LoadObject("../secret"), nullptr);
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "leaves the resource folder"));
}

}  // namespace
