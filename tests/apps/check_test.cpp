/*
 * Builds small level data folders on disk, runs the check over them and compares the returned
 * code, the faults on stderr and the summary on stdout. A test takes an empty root from FreshRoot,
 * writes the files its case is about and hands the root to RunCheck. The table tests pass the
 * result on to ExpectSays, where the list of expected messages also decides the expected code.
 * RunCheck works inside the test process, so it catches the output and resets the game's state
 * before it returns.
 */
#include "apps/orvo/check.h"

#include "engine/shader_sources.h"
#include "game/game_components.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A root of level data under the temporary folder, its own per test run.
fs::path FreshRoot(const std::string& name) {
  // Cases that pass the same name in one run get the same path, so they have to run one after
  // another.
  const fs::path root = fs::temp_directory_path() /
                        ("orvo_check_" + name + "_" +
                         std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // Clears what an earlier case of the same name or an aborted run left there, since a leftover
  // file would be checked as this case's data. It is no error when the folder does not exist.
  fs::remove_all(root);
  // The one folder all cases get; scenes, shaders, sprites and the like are made by the tests that
  // need them.
  fs::create_directories(root / "resources");
  return root;
}

// What one call of the check gave. The two streams stay apart because faults are looked for in err
// and the closing summary in out.
struct CheckResult {
  int code;
  std::string out;
  std::string err;
};

// Calls the check as a function instead of starting a program, so a case costs no process, but
// whatever the call leaves behind is still there for the next one.
CheckResult RunCheck(const fs::path& root) {
  // Must come before the call, and be ended by its Get call below: gtest allows one capture per
  // stream at a time and aborts on a second.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  CheckResult r;
  r.code = Orvo::App::CheckLevelData(root.string());
  r.out = testing::internal::GetCapturedStdout();
  r.err = testing::internal::GetCapturedStderr();
  // Comes after both streams are collected, so nothing printed here could pass for the check's
  // output. One test calls RunCheck twice on the same root, and its second call must not depend on
  // the first.
  Orvo::ResetProcessState();
  return r;
}

// An empty mustSay expects code 0, one or more entries expect code 1. Entries are searched in
// stderr one by one as plain substrings, so neither their order nor the line they stand on
// matters, and a long message may be given in pieces around a part that varies.
void ExpectSays(const CheckResult& r, const std::vector<std::string>& mustSay,
                const char* summary) {
  EXPECT_EQ(r.code, mustSay.empty() ? 0 : 1) << r.err;
  for (const std::string& part : mustSay)
    EXPECT_NE(r.err.find(part), std::string::npos) << part << "\n" << r.err;
  // Catches a fault that no entry names: "1 fault" is not found in "2 faults".
  EXPECT_NE(r.out.find(summary), std::string::npos) << r.out;
}

// The least text that passes as a vertex stage: it has a main and writes gl_Position. Rows also
// use it as a fragment stage, where that same write is the fault.
const std::string kVertex = "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n";
// The counterpart: a main and no gl_Position, so it passes as a fragment stage and fails as a
// vertex stage.
const std::string kFragment = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";

struct ShaderFilesRow {
  const char* why;
  std::optional<std::string> vertex;    // the text of shaders/s.vert; none: no such file
  std::optional<std::string> fragment;  // the text of shaders/s.frag; none: no such file
  // A row that sets this leaves `fragment` without a value, because the link is created at the
  // path that text would be written to and creating it over a file would throw.
  bool fragmentLinksOut;                // shaders/s.frag is a link to a file outside the folder
  std::vector<std::string> mustSay;     // on stderr; empty: all good
  const char* summary;
  // Last and with a default, so only the rows about the path itself need to give it. It goes into
  // the JSON as it stands and must need no escaping.
  const char* fragmentPath = "shaders/s.frag";  // what the asset names as its fragment stage
};
// gtest finds this overload through the row's namespace and prints the reason when a case fails;
// without it the row would show as raw bytes.
void PrintTo(const ShaderFilesRow& r, std::ostream* os) { *os << r.why; }

// Adds nothing to the fixture; its name ties the row type, the test body and the table together.
class CheckShaderFiles : public ::testing::TestWithParam<ShaderFilesRow> {};

TEST_P(CheckShaderFiles, ReportsEachBadSourceFileByItsAssetAndField) {
  const ShaderFilesRow& r = GetParam();
  const fs::path root = FreshRoot("shaders");
  fs::create_directories(root / "resources" / "render");
  fs::create_directories(root / "shaders");
  std::ofstream(root / "resources" / "render" / "s.json")
      << R"({"type": "Shader", "name": "S", "source": {"vertex": "shaders/s.vert", "fragment": ")"
      << r.fragmentPath << R"("}})";
  // Binary mode keeps the bytes as the row gives them, so CRLF line breaks and NUL bytes arrive
  // unchanged on any platform. No value leaves the file absent, while an empty string makes an
  // empty file: two different faults.
  if (r.vertex) std::ofstream(root / "shaders" / "s.vert", std::ios::binary) << *r.vertex;
  if (r.fragment) std::ofstream(root / "shaders" / "s.frag", std::ios::binary) << *r.fragment;
  // The root's own path with a suffix, which makes it a neighbour of the root and not a file
  // inside it, so a link to it really leads out.
  const fs::path outside = root.string() + "_outside.frag";
  if (r.fragmentLinksOut) {
    // The target is a good fragment source, so the place it lies in is the one thing wrong with
    // it.
    std::ofstream(outside) << kFragment;
    fs::create_symlink(outside, root / "shaders" / "s.frag");
  }

  const CheckResult result = RunCheck(root);
  // Deletes the link but does not follow it, so the target needs the removal below, which is no
  // error in the rows that never made one.
  fs::remove_all(root);
  fs::remove(outside);
  ExpectSays(result, r.mustSay, r.summary);
}

// In the picture row 0x89 is at 0, "PNG" at 1 to 3, CR and LF at 4 and 5, so the first byte
// refused is 0x1a at 6; the high byte at 0 does not count against it. That string is built with
// its length, 10, because it ends in NUL bytes. The size row adds as many blanks as the limit to a
// good source, so it is too long by just that source's length, and its message is given in two
// pieces around the actual size.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckShaderFiles,
    ::testing::Values(
        ShaderFilesRow{"both files there", kVertex, kFragment, false, {}, "all good"},
        ShaderFilesRow{"the fragment file missing",
                       kVertex,
                       std::nullopt,
                       false,
                       {"resources/render/s.json: component 'Shader': field 'source.fragment'",
                        "no file 'shaders/s.frag' in the asset folder"},
                       "1 fault"},
        ShaderFilesRow{"both missing: one fault per field",
                       std::nullopt,
                       std::nullopt,
                       false,
                       {"field 'source.vertex': no file 'shaders/s.vert'",
                        "field 'source.fragment': no file 'shaders/s.frag'"},
                       "2 faults"},
        ShaderFilesRow{
            "a link in the folder that leads out of it",
            kVertex,
            std::nullopt,
            true,
            {"field 'source.fragment'", "path 'shaders/s.frag' leads out of the asset folder"},
            "1 fault"},
        // The text rules: what the window refuses before a driver sees the source.
        ShaderFilesRow{"an empty file",
                       kVertex,
                       "",
                       false,
                       {"field 'source.fragment': 'shaders/s.frag' is empty"},
                       "1 fault"},
        ShaderFilesRow{"nothing but blanks is empty too",
                       kVertex,
                       " \n\t\r\n",
                       false,
                       {"field 'source.fragment': 'shaders/s.frag' is empty"},
                       "1 fault"},
        ShaderFilesRow{"a picture's bytes are no text",
                       kVertex,
                       std::string("\x89PNG\r\n\x1a\n\0\0", 10),
                       false,
                       {"field 'source.fragment': 'shaders/s.frag' is not text: byte 0x1a at 6"},
                       "1 fault"},
        ShaderFilesRow{
            "a main only in a comment, or as the start of a longer name, is none",
            kVertex,
            "#version 330 core\n// void main() {}\n/* void main() {} */\nvoid mainImage() {}\n",
            false,
            {"field 'source.fragment': 'shaders/s.frag' has no main()"},
            "1 fault"},
        ShaderFilesRow{"a vertex stage that never writes gl_Position (a fragment source)",
                       kFragment,
                       kFragment,
                       false,
                       {"field 'source.vertex': 'shaders/s.vert' never writes gl_Position"},
                       "1 fault"},
        ShaderFilesRow{"a fragment stage with a vertex stage's source",
                       kVertex,
                       kVertex,
                       false,
                       {"field 'source.fragment': 'shaders/s.frag' writes gl_Position, as only a "
                        "vertex stage does"},
                       "1 fault"},
        ShaderFilesRow{"the fragment stage naming the vertex file",
                       kVertex,
                       std::nullopt,
                       false,
                       {"field 'source.fragment': 'shaders/s.vert' is the vertex stage's file"},
                       "1 fault",
                       "shaders/s.vert"},
        ShaderFilesRow{"the vertex file by another spelling is the same file",
                       kVertex,
                       std::nullopt,
                       false,
                       {"field 'source.fragment': './shaders/s.vert' is the vertex stage's file"},
                       "1 fault",
                       "./shaders/s.vert"},
        ShaderFilesRow{"both stages bad: one fault per field",
                       "",
                       "void notMain() {}",
                       false,
                       {"field 'source.vertex': 'shaders/s.vert' is empty",
                        "field 'source.fragment': 'shaders/s.frag' has no main()"},
                       "2 faults"},
        ShaderFilesRow{
            "a source past the size limit is not read",
            kVertex,
            kFragment + std::string(Engine::kMaxShaderSourceBytes, ' '),
            false,
            {"field 'source.fragment': 'shaders/s.frag' is", "bytes, beyond the limit of 1048576"},
            "1 fault"},
        // What the rules must let through.
        ShaderFilesRow{"gl_Position named in a fragment stage's comment, tabs and CRLF line breaks",
                       kVertex,
                       "#version 330 core\r\n// no gl_Position here\r\nout vec4 c;\r\nvoid main "
                       "()\t{ c = vec4(1.0); }\r\n",
                       false,
                       {},
                       "all good"}));

// Headless nothing reads a sprite's picture either, so a door icon whose file is missing shows
// only here; the same files pass once the picture is there.
TEST(CheckSpriteFiles, ReportsASpriteWhosePictureIsMissing) {
  const fs::path root = FreshRoot("sprites");
  fs::create_directories(root / "sprites");
  std::ofstream(root / "resources" / "icon.json")
      << R"({"type": "Sprite", "texture": "sprites/icon.png", "size": [96, 96]})";

  // The asset is there but its picture is not, so the one fault must be about the file it names.
  CheckResult r = RunCheck(root);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("resources/icon.json: component 'Sprite': field 'texture': "
                       "no file 'sprites/icon.png' in the asset folder"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("1 fault"), std::string::npos) << r.out;

  // A real picture, because the check also decodes what it finds: a placeholder text would only
  // trade the missing file for a picture that does not decode.
  fs::copy_file(fs::path(ORVO_ASSET_DIR) / "sprites" / "chaser_icon.png",
                root / "sprites" / "icon.png");
  // The root is kept until this second run. Nothing but the picture changed in between, so the
  // step from code 1 to 0 is owed to it alone.
  r = RunCheck(root);
  fs::remove_all(root);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("all good"), std::string::npos) << r.out;
}

struct SpritePictureRow {
  const char* why;
  const char* file;     // under fuzz/, where the fuzzer replays it too
  // Only the part that differs by row; the test itself adds the prefix with the asset, the field
  // and the picture's path.
  const char* mustSay;  // nullptr: the picture is good
};
void PrintTo(const SpritePictureRow& r, std::ostream* os) { *os << r.why; }

class CheckSpritePictures : public ::testing::TestWithParam<SpritePictureRow> {};

// The window decodes the picture and draws nothing for one that fails: check decodes it the
// same way and reports it by the sprite's asset and field, naming the file.
TEST_P(CheckSpritePictures, ReportsAPictureTheWindowCanNotDrawAndPassesOneItCan) {
  const SpritePictureRow& r = GetParam();
  const fs::path root = FreshRoot("pictures");
  fs::create_directories(root / "sprites");
  // The asset is the same for all rows and names icon.png whatever the source file is called,
  // which is why the messages speak of that path.
  std::ofstream(root / "resources" / "icon.json")
      << R"({"type": "Sprite", "texture": "sprites/icon.png", "size": [96, 96]})";
  // The fuzz folder lies beside the asset folder, hence the step up. copy_file throws when the
  // source is not there, so a lost picture fails the test and is not mistaken for the fault a row
  // expects.
  fs::copy_file(fs::path(ORVO_ASSET_DIR) / ".." / "fuzz" / r.file, root / "sprites" / "icon.png");
  const CheckResult result = RunCheck(root);
  fs::remove_all(root);
  // A null pointer can not become a std::string, so the good pictures need a call of their own
  // with an empty list.
  if (!r.mustSay)
    ExpectSays(result, {}, "all good");
  else
    ExpectSays(
        result,
        {"resources/icon.json: component 'Sprite': field 'texture': picture 'sprites/icon.png': ",
         r.mustSay},
        "1 fault");
}

// The limit itself is allowed: a side of 4096 passes and 4097 fails. The grey picture has 2^14 x
// 2^16 = 2^30 pixels, which is 1 GiB at one byte each but 4 GiB at the four bytes of RGBA. The
// chunk in the 2 GiB row is at byte 33 because a PNG opens with an 8 byte signature and a 25 byte
// header chunk (length 4, type 4, data 13, checksum 4), so it is the first one after the header.
INSTANTIATE_TEST_SUITE_P(
    Rows, CheckSpritePictures,
    ::testing::Values(
        SpritePictureRow{"another format's file", "regressions/sprite/not_a_png.png",
                         "not a PNG picture"},
        SpritePictureRow{"a PNG cut off in its picture data", "regressions/sprite/truncated.png",
                         "does not decode"},
        // The header is read first: the pixels are never asked for.
        SpritePictureRow{
            "69 bytes that claim a 30000 px square",
            "regressions/sprite/claims_30000_px_a_side.png",
            "the picture is 30000 x 30000 px, beyond the sprite limit of 4096 x 4096 px"},
        SpritePictureRow{"a grey picture small enough for the decoder's own check, 4 GiB as RGBA",
                         "regressions/sprite/grey_16384_by_65536_px.png",
                         "the picture is 16384 x 65536 px, beyond the sprite limit"},
        SpritePictureRow{"one pixel past the limit on one side",
                         "regressions/sprite/side_4097_px.png",
                         "the picture is 4097 x 1 px, beyond the sprite limit"},
        // The decoder would make room for the whole chunk before finding its data missing.
        SpritePictureRow{"a hundred bytes with a chunk that claims 2 GiB",
                         "regressions/sprite/chunk_claims_2_gib.png",
                         "the picture does not decode: a chunk at byte 33 claims 2080374830 bytes, "
                         "past the end"},
        // The decoder would copy the empty chunk to a buffer it has not made yet.
        SpritePictureRow{"an empty first picture data chunk and no other",
                         "regressions/sprite/empty_first_image_data.png", "does not decode"},
        // Empty chunks carry nothing: the picture behind one is kept.
        SpritePictureRow{"an empty picture data chunk before the picture's",
                         "seeds/sprite/empty_image_data_before_the_picture.png", nullptr},
        SpritePictureRow{"a plain four pixel picture", "seeds/sprite/four_px.png", nullptr},
        SpritePictureRow{"a side of just the limit", "seeds/sprite/side_4096_px.png", nullptr}));

struct CatalogueRow {
  const char* why;
  // JSON text of the whole array, brackets included, placed in the settings file as it stands.
  const char* records;               // the catalogue's levelInfos
  // Only what the records themselves cause; the test adds the message for the broken scene to
  // every row.
  std::vector<std::string> mustSay;  // on stderr; empty: all good
  // Counts the broken scene too: a good catalogue gives "1 fault", one bad record "2 faults".
  const char* summary;
};
void PrintTo(const CatalogueRow& r, std::ostream* os) { *os << r.why; }

class CheckCatalogueScenes : public ::testing::TestWithParam<CatalogueRow> {};

// The game loads a level's scene by the name its record gives when the level starts; check
// resolves every name against the folder's scenes, so `run` never meets a missing one first.
TEST_P(CheckCatalogueScenes, ReportsARecordWhoseSceneIsNotThereOrANumberOutOfRange) {
  const CatalogueRow& r = GetParam();
  const fs::path root = FreshRoot("catalogue");
  fs::create_directories(root / "resources" / "settings");
  fs::create_directories(root / "scenes");
  std::ofstream(root / "scenes" / "level_a.json") << R"({"objects": [{"id": "a", "name": "A"}]})";
  // Lies in the folder for every row, named by a record or not, so each case starts with one fault
  // of its own.
  std::ofstream(root / "scenes" / "broken.json")
      << R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})";
  std::ofstream(root / "resources" / "settings" / "level_settings.json")
      << R"({"type": "LevelSettings", "levelInfos": )" << r.records << "}";
  const CheckResult result = RunCheck(root);
  fs::remove_all(root);
  // The broken scene is told of by its file whoever names it.
  std::vector<std::string> mustSay = r.mustSay;
  // Added to a copy, since the row is const. The list is therefore never empty here, and
  // ExpectSays expects code 1 even for the row whose records are all good.
  mustSay.push_back("unknown component type 'Nope'");
  ExpectSays(result, mustSay, r.summary);
}

// The first row shows the base count: its own list is empty, the broken scene's message makes it
// one entry, and the summary is "1 fault". The row that names "broken" gets two, one for the scene
// file and one for the record that points at it. Indexes in the messages start at 0, so the second
// record is levelInfos[1]. 3e38 still fits a float, whose largest value is about 3.4e38, so those
// rows show that a finite number is refused by its range, not for being infinite.
INSTANTIATE_TEST_SUITE_P(
    Rows, CheckCatalogueScenes,
    ::testing::Values(
        CatalogueRow{"every record names a scene that loads",
                     R"([{"sceneName": "level_a"}, {"sceneName": "level_a"}])",
                     {},
                     "1 fault"},
        CatalogueRow{"a scene that is not in the folder, named by the second record",
                     R"([{"sceneName": "level_a"}, {"sceneName": "level_b"}])",
                     {"resources/settings/level_settings.json: component 'LevelSettings': "
                      "field 'levelInfos[1].sceneName': no scene 'level_b' in the level data"},
                     "2 faults"},
        CatalogueRow{"an empty scene name",
                     R"([{"sceneName": ""}])",
                     {"field 'levelInfos[0].sceneName': the record names no scene"},
                     "2 faults"},
        CatalogueRow{"a name that leaves the scene folder names no scene of it",
                     R"([{"sceneName": "../level_a"}])",
                     {"field 'levelInfos[0].sceneName': no scene '../level_a'"},
                     "2 faults"},
        CatalogueRow{"a scene that does not load",
                     R"([{"sceneName": "broken"}])",
                     {"field 'levelInfos[0].sceneName': scene 'broken' does not load"},
                     "2 faults"},
        // Numbers out of their range: the catalogue does not load, as in the game.
        CatalogueRow{"no chaser",
                     R"([{"sceneName": "level_a", "chaserCount": 0}])",
                     {"level_settings.json: component 'LevelSettings': field "
                      "'levelInfos[0].chaserCount': [0] is out of range"},
                     "2 faults"},
        CatalogueRow{"a lane of no width in the second record",
                     R"([{"sceneName": "level_a"}, {"sceneName": "level_a", "groundWidth": 0}])",
                     {"field 'levelInfos[1].groundWidth': [0] is out of range"},
                     "2 faults"},
        CatalogueRow{"an absurd lane",
                     R"([{"sceneName": "level_a", "groundWidth": 3e38}])",
                     {"field 'levelInfos[0].groundWidth': [3e+38] is out of range"},
                     "2 faults"},
        CatalogueRow{"a master standing still",
                     R"([{"sceneName": "level_a", "masterSpeed": 0}])",
                     {"field 'levelInfos[0].masterSpeed': [0] is out of range"},
                     "2 faults"},
        CatalogueRow{"a master at the largest whole number",
                     R"([{"sceneName": "level_a", "masterSpeed": 2147483647}])",
                     {"field 'levelInfos[0].masterSpeed': [2147483647] is out of range"},
                     "2 faults"},
        CatalogueRow{"chasers spaced at infinity",
                     R"([{"sceneName": "level_a", "chaserSpacing": 3e38}])",
                     {"field 'levelInfos[0].chaserSpacing': [3e+38] is out of range"},
                     "2 faults"}));

}  // namespace

namespace {

// What only plays wrong later, and files that are not files: each is told by check.
struct LevelFileRow {
  const char* why;
  // Any path goes, project.json at the root included; the test makes the folders in between.
  std::vector<std::pair<std::string, std::string>> files;  // path under the root, text
  // Kept apart from `files` because it can not be written like them: opening a FIFO for writing
  // would wait for a reader.
  const char* fifo;                                        // a FIFO at this path, or nullptr
  std::vector<std::string> mustSay;                        // on stderr; empty: all good
  const char* summary;
};
void PrintTo(const LevelFileRow& r, std::ostream* os) { *os << r.why; }

class CheckLevelFiles : public ::testing::TestWithParam<LevelFileRow> {};

TEST_P(CheckLevelFiles, ReportsWhatTheGameWouldPlayWrongOrNeverRead) {
  const LevelFileRow& r = GetParam();
  const fs::path root = FreshRoot("files");
  fs::create_directories(root / "scenes");
  for (const auto& [path, text] : r.files) {
    // For a file directly under the root the parent is the root itself, and making a folder that
    // exists is no error.
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
  }
  if (r.fifo) {
    fs::create_directories((root / r.fifo).parent_path());
    // Stops the case when the FIFO can not be made. Without it the folder would be empty, and the
    // row that expects a FIFO among the resources to be passed over would succeed without testing
    // anything.
    ASSERT_EQ(mkfifo((root / r.fifo).c_str(), 0600), 0);
  }
  const CheckResult result = RunCheck(root);
  // Unlinks a FIFO without opening it, so the cleanup can not hang on one.
  fs::remove_all(root);
  ExpectSays(result, r.mustSay, r.summary);
}

// A crowd whose leader and spawned chasers are roles/c, with the agent speed given; the leader's
// own speed when `bossSpeed` is given.
std::vector<std::pair<std::string, std::string>> Crowd(const std::string& speed,
                                                       const std::string& bossSpeed = "") {
  // Starts with a comma because it is put right behind the child's "id". Empty, it leaves the
  // leader with what the template roles/c gives it.
  const std::string boss =
      bossSpeed.empty() ? std::string()
                        : R"(, "components": [{"type": "NavAgent", "speed": )" + bossSpeed + "}]";
  // The speeds are pasted in as JSON text, so "14" becomes a number. Crowd("14", "0") gives
  // roles/c speed 14 and the boss child its own 0, so the fault is at bossEntity and the spawned
  // chasers are fine.
  return {{"resources/roles/c.json",
           R"({"object": {"id": "c", "components": [{"type": "ChaserEntity"},
               {"type": "NavAgent", "speed": )" +
               speed + R"(}]}})"},
          {"resources/roles/crowd.json",
           R"({"object": {"id": "crowd", "components": [{"type": "ChaserGroup",
               "bossEntity": {"ref": "boss", "component": "ChaserEntity"},
               "soldierEntityPrefab": {"resource": "roles/c", "component": "ChaserEntity"}}],
               "children": [{"template": "roles/c", "id": "boss")" +
               boss + "}]}}"}};
}

// The first row shows that the crowd itself has no fault, so what the next ones report comes from
// the speed alone. With Crowd("0") the leader takes the same 0 from the template, yet one fault is
// expected, at soldierEntityPrefab: a speed both share is told once. The screen row gives "fault"
// without a number and so leaves the count open. A FIFO is a fault among the scenes but is passed
// over among the resources, hence "all good" there.
INSTANTIATE_TEST_SUITE_P(
    Rows, CheckLevelFiles,
    ::testing::Values(
        LevelFileRow{"a crowd whose chasers walk", Crowd("14"), nullptr, {}, "all good"},
        LevelFileRow{"a leader of its own that can not walk",
                     Crowd("14", "0"),
                     nullptr,
                     {"crowd.json: object 'crowd': component 'ChaserGroup': field 'bossEntity': "
                      "the chaser's NavAgent speed [0] is not above 0"},
                     "1 fault"},
        // The stairs finale would wait for ever for a chaser that never arrives.
        LevelFileRow{"a crowd whose chasers have no speed",
                     Crowd("0"),
                     nullptr,
                     {"crowd.json: object 'crowd': component 'ChaserGroup': field "
                      "'soldierEntityPrefab': the chaser's NavAgent speed [0] is not above 0"},
                     "1 fault"},
        LevelFileRow{
            "a crowd whose chasers walk backwards",
            Crowd("-1"),
            nullptr,
            {"field 'soldierEntityPrefab': the chaser's NavAgent speed [-1] is not above 0"},
            "1 fault"},
        // 0/0 for a resting finger: the master's x would turn NaN.
        LevelFileRow{
            "a swipe scale of 0",
            {{"scenes/a.json",
              R"({"objects": [{"id": "in", "components": [{"type": "ScreenInput", "inputScale": 0}]}]})"}},
            nullptr,
            {"a.json: object 'in': component 'ScreenInput': field 'inputScale': [0] is "
             "not above 0: the default [0.9] is taken"},
            "1 fault"},
        LevelFileRow{"a screen width of 0",
                     {{"project.json", R"({"screen": [0, 1920]})"}},
                     nullptr,
                     {"project.json: field 'screen': expected [width, height] in pixels"},
                     "fault"},
        // Opening a FIFO would wait for a writer for ever.
        LevelFileRow{"a scene that is a FIFO",
                     {},
                     "scenes/fifo.json",
                     {"fifo.json: not a regular file"},
                     "1 fault"},
        LevelFileRow{"a resource that is a FIFO is no resource",
                     {},
                     "resources/roles/fifo.json",
                     {},
                     "all good"},
        // A clip's samples are read when its cue first plays: the game would go silent there.
        LevelFileRow{"a sound clip whose file is empty",
                     {{"resources/audio/c.json", R"({"type": "AudioClip", "file": "audio/c.wav"})"},
                      {"audio/c.wav", ""}},
                     nullptr,
                     {"c.json: component 'AudioClip': audio clip 'audio/c.wav' is empty"},
                     "1 fault"},
        LevelFileRow{"a sound clip that is no WAV file",
                     {{"resources/audio/c.json", R"({"type": "AudioClip", "file": "audio/c.wav"})"},
                      {"audio/c.wav", "ID3 not a wave at all"}},
                     nullptr,
                     {"component 'AudioClip': audio clip 'audio/c.wav' is not a WAV file"},
                     "1 fault"}));

}  // namespace
