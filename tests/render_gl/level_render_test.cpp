#include "apps/orvo/autopilot.h"
#include "apps/orvo/run.h"
#include "apps/orvo/shot.h"
#include "apps/orvo/story.h"
#include "game/game_components.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"
#include "tests/render_gl/render_fixture.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace RenderTest {
namespace {

namespace fs = std::filesystem;

// A chaser's magenta, lit or in shade; the master's blue, the lane and the red lines are not.
bool IsChaser(Pixel p) { return p.r > 60 && p.b > 50 && p.g * 2 < p.r && p.g * 2 < p.b; }

class LevelRenderTest : public RenderFixture {
 protected:
  void StartLevel(int number) {
    ASSERT_TRUE(Orvo::App::StartAtLevel(world(), ORVO_ASSET_DIR, number));
  }
};

TEST_F(LevelRenderTest, TheCrowdCoversMorePixelsAfterAMultiplyingDoor) {
  StartLevel(1);
  world().RunSeconds(6.0f);  // the opening's ride ends behind the master and its crowd
  Draw();
  const int before = Count(IsChaser);
  EXPECT_GT(before, 200) << "the crowd of the opening is in sight";
  Orvo::CurrentLevelScene()->CountChasers(Orvo::CountOperator::Mul, 3);
  world().RunSeconds(1.0f);  // the new chasers take their places in the formation
  Draw();
  const int after = Count(IsChaser);
  EXPECT_GT(after, before * 3 / 2) << before << " pixels before, " << after << " after";
}

// The game steps the same whether or not each frame is drawn: the story, and where every
// visible thing stands, after ten seconds of the autopilot's play.
TEST_F(LevelRenderTest, DrawingEveryFrameChangesNothingInTheGame) {
  const auto play = [&](bool draw) {
    RestartScene();
    Orvo::App::StoryPrinter story(world(), false, nullptr);
    StartLevel(1);
    Orvo::App::Autopilot pilot(world());
    while (world().Now() < 10.0) {
      pilot.BeforeFrame();
      world().RunFrame();
      story.EndFrame();
      if (draw) Draw();
    }
    std::ostringstream digest;
    digest << story.Lines();
    for (const Engine::MeshRenderer* r : world().Render().MeshRenderers()) {
      const Engine::Vec3 p = r->GetTransform().Position();
      digest << r->GetSceneObject().Name() << " " << p.x << " " << p.y << " " << p.z << "\n";
    }
    return digest.str();
  };
  const std::string headless = play(false);
  EXPECT_THAT(headless, ::testing::HasSubstr("door"));  // far enough to have passed one
  EXPECT_EQ(play(true), headless);
}

// The PNG's size, from its header: 8 bytes of signature, then the IHDR chunk's width and height.
std::optional<std::pair<int, int>> PngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  if (header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return std::nullopt;
  const auto big = [&](int at) {
    return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
  };
  return std::pair{big(16), big(20)};
}

TEST_F(LevelRenderTest, ShotPlaysToTheMomentAndWritesAPictureOfTheSize) {
  // One folder per process: suites of other checkouts may run on the same machine at once.
  const fs::path dir = fs::path(::testing::TempDir()) / ("orvo_shot_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path badInput = dir / "bad_input.json";
  std::ofstream(badInput) << R"({"events": [{"time": 0, "action": "tap"}]})";
  // The shipped level data with one file made bad: a pass's shader that reads as a source but
  // does not build.
  const auto spoiled = [&](const char* name, const char* file, const char* text) {
    const fs::path root = dir / name;
    fs::remove_all(root);
    fs::copy(ORVO_ASSET_DIR, root, fs::copy_options::recursive);
    std::ofstream(root / file, std::ios::binary | std::ios::trunc) << text;
    return root.string();
  };
  struct Case {
    const char* label;
    std::string assets;
    std::string input;
    int exitCode;
    bool pictured;  // the picture is written
  };
  const Case cases[] = {
      {"the autopilot's level 1 after two seconds", ORVO_ASSET_DIR, "", 0, true},
      // As `orvo run` does: a script that does not load is a bad command line.
      {"an input script that does not load", ORVO_ASSET_DIR, badInput.string(),
       Orvo::App::kUsageError, false},
      // Level data without a catalogue: no level to play, no picture.
      {"no catalogue", std::string(ORVO_FIXTURE_DIR) + "/engine", "", 1, false},
      // Drawn without the pass, but a failure all the same.
      {"a pass's shader that does not build",
       spoiled("bad_shader", "shaders/gradient.frag",
               "#version 330 core\nout vec4 c;\nvoid main() { c = no_such_colour; }\n"),
       "", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Orvo::App::Options o;
    o.assets = c.assets;
    o.level = 1;
    o.input = c.input;
    o.autopilot = c.input.empty();
    o.shotAt = 2.0;
    o.width = 90;
    o.height = 160;
    o.out = (dir / "shot.png").string();
    fs::remove(o.out);
    renderer_.reset();  // the command makes its own context and renderer
    EXPECT_EQ(Orvo::App::RunShot(o), c.exitCode);
    // Each shot is a process of its own from the command line: nothing of one (the catalogue
    // looked up) is kept for the next.
    Orvo::ResetProcessState();
    const auto size = PngSize(o.out);
    if (c.pictured) {
      ASSERT_TRUE(size.has_value());
      EXPECT_EQ(*size, std::pair(90, 160));
    } else {
      EXPECT_FALSE(size.has_value()) << "no picture";
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace RenderTest
