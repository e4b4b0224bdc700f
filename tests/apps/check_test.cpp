#include "apps/orvo/check.h"

#include "game/game_components.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ShaderFilesRow {
  const char* why;
  bool vertexThere;
  bool fragmentThere;
  bool fragmentLinksOut;  // shaders/s.frag is a link to a file outside the folder
  std::vector<std::string> mustSay;  // on stderr; empty: all good
  const char* summary;
};
void PrintTo(const ShaderFilesRow& r, std::ostream* os) { *os << r.why; }

class CheckShaderFiles : public ::testing::TestWithParam<ShaderFilesRow> {};

TEST_P(CheckShaderFiles, ReportsEachMissingSourceFileByItsAssetAndField) {
  const ShaderFilesRow& r = GetParam();
  const fs::path root = fs::temp_directory_path() /
                        ("orvo_check_shaders_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  fs::create_directories(root / "resources" / "render");
  fs::create_directories(root / "shaders");
  std::ofstream(root / "resources" / "render" / "s.json")
      << R"({"type": "Shader", "name": "S", "source": {"vertex": "shaders/s.vert", "fragment": "shaders/s.frag"}})";
  if (r.vertexThere) std::ofstream(root / "shaders" / "s.vert") << "#version 330 core\n";
  if (r.fragmentThere) std::ofstream(root / "shaders" / "s.frag") << "#version 330 core\n";
  const fs::path outside = root.string() + "_outside.frag";
  if (r.fragmentLinksOut) {
    std::ofstream(outside) << "#version 330 core\n";
    fs::create_symlink(outside, root / "shaders" / "s.frag");
  }

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = Orvo::App::CheckLevelData(root.string());
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  fs::remove_all(root);
  fs::remove(outside);

  EXPECT_EQ(code, r.mustSay.empty() ? 0 : 1);
  for (const std::string& part : r.mustSay) EXPECT_NE(err.find(part), std::string::npos) << part << "\n" << err;
  EXPECT_NE(out.find(r.summary), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckShaderFiles,
    ::testing::Values(
        ShaderFilesRow{"both files there", true, true, false, {}, "all good"},
        ShaderFilesRow{"the fragment file missing", true, false, false,
                       {"resources/render/s.json: component 'Shader': field 'source.fragment'",
                        "no file 'shaders/s.frag' in the asset folder"},
                       "1 fault"},
        ShaderFilesRow{"both missing: one fault per field", false, false, false,
                       {"field 'source.vertex': no file 'shaders/s.vert'",
                        "field 'source.fragment': no file 'shaders/s.frag'"},
                       "2 faults"},
        ShaderFilesRow{"a link in the folder that leads out of it", true, false, true,
                       {"field 'source.fragment'", "path 'shaders/s.frag' leads out of the asset folder"},
                       "1 fault"}));

// Headless nothing reads a sprite's picture either, so a door icon whose file is missing shows
// only here; the same files pass once the picture is there.
TEST(CheckSpriteFiles, ReportsASpriteWhosePictureIsMissing) {
  const fs::path root = fs::temp_directory_path() /
                        ("orvo_check_sprites_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  fs::create_directories(root / "resources");
  fs::create_directories(root / "sprites");
  std::ofstream(root / "resources" / "icon.json")
      << R"({"type": "Sprite", "texture": "sprites/icon.png", "size": [96, 96]})";
  auto check = [&] {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = Orvo::App::CheckLevelData(root.string());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    Orvo::ResetProcessState();
    return std::tuple{code, out, err};
  };

  auto [code, out, err] = check();
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.find("resources/icon.json: component 'Sprite': field 'texture': "
                     "no file 'sprites/icon.png' in the asset folder"),
            std::string::npos)
      << err;
  EXPECT_NE(out.find("1 fault"), std::string::npos) << out;

  std::ofstream(root / "sprites" / "icon.png") << "png";
  std::tie(code, out, err) = check();
  fs::remove_all(root);
  EXPECT_EQ(code, 0) << err;
  EXPECT_NE(out.find("all good"), std::string::npos) << out;
}

}  // namespace
