/*
 * Checks level generation in three layers: the plan and its text, the search for a level that can
 * be proven, and the gen command that writes the file. The plan tests call PlanLevel and
 * WriteLevelScene directly and play nothing. The Gen tests go through GenerateLevel, by way of
 * Generate, or through RunGen, and look at exit codes, told lines and files. They rely on a plan
 * depending only on its settings and attempt number, so a test can rebuild a plan and compare
 * bytes. PlanLevel counts attempts from 0, results and told lines from 1.
 */
#include "apps/orvo/gen.h"

#include "apps/orvo/gen_plan.h"
#include "apps/orvo/gen_scene_text.h"
#include "apps/orvo/options.h"
#include "apps/orvo/run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Orvo::CountOperator;
using Orvo::App::GenFinale;
using Orvo::App::GenSettings;
using Orvo::App::LevelPlan;
using Orvo::App::PlanElement;
using Kind = PlanElement::Kind;

// The folder name repeats from run to run when the test seed does, so whatever an aborted run left
// there is removed before the folder is made anew. Each caller removes its folder at its end.
fs::path FreshFolder(const std::string& name) {
  const fs::path root = fs::temp_directory_path() /
                        ("orvo_gen_" + name + "_" +
                         std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  fs::create_directories(root);
  return root;
}

// Opened in binary so that no newline translation hides a difference in bytes. A file that can not
// be opened reads as an empty string, so a caller must first know that the file was written.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// GenerateLevel with what it tells collected.
struct Told {
  // What GenerateLevel returned: exit code, level text and number of attempts.
  Orvo::App::GenResult result;
  std::string lines;
};
// An alter function given here goes on to GenerateLevel, which lets a test change the plans before
// they are played. Left empty, the plans stay as PlanLevel made them.
Told Generate(const std::string& assets, const GenSettings& settings,
              const std::function<void(LevelPlan&)>& alter = {}) {
  std::FILE* f = std::tmpfile();
  Told t{Orvo::App::GenerateLevel(assets, settings, f, alter), {}};
  // The stream was just written to, and C wants a reposition between writing and reading the same
  // stream.
  std::rewind(f);
  // The character is kept as an int until it is compared with EOF, which a char could not tell
  // from a real byte.
  for (int c; (c = std::fgetc(f)) != EOF;) t.lines += static_cast<char>(c);
  std::fclose(f);
  return t;
}

// No play here: what every plan holds and how its file reads, over many seeds and every
// difficulty.
TEST(GenPlan, EveryPlanHoldsEveryKindOfElementAndReadsAsADesignerWouldWriteIt) {
  const uint32_t seeds[] = {0, 1, 7, 123456, 4294967295u};  // the ends of the range among them
  for (const uint32_t seed : seeds)
    for (int d = 1; d <= 5; ++d) {
      const GenSettings settings{.seed = seed, .difficulty = d};
      const LevelPlan plan = Orvo::App::PlanLevel(settings, 0);
      const std::string where =
          "seed " + std::to_string(seed) + ", difficulty " + std::to_string(d);
      // Filled with the number of sides of each door, so the set {1, 2, 3} means that single,
      // double and triple doors all occur.
      std::set<size_t> doorSides;
      std::set<CountOperator> operators;
      std::set<Kind> kinds;
      float z = 0.0f;
      for (const PlanElement& e : plan.elements) {
        kinds.insert(e.kind);
        if (e.kind == Kind::Door) doorSides.insert(e.sides.size());
        for (const auto& side : e.sides) operators.insert(side.countOperator);
        // Starting from 0 and comparing strictly, this also refuses an element at the very start
        // of the lane and two elements that share a z.
        EXPECT_GT(e.z, z) << where << ": in lane order, one at a place";
        // The lane is centred on x = 0, so a width of 9 allows x from -4.5 to 4.5. Only the
        // element's own position is tested, not how far it reaches to the sides.
        EXPECT_LE(std::abs(e.x), 0.5f * plan.groundWidth) << where << ": on the lane";
        z = e.z;
      }
      // After the loop z is the place of the last element, which is the farthest one because the
      // order was checked above.
      EXPECT_LT(z, plan.laneLength) << where << ": all before the finale";
      EXPECT_EQ(doorSides, (std::set<size_t>{1, 2, 3})) << where << ": doors of every kind";
      EXPECT_EQ(operators.size(), 4u) << where << ": + - x and /";
      EXPECT_EQ(kinds.size(), 5u) << where << ": doors, dead lines, hammers, pits, end triggers";

      const std::string text = Orvo::App::WriteLevelScene(plan);
      EXPECT_EQ(text, Orvo::App::WriteLevelScene(Orvo::App::PlanLevel(settings, 0)))
          << where << ": the same seed, the same bytes";
      EXPECT_NE(text, Orvo::App::WriteLevelScene(Orvo::App::PlanLevel(settings, 1)))
          << where << ": another attempt, another layout";
      const nlohmann::json scene = nlohmann::json::parse(text);
      // One object a line, indented as the shipped levels are: a designer edits one placement
      // without touching the others.
      size_t objectLines = 0;
      for (std::istringstream in(text); !in.eof();) {
        std::string line;
        std::getline(in, line);
        // A match at position 0 means that the line starts with the indent and brace, and adds 1.
        // Objects nested further along the line are not counted, nor is the empty piece after a
        // final newline.
        objectLines += line.rfind("    { \"", 0) == 0;
      }
      EXPECT_EQ(objectLines, scene["objects"].size()) << where;
      // Ids say what each placement is.
      const std::map<std::string, std::string> prefixes = {
          {"elements/count_door_1", "door_"},      {"elements/count_door_2", "door_"},
          {"elements/count_door_3", "door_"},      {"elements/dead_line", "dead_line_"},
          {"elements/hammer", "hammer_"},          {"elements/pit", "pit_"},
          {"elements/end_trigger", "end_trigger_"}};
      std::set<std::string> ids;
      for (const auto& o : scene["objects"]) {
        const std::string id = o.at("id");
        // The second part of what insert returns is false when the id is already in the set.
        EXPECT_TRUE(ids.insert(id).second) << where << ": '" << id << "' twice";
        if (!o.contains("template")) continue;
        const auto prefix = prefixes.find(o["template"]);
        // A template outside the table is allowed; its id then only has to be unique.
        if (prefix != prefixes.end()) {
          EXPECT_EQ(id.rfind(prefix->second, 0), 0u) << where << id;
        }
      }
      EXPECT_TRUE(ids.count("level_info") && ids.count("finale")) << where;
    }
}

// Harder levels: a narrower, faster lane and a larger crowd.
TEST(GenPlan, DifficultyNarrowsAndSpeedsTheLaneAndGrowsTheCrowd) {
  // Holds the plan one difficulty below and moves up with the loop, so each step is compared with
  // its neighbour and not with difficulty 1.
  LevelPlan easier = Orvo::App::PlanLevel({.seed = 3, .difficulty = 1}, 0);
  for (int d = 2; d <= 5; ++d) {
    const LevelPlan plan = Orvo::App::PlanLevel({.seed = 3, .difficulty = d}, 0);
    EXPECT_LT(plan.groundWidth, easier.groundWidth) << d;
    EXPECT_GT(plan.masterSpeed, easier.masterSpeed) << d;
    EXPECT_GT(plan.chaserCount, easier.chaserCount) << d;
    // For whole numbers this means at least as many: after a plan of 12 elements, 12 passes and 11
    // does not.
    EXPECT_GT(plan.elements.size(), easier.elements.size() - 1) << d << ": never fewer beats";
    easier = plan;
  }
}

struct GenRow {
  uint32_t seed;
  int difficulty;
  // When empty, the choice of finale is left to the generator and the check against it is skipped.
  std::optional<GenFinale> finale;
  const char* why;
};

TEST(Gen, ATableOfSeedsAndDifficultiesYieldsProvenLevelsOfBothFinales) {
  const GenRow rows[] = {
      {2, 1, GenFinale::Climb, "the easiest lane, climbed"},
      {5, 5, GenFinale::Stairs, "the hardest lane, on the stairs"},
      {11, 4, GenFinale::Climb, "two end triggers before the last door"},
  };
  for (const GenRow& row : rows) {
    const GenSettings settings{
        .seed = row.seed, .difficulty = row.difficulty, .finale = row.finale};
    const Told t = Generate(ORVO_ASSET_DIR, settings);
    // Stops here on failure, because the attempt number is used below to rebuild the plan.
    ASSERT_EQ(t.result.exitCode, 0) << row.why << "\n" << t.lines;
    // The file is the plan of the attempt that was proven, as written.
    const LevelPlan plan = Orvo::App::PlanLevel(settings, t.result.attempts - 1);
    // A level proven at attempt 3 is rebuilt with attempt index 2.
    EXPECT_EQ(t.result.text, Orvo::App::WriteLevelScene(plan)) << row.why;
    if (row.finale) {
      EXPECT_EQ(plan.finale, *row.finale) << row.why;
    }
    const std::string finale = std::string(Orvo::App::FinaleName(plan.finale));
    // Both players' lines must carry this same prefix, so a win in one attempt and a greedy
    // failure in another do not pass. The colon keeps attempt 1 from matching attempt 10.
    const std::string proven = "attempt " + std::to_string(t.result.attempts) + ": ";
    EXPECT_NE(t.lines.find(proven + "autopilot: win at"), std::string::npos) << t.lines;
    EXPECT_NE(t.lines.find(proven + "greedy: fail at"), std::string::npos) << t.lines;
    EXPECT_NE(t.lines.find("chasers at the " + finale + " finale"), std::string::npos) << t.lines;
  }
}

// The command itself: the same seed writes the same bytes, and an --out that can not be
// written is refused before any work.
TEST(Gen, TheSameSeedWritesTheSameFileAndABadOutIsAUsageError) {
  const fs::path root = FreshFolder("command");
  Orvo::App::Options o;
  o.command = Orvo::App::Options::Command::Gen;
  o.assets = ORVO_ASSET_DIR;
  o.seed = 7;
  testing::internal::CaptureStdout();
  o.out = (root / "a.json").string();
  const int first = Orvo::App::RunGen(o);
  // Only the output path differs between the two runs.
  o.out = (root / "b.json").string();
  const int second = Orvo::App::RunGen(o);
  const std::string told = testing::internal::GetCapturedStdout();
  // Both must have succeeded before the files are compared, since two missing files would read as
  // equal.
  ASSERT_EQ(first, 0) << told;
  ASSERT_EQ(second, 0) << told;
  EXPECT_EQ(ReadAll(root / "a.json"), ReadAll(root / "b.json"));
  EXPECT_NE(told.find("proven: wrote " + (root / "a.json").string()), std::string::npos) << told;
  EXPECT_FALSE(fs::exists(root / "a.json.part")) << "nothing left beside the level";

  const std::pair<fs::path, const char*> bad[] = {
      {root / "no_folder" / "l.json", "no folder"},  // nowhere to write
      {root, "is not a regular file"},               // a folder in the file's place
  };
  for (const auto& [out, mustSay] : bad) {
    // The other options stay as they were in the two good runs, so only the path can be the reason
    // for the refusal.
    o.out = out.string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Orvo::App::RunGen(o), Orvo::App::kUsageError) << out;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(mustSay), std::string::npos) << err;
  }
  fs::remove_all(root);
}

TEST(Gen, AMissingTemplateIsOneClearError) {
  const fs::path root = FreshFolder("missing");
  fs::copy(ORVO_ASSET_DIR, root / "assets", fs::copy_options::recursive);
  // The plans of seed 7 hold hammers, as the first plan test checks, so the removed template is
  // one that the level needs.
  fs::remove(root / "assets" / "resources" / "elements" / "hammer.json");
  testing::internal::CaptureStderr();
  const Told t = Generate((root / "assets").string(), {.seed = 7});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(t.result.exitCode, 1);
  EXPECT_TRUE(t.result.text.empty());
  EXPECT_TRUE(t.lines.empty()) << "no plan is played: " << t.lines;
  // One newline means one line of error, not one for each hammer placed.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("no 'elements/hammer' in the level data"), std::string::npos) << err;
  EXPECT_NE(err.find("resources/elements/hammer.json"), std::string::npos) << err;
  fs::remove_all(root);
}

// A wall of dead lines across the lane after the first door: the master dies in every
// attempt, and nothing is proven.
TEST(Gen, ALevelThatCanNotBeProvenIsRefused) {
  const auto wall = [](LevelPlan& plan) {
    // Copied out before the insertions below, which may move the vector's elements.
    const float z = plan.elements.front().z + 10.0f;
    for (const float x : {-4.0f, 0.0f, 4.0f})
      plan.elements.insert(plan.elements.begin() + 1,
                           PlanElement{.kind = Kind::DeadLine, .x = x, .z = z});
  };
  testing::internal::CaptureStderr();
  const Told t = Generate(ORVO_ASSET_DIR, {.seed = 7}, wall);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(t.result.exitCode, 1);
  EXPECT_TRUE(t.result.text.empty());
  // All attempts were used up before the generator gave up.
  EXPECT_EQ(t.result.attempts, Orvo::App::kGenAttempts);
  for (int a = 1; a <= Orvo::App::kGenAttempts; ++a)
    EXPECT_NE(
        t.lines.find("attempt " + std::to_string(a) + ": refused: the autopilot does not win"),
        std::string::npos)
        << t.lines;
  EXPECT_NE(err.find("nothing written"), std::string::npos) << err;
}

}  // namespace
