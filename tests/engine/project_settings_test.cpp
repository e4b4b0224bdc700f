/*
 * Writes small project files to the temp directory, loads each through ProjectSettings::Load and
 * checks either the setting that was read or the text of the error. Both tests run over a table: a
 * row with a null error must load, and any other row must fail with a message that holds both the
 * file's path and the row's text. Settings and error string are made anew for each row, so nothing
 * carries over from the row before.
 */
#include "engine/project_settings.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace {

using Engine::ProjectSettings;

struct WalkableCase {
  const char* why;
  const char* project;  // the file's text
  // Compared only in rows that load; the failing rows hold -1 as a filler.
  int walkableLayer;    // when it loads
  const char* error;    // nullptr: it loads
};

TEST(ProjectSettingsTest, TheWalkableLayerIsANavigationSettingNamingADeclaredLayer) {
  const WalkableCase cases[] = {
      {"the named layer's number is read",
       R"({"layers": {"Ground": 8, "Wall": 9}, "navigation": {"walkableLayer": "Ground"}})", 8,
       nullptr},
      {"without the setting nothing bounds the agents", R"({"layers": {"Ground": 8}})", -1,
       nullptr},
      {"layer 0 is a layer too, not the absence of one",
       R"({"navigation": {"walkableLayer": "Default"}})", 0, nullptr},
      {"a layer the project does not declare",
       R"({"layers": {"Ground": 8}, "navigation": {"walkableLayer": "Grund"}})", -1,
       "field 'navigation.walkableLayer': layer 'Grund' is not declared in 'layers'"},
      {"a number instead of a name",
       R"({"layers": {"Ground": 8}, "navigation": {"walkableLayer": 8}})", -1,
       "field 'navigation.walkableLayer': expected a layer name"},
      {"a misspelt setting", R"({"layers": {"Ground": 8}, "navigation": {"walkable": "Ground"}})",
       -1, "unknown field 'navigation.walkable'"},
      {"not an object", R"({"navigation": "Ground"})", -1,
       "field 'navigation': expected an object"},
  };
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("orvo_project_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       ".json");
  for (const WalkableCase& c : cases) {
    SCOPED_TRACE(c.why);
    // The temporary stream truncates what the row before wrote and closes at the end of the
    // statement, so the text is in the file before Load opens it.
    std::ofstream(file) << c.project;
    ProjectSettings settings;
    std::string error;
    const bool loaded = settings.Load(file.string(), error);
    EXPECT_EQ(loaded, c.error == nullptr) << error;
    if (c.error) {
      // Path and reason are matched apart, which leaves the wording between them free.
      EXPECT_THAT(error, ::testing::HasSubstr(file.string()));
      EXPECT_THAT(error, ::testing::HasSubstr(c.error));
    } else {
      EXPECT_EQ(settings.walkableLayer, c.walkableLayer);
    }
  }
  std::filesystem::remove(file);
}

struct ObjectCapCase {
  const char* why;
  const char* project;  // the file's text; nullptr: the file is a FIFO
  int maxSceneObjects;  // when it loads
  const char* error;    // nullptr: it loads
};

TEST(ProjectSettingsTest, TheObjectCapIsAWholeNumberAboveZeroAndTheFileMustBeARegularOne) {
  // 4294967296 is 2 to the power of 32 and would become 0 if cut down to 32 bits, so the range has
  // to be judged on the wide number.
  const ObjectCapCase cases[] = {
      {"without the setting the default", R"({})", 200000, nullptr},
      {"a cap of its own", R"({"maxSceneObjects": 50})", 50, nullptr},
      {"0 would refuse every scene", R"({"maxSceneObjects": 0})", 0,
       "field 'maxSceneObjects': expected a whole number of objects from 1"},
      {"beyond an int", R"({"maxSceneObjects": 4294967296})", 0,
       "field 'maxSceneObjects': expected a whole number"},
      {"a fraction", R"({"maxSceneObjects": 2.5})", 0,
       "field 'maxSceneObjects': expected a whole number"},
      // Opening a FIFO would block until something writes to it.
      {"a FIFO in place of the file", nullptr, 0, "not a regular file"},
  };
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      (std::string("orvo_project_cap_") +
       std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".json");
  for (const ObjectCapCase& c : cases) {
    SCOPED_TRACE(c.why);
    // The old entry has to go first: mkfifo fails on a path that exists, and a FIFO left by an
    // interrupted run would block the ofstream below.
    std::filesystem::remove(file);
    if (c.project)
      std::ofstream(file) << c.project;
    else
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    ProjectSettings settings;
    std::string error;
    const bool loaded = settings.Load(file.string(), error);
    EXPECT_EQ(loaded, c.error == nullptr) << error;
    if (c.error) {
      EXPECT_THAT(error, ::testing::HasSubstr(file.string()));
      EXPECT_THAT(error, ::testing::HasSubstr(c.error));
    } else {
      EXPECT_EQ(settings.maxSceneObjects, c.maxSceneObjects);
    }
  }
  std::filesystem::remove(file);
}

}  // namespace
