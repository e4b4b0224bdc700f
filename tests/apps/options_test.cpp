/*
 * Checks the command line parser, the headless run and the level data check by their return values
 * and messages. The Options tests pass word lists to ParseOptions and look at either the error
 * text or the parsed fields. The RunHeadless tests fill an Options by hand, so they reach the
 * run's own checks without going through the parser. A bad script or output path must end in
 * kUsageError, while bad level data ends in 1. Runs share process-wide state, which two of the
 * tables reset after each row.
 */
#include "apps/orvo/check.h"
#include "apps/orvo/options.h"
#include "apps/orvo/run.h"
#include "core/singleton/singleton_statics.h"
#include "engine/log.h"
#include "game/game_components.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace {

using Orvo::App::Options;
using Orvo::App::ParseOptions;

// One command line that must be refused, also used by the sound options test at the end.
struct BadLine {
  // The words after the program's name, starting with the command.
  std::vector<std::string> args;
  // A piece of the expected error, not the whole of it. It also labels the row when a line is
  // wrongly accepted.
  const char* mustSay;
};

// Keep a new row good apart from its one mistake, so that the message can only come from the rule
// it is meant for. That is why shot rows about other options still carry --at and --out, and gen
// rows --seed and --out.
TEST(Options, BadCommandLinesAreRefusedWithTheReason) {
  // Several rows sit just beyond a limit that the good lines below touch: a side of 8193 is
  // refused and 8192 accepted. The seed 99999999999 does not fit in 32 bits, whose largest value,
  // 4294967295, is accepted. The forms ' 5', '0x10' and 'nan' are ones that the C library's own
  // number reading takes, so the parser has to be stricter than that.
  const BadLine rows[] = {
      {{}, "no command given"},
      {{"fly"}, "unknown command 'fly'"},
      {{"run", "--speed", "3"}, "unknown option '--speed'"},
      {{"run", "--level"}, "--level needs a value"},
      {{"run", "--level", "0"}, "--level needs a level number from 1"},  // levels count from 1
      {{"run", "--level", "-1"}, "--level needs a level number"},
      {{"run", "--level", "2x"}, "--level needs a level number"},
      {{"run", "--seconds", "0"}, "--seconds needs a number of seconds above 0"},
      {{"run", "--seconds", "nan"}, "--seconds needs a number"},
      {{"run", "--seconds", " 5"}, "--seconds needs a number"},  // only the number, as for --level
      {{"run", "--seconds", "5 "}, "--seconds needs a number"},
      {{"run", "--seconds", "0x10"}, "--seconds needs a number"},
      {{"run", "--seconds", "1e-50"}, "--seconds needs a number"},  // underflows to nothing
      {{"run", "--scene", "../x"}, "--scene needs a scene name"},   // would read outside scenes/
      {{"run", "--scene", "a/b"}, "--scene needs a scene name"},
      {{"run", "--seed", "99999999999"}, "--seed needs a whole number"},
      {{"run", "--scene", ""}, "needs a non-empty value"},
      {{"run", "--level", "1", "--scene", "demo"}, "either --level or --scene"},
      {{"check", "--autopilot"}, "belong to 'run'"},
      {{"check", "--json"}, "belong to 'run'"},
      {{"run", "--autopilot", "--input", "in.json"}, "either --input or --autopilot"},
      {{"check", "--all"}, "belong to 'run'"},
      {{"run", "--all", "--scene", "demo"},
       "--all plays the catalogue's levels, not a scene"},  // no next level
      {{"run", "--all", "--level", "7"},
       "give --level from 1 to 6, not 7"},                         // past the last: nothing to play
      {{"play", "--size", "540"}, "--size needs WIDTHxHEIGHT"},    // no height
      {{"play", "--size", "0x960"}, "--size needs WIDTHxHEIGHT"},  // a side of no pixels
      {{"play", "--size", "-540x960"}, "--size needs WIDTHxHEIGHT"},
      {{"play", "--size", "540x960x2"}, "--size needs WIDTHxHEIGHT"},  // only two sides
      {{"play", "--size", "540x"}, "--size needs WIDTHxHEIGHT"},
      {{"shot", "--at", "1", "--out", "a.png", "--size", "8193x960"},
       "from 1 to 8192"},  // larger than a GL surface may be
      {{"shot", "--at", "-1", "--out", "a.png"},
       "--at needs a number of seconds from 0"},  // before the level began
      {{"shot", "--at", "inf", "--out", "a.png"},
       "--at needs a number of seconds"},                       // would never be reached
      {{"shot", "--out", "a.png"}, "shot needs --at SECONDS"},  // no moment: no picture to take
      {{"shot", "--at", "3"}, "shot needs --out FILE.png"},
      {{"shot", "--at", "3", "--out", "a.jpg"},
       "--out needs a file name ending in .png"},  // the picture is PNG
      {{"shot", "--at", "3", "--out", ".png"},
       "--out needs a file name ending in .png"},  // only the ending
      {{"play", "--screenshot", "last"}, "--screenshot needs a file name ending in .png"},
      {{"play", "--quit-after", "0"},
       "--quit-after needs a number of seconds above 0"},  // quits before any frame
      {{"play", "--autopilot", "--input", "in.json"},
       "either --input or --autopilot"},  // both would steer the window's one finger
      {{"play", "--scene", "demo"},
       "--scene belongs to 'run', not to 'play'"},  // play goes on through the HUD's levels
      {{"play", "--seconds", "5"},
       "--seconds belongs to 'run', not to 'play'"},  // play's bound is --quit-after
      {{"play", "--at", "2"}, "--at belongs to 'shot', not to 'play'"},
      {{"shot", "--at", "1", "--out", "a.png", "--quit-after", "2"},
       "--quit-after belongs to 'play'"},
      {{"shot", "--at", "1", "--out", "a.png", "--json"}, "--json belongs to 'run', not to 'shot'"},
      {{"run", "--size", "540x960"},
       "--size belongs to 'play' and 'shot', not to 'run'"},  // headless draws nothing
      {{"check", "--out", "a.png"}, "--out belongs to 'shot' and 'gen', not to 'check'"},
      {{"run", "--greedy", "--autopilot"}, "one of --input, --autopilot and --greedy"},
      {{"run", "--greedy", "--input", "in.json"}, "one of --input, --autopilot and --greedy"},
      {{"shot", "--at", "1", "--out", "a.png", "--greedy"},
       "--greedy belongs to 'run'"},  // the picture's finger plays to win or from a script
      {{"run", "--scene-file", ""}, "needs a non-empty value"},
      {{"run", "--scene-file", "a.json", "--level", "2"}, "--scene-file plays that file alone"},
      {{"run", "--scene-file", "a.json", "--scene", "demo"}, "--scene-file plays that file alone"},
      {{"run", "--scene-file", "a.json", "--all"},
       "--scene-file plays that file alone"},  // a file has no next level
      {{"play", "--scene-file", "a.json"}, "--scene-file belongs to 'run'"},
      {{"gen", "--out", "l.json"}, "gen needs --seed S"},  // the seed is the level's identity
      {{"gen", "--seed", "7"}, "gen needs --out FILE.json"},
      {{"gen", "--seed", "7", "--out", "l.png"}, "--out needs a file name ending in .json"},
      {{"gen", "--seed", "7", "--out", ".json"},
       "--out needs a file name ending in .json"},  // only the ending
      {{"gen", "--seed", "-1", "--out", "l.json"}, "--seed needs a whole number"},
      {{"gen", "--seed", "7", "--out", "l.json", "--difficulty", "0"},
       "--difficulty needs a whole number from 1 to 5"},  // below the easiest
      {{"gen", "--seed", "7", "--out", "l.json", "--difficulty", "6"},
       "--difficulty needs a whole number from 1 to 5"},  // above the hardest
      {{"gen", "--seed", "7", "--out", "l.json", "--difficulty", "2.5"},
       "--difficulty needs a whole number"},
      {{"gen", "--seed", "7", "--out", "l.json", "--finale", "pyramids"},
       "--finale needs climb or stairs"},
      {{"gen", "--seed", "7", "--out", "l.json", "--level", "2"},
       "--level belongs to 'run', 'play' and 'shot', not to 'gen'"},
      {{"gen", "--seed", "7", "--out", "l.json", "--autopilot"},
       "--autopilot belongs to 'run', 'play' and 'shot', not to 'gen'"},  // gen plays both players
      {{"run", "--difficulty", "2"}, "--difficulty belongs to 'gen', not to 'run'"},
      {{"run", "--finale", "climb"}, "--finale belongs to 'gen', not to 'run'"},
      {{"shot", "--at", "1", "--out", "a.png", "--autopilot", "--input", "in.json"},
       "either --input or --autopilot"},
  };
  for (const BadLine& row : rows) {
    // Fresh for each row, so a message left by the row before can not satisfy the check.
    std::string error;
    // An EXPECT and not an ASSERT, so one bad row does not hide the rows after it.
    EXPECT_FALSE(ParseOptions(row.args, error)) << row.mustSay;
    EXPECT_NE(error.find(row.mustSay), std::string::npos) << error;
  }
}

// Sets many options in one line, each to a value that can be told from its neighbours, so a value
// stored in the wrong field shows up.
TEST(Options, AGoodRunLineKeepsEveryValue) {
  std::string error;
  const auto o = ParseOptions({"run", "--level", "3", "--seconds", "12.5", "--autopilot", "--seed",
                               "42", "--assets", "data", "--json", "--all"},
                              error);
  // The result is empty when the line is refused, so the test has to stop here before reading
  // through it.
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->command, Options::Command::Run);
  EXPECT_EQ(o->level, 3);
  EXPECT_FLOAT_EQ(o->seconds, 12.5f);
  EXPECT_TRUE(o->autopilot);
  EXPECT_EQ(o->seed, 42u);
  EXPECT_EQ(o->assets, "data");
  EXPECT_TRUE(o->json);
  EXPECT_TRUE(o->all);
}

TEST(Options, GoodPlayAndShotLinesKeepEveryValue) {
  std::string error;
  const auto play =
      ParseOptions({"play", "--level", "2", "--input", "in.json", "--quit-after", "4.5",
                    "--screenshot", "out/last.PNG", "--size", "720x1280", "--assets", "data"},
                   error);
  ASSERT_TRUE(play) << error;
  EXPECT_EQ(play->command, Options::Command::Play);
  EXPECT_EQ(play->level, 2);
  EXPECT_EQ(play->input, "in.json");
  EXPECT_DOUBLE_EQ(play->quitAfter, 4.5);
  // The capital ending is accepted, so the check on .png ignores case, and the name is kept as it
  // was typed.
  EXPECT_EQ(play->screenshot, "out/last.PNG");
  // The size is given as width, then height: 720x1280 is a portrait window.
  EXPECT_EQ(play->width, 720);
  EXPECT_EQ(play->height, 1280);
  EXPECT_EQ(play->assets, "data");

  // A bare play: the portrait window until the player quits; --quit-after needs no script.
  const auto bare = ParseOptions({"play"}, error);
  ASSERT_TRUE(bare) << error;
  EXPECT_EQ(bare->width, 540);
  EXPECT_EQ(bare->height, 960);
  // Zero stands for no time limit. It can not be mistaken for a value from the user, because
  // --quit-after 0 is refused in the table above.
  EXPECT_EQ(bare->quitAfter, 0.0);
  EXPECT_TRUE(bare->screenshot.empty());
  EXPECT_FALSE(bare->autopilot);
  // The autopilot steers the window instead of the mouse, as a demo.
  const auto piloted = ParseOptions({"play", "--autopilot", "--quit-after", "5"}, error);
  ASSERT_TRUE(piloted) << error;
  EXPECT_TRUE(piloted->autopilot);
  const auto timed = ParseOptions({"play", "--quit-after", "3"}, error);
  ASSERT_TRUE(timed) << error;
  EXPECT_DOUBLE_EQ(timed->quitAfter, 3.0);

  // The size takes both ends of the allowed range at once, 1 and 8192. Unlike --quit-after and
  // --seconds, --at accepts 0.
  const auto shot = ParseOptions({"shot", "--level", "3", "--at", "0", "--out", "a.png",
                                  "--autopilot", "--size", "1x8192", "--seed", "7"},
                                 error);
  ASSERT_TRUE(shot) << error;
  EXPECT_EQ(shot->command, Options::Command::Shot);
  EXPECT_EQ(shot->level, 3);
  EXPECT_EQ(shot->shotAt, 0.0);  // the level's first frame is a moment too
  EXPECT_EQ(shot->out, "a.png");
  EXPECT_TRUE(shot->autopilot);
  EXPECT_EQ(shot->width, 1);
  EXPECT_EQ(shot->height, 8192);
  EXPECT_EQ(shot->seed, 7u);
}

// The seed is the largest that 32 bits hold, 4294967295, and the difficulty the highest allowed,
// so a limit set one too low would show here.
TEST(Options, GoodGenAndRunLinesKeepTheLevelsValues) {
  std::string error;
  const auto gen = ParseOptions({"gen", "--seed", "4294967295", "--difficulty", "5", "--finale",
                                 "stairs", "--out", "out/L.JSON", "--assets", "data"},
                                error);
  ASSERT_TRUE(gen) << error;
  EXPECT_EQ(gen->command, Options::Command::Gen);
  EXPECT_EQ(gen->seed, 4294967295u);
  EXPECT_EQ(gen->difficulty, 5);
  EXPECT_EQ(gen->finale, "stairs");
  // As with .PNG, the ending is matched without regard to case and the path keeps its capitals.
  EXPECT_EQ(gen->out, "out/L.JSON");
  EXPECT_EQ(gen->assets, "data");
  // Seed 0 counts as given. The parser must tell it from a missing --seed, which is refused, so it
  // can not use 0 as the mark for none.
  const auto bare = ParseOptions({"gen", "--seed", "0", "--out", "l.json"}, error);
  ASSERT_TRUE(bare) << error;
  EXPECT_EQ(bare->difficulty, 3) << "the middle difficulty";
  // The finale is kept as the word from the command line, and an empty word means that none was
  // asked for.
  EXPECT_TRUE(bare->finale.empty()) << "the seed chooses";

  const auto run = ParseOptions({"run", "--scene-file", "/tmp/l.json", "--greedy"}, error);
  ASSERT_TRUE(run) << error;
  EXPECT_EQ(run->sceneFile, "/tmp/l.json");
  EXPECT_TRUE(run->greedy);
  // The two players are separate flags, and asking for one must not switch the other on.
  EXPECT_FALSE(run->autopilot);
}

// Covers two cases with the same exit code: a script that is well-formed JSON but is refused for
// what it holds, and a path where there is no file.
TEST(RunHeadless, ABadInputScriptIsAUsageError) {
  const auto file = std::filesystem::temp_directory_path() / "orvo_bad_input.json";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the run reads the file.
  std::ofstream(file) << R"({"events": [{"time": 1, "action": "tap"}]})";
  Options o;
  o.command = Options::Command::Run;
  o.assets = ORVO_ASSET_DIR;
  o.input = file.string();
  EXPECT_EQ(Orvo::App::RunHeadless(o), Orvo::App::kUsageError);
  // The name must be one that nothing creates, since this half of the test relies on the file
  // being absent.
  o.input = (std::filesystem::temp_directory_path() / "orvo_no_such_input.json").string();
  EXPECT_EQ(Orvo::App::RunHeadless(o), Orvo::App::kUsageError);
  std::filesystem::remove(file);
}

// Files that are not files: read, /dev/zero never ends and a FIFO never starts.
TEST(RunHeadless, AnInputThatIsNotARegularFileIsAUsageErrorSayingSo) {
  // The test seed in the name keeps runs with different seeds from sharing one FIFO.
  const auto fifo = std::filesystem::temp_directory_path() /
                    (std::string("orvo_input_fifo_") +
                     std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // mkfifo fails if the name already exists, as it would after a run that was cut short.
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Row {
    const char* why;
    std::string input;
  };
  // The kind of file has to be found out before the file is opened for reading: opening a FIFO
  // blocks until somebody opens it for writing. If that order were lost, this test would hang
  // rather than fail.
  const Row rows[] = {
      {"a device that never ends", "/dev/zero"},
      {"a FIFO nobody writes to", fifo.string()},
      {"a folder", std::filesystem::temp_directory_path().string()},
  };
  for (const Row& row : rows) {
    // Adds the row's reason to any failure below, as the checks themselves do not name the row.
    SCOPED_TRACE(row.why);
    Options o;
    o.command = Options::Command::Run;
    o.assets = ORVO_ASSET_DIR;
    o.input = row.input;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Orvo::App::RunHeadless(o), Orvo::App::kUsageError);
    const std::string err = testing::internal::GetCapturedStderr();
    // The message must give the path as it was passed in, followed by the reason, so a different
    // error about the same file does not pass.
    EXPECT_NE(err.find("orvo run: bad input script: " + row.input + ": not a regular file"),
              std::string::npos)
        << err;
  }
  std::filesystem::remove(fifo);
}

// Without a good catalogue every part of the game that looks a level up would report it again.
TEST(RunHeadless, ALevelWithoutAGoodCatalogueIsOneErrorNamingTheFile) {
  // Each row is one state of the catalogue file, with the text that the single error must contain.
  struct Row {
    const char* why;
    const char* catalogue;  // nullptr: no file
    const char* mustSay;
  };
  const Row rows[] = {
      {"no catalogue file", nullptr, "resources/settings/level_settings.json' is missing"},
      {"a catalogue that does not parse", "{\"type\": \"LevelSettings\",",
       "level_settings.json: malformed JSON"},
      {"a catalogue of another type", R"({"type": "AnimatorController"})",
       "is not a LevelSettings"},
  };
  const auto root = std::filesystem::temp_directory_path() / "orvo_no_catalogue";
  for (const Row& row : rows) {
    // Wiped for each row, so the catalogue written for one row is not found by the next.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "resources" / "settings");
    // The project file is a good one, which leaves the catalogue as the only thing wrong with this
    // folder.
    std::filesystem::copy_file(std::filesystem::path(ORVO_ASSET_DIR) / "project.json",
                               root / "project.json");
    // A null catalogue leaves the settings folder in place but empty, which is the missing file
    // case.
    if (row.catalogue)
      std::ofstream(root / "resources" / "settings" / "level_settings.json") << row.catalogue;
    // Made inside the loop so that the count of errors starts from nothing for each row.
    Engine::LogCapture log;
    Options o;
    o.command = Options::Command::Run;
    o.assets = root.string();
    // Playing by number makes the run look the level up in the catalogue. A scene given by name
    // would not test the same path.
    o.level = 2;
    // The exit code is 1 and not kUsageError, because the command line is fine and the data is
    // what is wrong.
    EXPECT_EQ(Orvo::App::RunHeadless(o), 1) << row.why;
    // Exactly one: neither silence nor the same fault told again by later lookups.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1) << row.why;
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, row.mustSay)) << row.why;
    // Only the missing file row asks for the whole path, so that the user can see where the file
    // was expected.
    if (!row.catalogue) {
      EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                               root.string() + "/resources/settings/level_settings.json"));
    }
    // The rows run in one process. This puts the shared state back, so the next row starts as a
    // fresh command would.
    Orvo::ResetProcessState();
  }
  std::filesystem::remove_all(root);
}

// The story is read from standard output. The three texts may come in any order as far as this
// test goes, but the last one shows that the scene reached its own end and was not merely cut off
// by the limit of 10 seconds.
TEST(RunHeadless, PlaysTheDemoSceneToItsEnd) {
  Options o;
  o.command = Options::Command::Run;
  o.assets = ORVO_ASSET_DIR;
  o.scene = "demo";
  // An upper limit on the run, so a demo that never ended would still stop.
  o.seconds = 10;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Orvo::App::RunHeadless(o), 0);
  const std::string story = testing::internal::GetCapturedStdout();
  EXPECT_NE(story.find("Gate 1 opens for Runner"), std::string::npos) << story;
  EXPECT_NE(story.find("Gate 2 has sunk"), std::string::npos) << story;
  EXPECT_NE(story.find("clock done; the demo ends"), std::string::npos) << story;
}

}  // namespace

namespace {

// Runs the check twice: over the shipped data, which must pass, and over a folder with one broken
// scene, which must fail with one fault.
TEST(CheckLevelData, ShippedDataIsGoodAndABadSceneIsReported) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(Orvo::App::CheckLevelData(ORVO_ASSET_DIR), 0);
  // Reading the captured text also ends the capture. That has to happen before the second
  // CaptureStdout, as GoogleTest allows only one at a time for each stream.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("all good"), std::string::npos);

  const auto root = std::filesystem::temp_directory_path() / "orvo_check_bad";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "scenes");
  // The scene is well-formed JSON, so the fault has to be found by looking up the component's type
  // and not by parsing. The stream closes at the end of the statement, before the check reads the
  // file.
  std::ofstream(root / "scenes" / "broken.json")
      << R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Orvo::App::CheckLevelData(root.string()), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  // Both streams are needed, because the fault itself goes to standard error and the count of
  // faults to standard output.
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("unknown component type 'Nope'"), std::string::npos) << err;
  EXPECT_NE(out.find("1 fault"), std::string::npos) << out;
  std::filesystem::remove_all(root);
}

}  // namespace

// Follows the same pattern as the tests above, for the three sound options: --audio-out is for run
// alone, --mute for play alone, and --no-music for both. It can use BadLine because the unnamed
// namespace is visible throughout this source file.
TEST(Options, SoundOptionsAreKeptWhereTheyBelongAndRefusedElsewhere) {
  const BadLine rows[] = {
      {{"run", "--audio-out"}, "--audio-out needs a value"},
      {{"run", "--audio-out", "run.mp3"},
       "--audio-out needs a file name ending in .wav"},    // the track is WAV
      {{"run", "--audio-out", ".wav"}, "ending in .wav"},  // only the ending
      {{"play", "--audio-out", "run.wav"},
       "--audio-out belongs to 'run', not to 'play'"},  // the window plays its sound aloud
      {{"shot", "--at", "1", "--out", "a.png", "--no-music"},
       "--no-music belongs to 'run' and 'play', not to 'shot'"},      // a picture has no sound
      {{"run", "--mute"}, "--mute belongs to 'play', not to 'run'"},  // a run is silent already
  };
  for (const BadLine& row : rows) {
    // A new string for each row, for the same reason as in the first table.
    std::string error;
    EXPECT_FALSE(ParseOptions(row.args, error)) << row.mustSay;
    EXPECT_NE(error.find(row.mustSay), std::string::npos) << error;
  }
  std::string error;
  const auto run = ParseOptions({"run", "--audio-out", "out/Run.WAV", "--no-music"}, error);
  ASSERT_TRUE(run) << error;
  // The .wav ending is matched without regard to case too, and the path is kept as typed.
  EXPECT_EQ(run->audioOut, "out/Run.WAV");
  EXPECT_TRUE(run->noMusic);
  // The two options may be given together, and each sets its own flag.
  const auto play = ParseOptions({"play", "--mute", "--no-music"}, error);
  ASSERT_TRUE(play) << error;
  EXPECT_TRUE(play->mute);
  EXPECT_TRUE(play->noMusic);
}

TEST(RunHeadless, AnAudioOutThatCanNotBeWrittenIsAUsageErrorBeforeTheRun) {
  const auto dir = std::filesystem::temp_directory_path() / "orvo_audio_out_dir.wav";
  // The folder's name ends in .wav, so a check of the name alone would let it through. Only a look
  // at what is there can refuse it.
  std::filesystem::create_directories(dir);
  struct Row {
    std::string file;
    const char* why;
  };
  // Two ways in which a path with a good ending can still not be written: its parent folder does
  // not exist, or a folder already stands in its place.
  const Row rows[] = {
      {(std::filesystem::temp_directory_path() / "orvo_no_such_dir" / "run.wav").string(),
       "a folder that is not there"},
      {dir.string(), "a folder named like a WAV"},
  };
  for (const Row& row : rows) {
    Options o;
    o.command = Options::Command::Run;
    o.assets = ORVO_ASSET_DIR;
    o.audioOut = row.file;
    testing::internal::CaptureStderr();
    // The same code as for a bad command line, since the path came from the user and the level
    // data is good.
    EXPECT_EQ(Orvo::App::RunHeadless(o), Orvo::App::kUsageError) << row.why;
    const std::string said = testing::internal::GetCapturedStderr();
    // The message must name both the option and the path, so the user knows which of the values
    // given to change.
    EXPECT_NE(said.find("bad --audio-out: can not write '" + row.file + "'"), std::string::npos)
        << said;
    // Puts the process-wide state back between rows, as in the catalogue test, so that the second
    // row does not depend on the first.
    Orvo::ResetProcessState();
  }
  std::filesystem::remove_all(dir);
}
