/*
 * Checks scripted touch input from JSON text to finger events. InputScript::Parse and Load turn
 * text or a file into a list of timed events, or give one error message. Touch::PlayScriptFile
 * plays such a list while the world runs frames, and the finger events report when each step
 * arrives. The timing rows cover playback, the bad-file rows cover the exact error texts, and the
 * last tests cover files and default values.
 */
#include "engine/input_script.h"

#include "engine/touch.h"
#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <ostream>
#include <string>

namespace {

using namespace Engine;
using EngineTest::EngineFixture;
using EngineTest::FixtureDir;

std::string SwipeFile() { return FixtureDir() + "/engine/input_swipe.json"; }

// ---- timing ----

struct TimingCase {
  const char* why;
  float frameTime;   // s
  int framesBefore;  // frames run before the script starts playing
  // Values of the world's FrameCount, so they include the frames run before the script started.
  int64_t downFrame, moveFrame, upFrame;
};
// Failures name the row by its reason.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.why; }

// EngineFixture is already a gtest Test, so just the parameter interface is added. TestWithParam
// would bring in a second Test base.
class InputScriptTiming : public EngineFixture, public ::testing::WithParamInterface<TimingCase> {};

// input_swipe.json: down at 0.5 s (540, 900), move to x 600 at 0.6 s, up at 1.0 s.
TEST_P(InputScriptTiming, EventsFallDueOnTheFirstFrameAtOrPastTheirTime) {
  const TimingCase& c = GetParam();
  for (int i = 0; i < c.framesBefore; ++i) world().RunFrame(c.frameTime);
  std::string error;
  ASSERT_TRUE(world().Touch().PlayScriptFile(SwipeFile(), error)) << error;
  // No frame has the number -1, so an event that never arrives fails its comparison below.
  int64_t down = -1, move = -1, up = -1;
  Touch::OnFingerDown().AddListener([&](const Finger& f) {
    down = world().FrameCount();
    EXPECT_EQ(f.screenPosition, Vec2(540, 900));
  });
  Touch::OnFingerUpdate().AddListener([&](const Finger& f) {
    // Keeps the first frame at which the finger is at x 600. Later updates at the same place do
    // not overwrite it.
    if (f.screenPosition == Vec2(600, 900) && move < 0) move = world().FrameCount();
  });
  Touch::OnFingerUp().AddListener([&](const Finger& f) {
    up = world().FrameCount();
    EXPECT_EQ(f.screenPosition, Vec2(600, 900)) << "lifted where the move left it";
  });
  // The limit turns a script that never ends into a failure on the next line instead of a hang.
  // The longest row needs 60 frames from the start of play.
  for (int i = 0; i < 100 && world().Touch().IsPlayingScript(); ++i) world().RunFrame(c.frameTime);
  EXPECT_FALSE(world().Touch().IsPlayingScript());
  EXPECT_EQ(down, c.downFrame) << c.why;
  EXPECT_EQ(move, c.moveFrame) << c.why;
  EXPECT_EQ(up, c.upFrame) << c.why;
}

// An event arrives at its time divided by the frame time, rounded up. At 0.25 s, 0.6 s waits for
// frame 3 at 0.75 s. At 0.3 s, frame 2 stands at 0.6 s and takes both down and move, and up waits
// for frame 4 at 1.2 s. The last row adds its 10 earlier frames to 30, 36 and 60.
INSTANTIATE_TEST_SUITE_P(
    InputScript, InputScriptTiming,
    ::testing::Values(
        TimingCase{"60 fps: 0.5 s is reached at frame 30 (0.483 s at frame 29 is too early)",
                   1.0f / 60, 0, 30, 36, 60},
        TimingCase{"quarter-second frames land exactly on 0.5 and 1.0; 0.6 waits for 0.75", 0.25f,
                   0, 2, 3, 4},
        TimingCase{"down and move both due in one phase: applied in order before the update", 0.3f,
                   0, 2, 2, 4},
        TimingCase{"times count from when the script starts playing, not from game start",
                   1.0f / 60, 10, 40, 46, 70}));

// ---- bad files ----

struct BadCase {
  const char* why;
  // The whole script as JSON text, passed to Parse without a file on disk.
  const char* text;
  const char* error;  // what follows "<file>: "
};
// Failures name the row by its reason.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.why; }

// Parsing needs no running engine, so these rows do without the world.
class InputScriptBadFile : public ::testing::TestWithParam<BadCase> {};

TEST_P(InputScriptBadFile, GivesOneErrorNamingTheFileTheEventAndTheProblem) {
  const BadCase& c = GetParam();
  Engine::LogCapture log;
  std::string error;
  EXPECT_FALSE(InputScript::Parse(c.text, "input_bad.json", error).has_value()) << c.why;
  // The whole message is compared, so a change of wording in the parser needs the same change in
  // the rows below.
  EXPECT_EQ(error, std::string("input_bad.json: ") + c.error) << c.why;
  EXPECT_TRUE(log.Entries().empty()) << "the caller decides what to do with the error";
}

// A valid first event that leaves finger 0 down, for rows whose fault comes later. It is a macro
// because the rows join it to their text as adjacent string literals, which a variable would not
// allow.
#define DOWN R"({"time": 0, "action": "down", "x": 1, "y": 1})"
// Puts 5000 nested arrays where the finger number belongs, well past the limit of 1024 levels. The
// row keeps just the pointer from c_str(), so the string must live as long as the tests do.
const std::string kDeepFinger = R"({"events": [{"time": 0, "action": "up", "finger": )" +
                                std::string(5000, '[') + std::string(5000, ']') + "}]}";
// Event indices in the messages count from 0, so a fault after one DOWN is reported at events[1].
// The two range rows differ in type: 1e400 is too large even for a double, while 1e39 fits a
// double but not a float, so it is read as a number and refused as a coordinate.
INSTANTIATE_TEST_SUITE_P(
    InputScript, InputScriptBadFile,
    ::testing::Values(
        BadCase{"no events list", R"({"event": []})",
                "expected an object with an \"events\" array"},
        BadCase{"events is not a list", R"({"events": {}})",
                "expected an object with an \"events\" array"},
        BadCase{"a stray field beside the events", R"({"events": [], "speed": 2})",
                "unknown field 'speed' (a script holds \"events\")"},
        BadCase{"an event that is not an object", R"({"events": [1]})",
                "events[0]: expected an object"},
        BadCase{"time is required", R"({"events": [{"action": "down", "x": 1, "y": 1}]})",
                "events[0]: missing 'time'"},
        BadCase{"time given as text", R"({"events": [{"time": "0.5", "action": "up"}]})",
                "events[0]: 'time' must be a number of seconds"},
        BadCase{"negative time",
                R"({"events": [{"time": -0.1, "action": "down", "x": 1, "y": 1}]})",
                "events[0]: 'time' must be >= 0, not -0.1"},
        BadCase{"time going backwards, reported at the later event",
                R"({"events": [{"time": 0.6, "action": "down", "x": 1, "y": 1},
                               {"time": 0.4, "action": "up"}]})",
                "events[1]: time goes backwards: 0.4 after 0.6"},
        BadCase{"an unknown action", R"({"events": [{"time": 0, "action": "tap"}]})",
                "events[0]: unknown action 'tap' (expected down, move or up)"},
        BadCase{"action is required", R"({"events": [{"time": 0}]})",
                "events[0]: missing 'action'"},
        BadCase{"a negative coordinate",
                R"({"events": [{"time": 0, "action": "down", "x": -5, "y": 1}]})",
                "events[0]: 'x' must be >= 0, not -5"},
        BadCase{"a coordinate given as text",
                R"({"events": [{"time": 0, "action": "down", "x": 1, "y": "top"}]})",
                "events[0]: 'y' must be a number"},
        BadCase{"a down without y", R"({"events": [{"time": 0, "action": "down", "x": 1}]})",
                "events[0]: a down needs both 'x' and 'y'"},
        BadCase{"a move without any coordinate",
                R"({"events": [)" DOWN R"(, {"time": 1, "action": "move"}]})",
                "events[1]: a move needs 'x' or 'y'"},
        BadCase{"a fractional finger",
                R"({"events": [{"time": 0, "finger": 1.5, "action": "up"}]})",
                "events[0]: 'finger' must be a whole number >= 0, not 1.5"},
        BadCase{"a negative finger", R"({"events": [{"time": 0, "finger": -1, "action": "up"}]})",
                "events[0]: 'finger' must be a whole number >= 0, not -1"},
        BadCase{"a misspelt field",
                R"({"events": [{"time": 0, "action": "down", "x": 1, "y": 1, "z": 0}]})",
                "events[0]: unknown field 'z'"},
        BadCase{"a move before its finger went down",
                R"({"events": [{"time": 0, "action": "move", "x": 1}]})",
                "events[0]: finger 0 moves while it is not down"},
        BadCase{"a second down of the same finger", R"({"events": [)" DOWN "," DOWN R"(]})",
                "events[1]: finger 0 goes down while it is already down"},
        BadCase{"an up of another finger than went down",
                R"({"events": [)" DOWN R"(, {"time": 1, "finger": 1, "action": "up"}]})",
                "events[1]: finger 1 goes up while it is not down"},
        // Faults of the JSON itself, found while reading it: nothing may throw past the parser.
        BadCase{"a time beyond double range", R"({"events": [{"time": 1e400, "action": "up"}]})",
                "field 'events[0].time': number 1e400 is out of range"},
        BadCase{"a coordinate beyond float range",
                R"({"events": [{"time": 0, "action": "down", "x": 1e39, "y": 1}]})",
                "events[0]: 'x' is out of range"},
        BadCase{"the same key twice: the second used to win",
                R"({"events": [{"time": 0, "action": "down", "x": 1, "y": 1, "x": 2}]})",
                "field 'events[0].x': key 'x' is given twice"},
        BadCase{"a value nested past the limit (a message showing it would recurse as deep)",
                kDeepFinger.c_str(), "nested deeper than 1024 levels"}));
#undef DOWN

TEST(InputScript, FilesThatCanNotBeReadNameTheFile) {
  std::string error;
  const std::string missing = FixtureDir() + "/engine/input_missing.json";
  EXPECT_FALSE(InputScript::Load(missing, error));
  EXPECT_EQ(error, missing + ": can not open the file");

  const std::string malformed = FixtureDir() + "/engine/input_malformed.json";
  // The same error string is used again, so the check below also shows that the new message
  // replaces the old one.
  EXPECT_FALSE(InputScript::Load(malformed, error));
  // Just the beginning is compared. The rest is the JSON reader's own description of the fault.
  EXPECT_THAT(error, ::testing::StartsWith(malformed + ": malformed JSON: "));
}

TEST(InputScript, ReadsDefaultsAndKeepsLeftOutCoordinatesOpen) {
  std::string error;
  const auto script = InputScript::Load(SwipeFile(), error);
  ASSERT_TRUE(script) << error;
  const auto& e = script->Events();
  // Stops here if an event is missing, since the checks below index up to e[2].
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[1].finger, 0) << "finger defaults to 0";
  EXPECT_EQ(e[1].x, 600.0f);
  EXPECT_FALSE(e[1].y.has_value()) << "a move without y keeps the finger's own";
  EXPECT_FALSE(e[2].x.has_value());
}

// Playback goes through the world's touch system, so unlike the parsing tests this one needs the
// engine.
class InputScriptPlay : public EngineFixture {};

TEST_F(InputScriptPlay, ABadFileLeavesTheTouchSystemIdle) {
  std::string error;
  EXPECT_FALSE(
      world().Touch().PlayScriptFile(FixtureDir() + "/engine/input_malformed.json", error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(world().Touch().IsPlayingScript());
}

}  // namespace
