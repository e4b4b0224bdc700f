// `orvo run --scene-file`: a scene from anywhere, its references resolved in the level data.
#include "apps/orvo/run.h"

#include "apps/orvo/options.h"
#include "game/game_components.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Orvo::App::Options;

fs::path FreshFolder(const std::string& name) {
  const fs::path root = fs::temp_directory_path() /
                        ("orvo_run_" + name + "_" +
                         std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  fs::create_directories(root);
  return root;
}

Options SceneFileRun(const fs::path& file) {
  Options o;
  o.command = Options::Command::Run;
  o.assets = ORVO_ASSET_DIR;
  o.sceneFile = file.string();
  o.autopilot = true;
  o.seconds = 90;
  return o;
}

// The path is outside input: what is not a regular file of a scene's size is refused before
// anything plays; a file that is one but does not load is bad level data.
TEST(SceneFile, WhatIsNoSceneFileIsAUsageErrorAndBadDataDoesNotLoad) {
  const fs::path root = FreshFolder("scene_file");
  std::ofstream(root / "huge.json") << std::string(Orvo::App::kMaxSceneFileBytes + 1, ' ');
  std::ofstream(root / "cut.json") << R"({"objects": [ { "id": "level")";
  ASSERT_EQ(mkfifo((root / "fifo.json").c_str(), 0600), 0);
  struct Row {
    const char* name;
    int exitCode;
    const char* mustSay;  // on stderr
    const char* why;
  };
  const Row rows[] = {
      {"missing.json", Orvo::App::kUsageError, "missing.json: can not open the file",
       "nothing there"},
      {"", Orvo::App::kUsageError, "not a regular file", "the folder itself"},
      {"fifo.json", Orvo::App::kUsageError, "fifo.json: not a regular file", "a FIFO would block"},
      {"huge.json", Orvo::App::kUsageError, "beyond the limit", "one byte past the limit"},
      {"cut.json", 1, "", "malformed level data: it does not load"},
  };
  for (const Row& row : rows) {
    testing::internal::CaptureStderr();
    const Orvo::App::RunResult r = Orvo::App::PlayHeadless(SceneFileRun(root / row.name), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.exitCode, row.exitCode) << row.why << ": " << err;
    EXPECT_NE(err.find(row.mustSay), std::string::npos) << row.why << ": " << err;
    EXPECT_TRUE(r.events.empty()) << row.why << ": nothing played";
  }
  fs::remove_all(root);
}

// A shipped level copied out of the folder plays as it does inside it, templates and all.
TEST(SceneFile, ALevelCopiedOutOfTheFolderPlaysAsItDoesInside) {
  const fs::path root = FreshFolder("copied");
  fs::copy_file(fs::path(ORVO_ASSET_DIR) / "scenes" / "level_03.json", root / "level_03.json");
  const Orvo::App::RunResult outside =
      Orvo::App::PlayHeadless(SceneFileRun(root / "level_03.json"), nullptr);
  Orvo::ResetProcessState();  // a second run, as a fresh `orvo run` would play it
  Options inside = SceneFileRun({});
  inside.sceneFile.clear();
  inside.scene = "level_03";
  const Orvo::App::RunResult r = Orvo::App::PlayHeadless(inside, nullptr);
  ASSERT_EQ(outside.exitCode, 0) << outside.story;
  EXPECT_TRUE(outside.outcome.has_value());
  EXPECT_EQ(outside.story, r.story);
  fs::remove_all(root);
}

}  // namespace
