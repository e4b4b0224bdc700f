#include "render_gl/ui_renderer.h"

#include "engine/log.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene_object.h"
#include "engine/screen_projection.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "render_gl/offscreen_context.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Engine;
namespace fs = std::filesystem;

constexpr int kWidth = 540;  // half the project's 1080 x 1920 screen
constexpr int kHeight = 960;

struct Pixel {
  int r, g, b, a;
  bool Lit() const { return r + g + b > 60; }
};

// Pixels read back after a draw, addressed as the framebuffer is: y up from the bottom.
struct Picture {
  std::vector<uint8_t> rgba;
  Pixel At(int x, int y) const {
    const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
  // Lit pixels with x in [x0, x1) and y in [y0, y1), clipped to the picture.
  int LitIn(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x) n += At(x, y).Lit();
    return n;
  }
  int LitAll() const { return LitIn(0, 0, kWidth, kHeight); }
};

// An offscreen GL context, a world on the shipped assets (their 1080 x 1920 screen and the
// sprites' pictures) and the UI renderer, drawing over black.
class UiRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ctx_.Create(kWidth, kHeight)) GTEST_SKIP() << "no offscreen GL here: " << ctx_.Error();
    world_ = std::make_unique<World>(WorldSettings{.assetRoot = ORVO_ASSET_DIR});
    RegisterUiComponents();
    ui_ = std::make_unique<RenderGl::UiRenderer>(ORVO_ASSET_DIR);
    ASSERT_TRUE(ui_->Init()) << (log_.Entries().empty() ? "" : log_.Entries().back().text);
  }
  void TearDown() override {
    ui_.reset();  // its GL objects go while the context is current
    world_.reset();
  }

  Picture Draw() {
    ctx_.Bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    stats_ = {};
    ui_->Draw(*world_, kWidth, kHeight, stats_);
    return {RenderGl::ReadPixels(kWidth, kHeight)};
  }

  // A widget of type T at `position` (screen px, or metres under a world canvas).
  template <class T>
  T& Place(const char* name, Vec3 position, Vec2 size, Transform* parent = nullptr) {
    SceneObject& o = world_->CreateObject(name);
    if (parent) o.GetTransform().SetParent(parent, false);
    o.GetTransform().SetLocalPosition(position);
    T* w = o.AddComponent<T>();
    w->size = size;
    return *w;
  }

  // The level's camera: 9 m up and 12 m behind the start, looking down the lane.
  Camera& LevelCamera() {
    SceneObject& o = world_->CreateObject("Main Camera");
    o.GetTransform().SetPosition({0, 9, -12});
    o.GetTransform().SetRotation(QuatLookRotation(Vec3(0, -9, 37)));
    return *o.AddComponent<Camera>();
  }

  RenderGl::OffscreenContext ctx_;
  LogCapture log_;
  std::unique_ptr<World> world_;
  std::unique_ptr<RenderGl::UiRenderer> ui_;
  RenderGl::FrameStats stats_;
};

// The HUD's level label: 480 x 90 screen px at (540, 1780), 64 px type; at half size its
// rectangle is x 150..390, y 867.5..912.5 of the framebuffer.
TEST_F(UiRendererTest, TextFallsInsideItsRectangleScaledToTheFramebufferAndCentred) {
  RichText& label = Place<RichText>("LevelNumber", {540, 1780, 0}, {480, 90});
  label.fontSize = 64;
  label.text = "LEVEL 1";
  const Picture p = Draw();

  EXPECT_GT(p.LitIn(150, 868, 390, 912), 300) << "the glyphs' ink";
  EXPECT_EQ(p.LitAll(), p.LitIn(150, 868, 390, 912)) << "nothing outside the rectangle";
  // Centred: as much ink left of the middle as right of it, give or take a glyph's difference.
  const int left = p.LitIn(150, 868, 270, 912), right = p.LitIn(270, 868, 390, 912);
  EXPECT_NEAR(left, right, (left + right) / 4);
  EXPECT_EQ(stats_.drawCalls, 1);
}

// Each row: a label's text and colour; the ink must be there and take the colour.
struct TextRow {
  const char* why;
  std::string text;
  bool rich;
  Rgba color;
  Pixel expect;  // the brightest pixel's colour, each channel within 40
};
void PrintTo(const TextRow& r, std::ostream* os) { *os << r.why; }

class TextColours : public UiRendererTest, public ::testing::WithParamInterface<TextRow> {};

TEST_P(TextColours, InkTakesTheLabelsOrTheTagsColour) {
  const TextRow& r = GetParam();
  TextLabel* label = r.rich
                         ? static_cast<TextLabel*>(&Place<RichText>("L", {540, 960, 0}, {600, 200}))
                         : static_cast<TextLabel*>(&Place<Text>("L", {540, 960, 0}, {600, 200}));
  label->text = r.text;
  label->color = r.color;
  label->fontSize = 120;
  const Picture p = Draw();
  Pixel best{0, 0, 0, 0};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (const Pixel q = p.At(x, y); q.r + q.g + q.b > best.r + best.g + best.b) best = q;
  EXPECT_GT(p.LitAll(), 200);
  EXPECT_NEAR(best.r, r.expect.r, 40);
  EXPECT_NEAR(best.g, r.expect.g, 40);
  EXPECT_NEAR(best.b, r.expect.b, 40);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TextColours,
    ::testing::Values(
        TextRow{
            "plain text in its colour", "LEVEL 1", false, {1, 0.85f, 0.2f, 1}, {255, 217, 51, 255}},
        TextRow{"a colour tag overrides the label's",
                "<color=#00ff00>GO</color>",
                true,
                {1, 1, 1, 1},
                {0, 255, 0, 255}},
        TextRow{"a plain text shows tags as they are, in its own colour",
                "<color=#00ff00>GO</color>",
                false,
                {1, 0, 0, 1},
                {255, 0, 0, 255}},
        TextRow{"the label's alpha fades the ink",
                "SWIPE",
                false,
                {1, 1, 1, 0.5f},
                {128, 128, 128, 255}}));

TEST_F(UiRendererTest, SpriteIsDrawnTintedByTheImageColour) {
  Image& icon = Place<Image>("Icon", {540, 960, 0}, {192, 192});
  icon.sprite = Resources::Load<Sprite>("chaser_icon");
  ASSERT_TRUE(icon.sprite);
  icon.color = {1, 0.2f, 0.2f, 1};
  const Picture p = Draw();
  // At half size the icon covers x 222..318, y 432..528.
  int tinted = 0, untinted = 0;
  for (int y = 432; y < 528; ++y)
    for (int x = 222; x < 318; ++x) {
      const Pixel q = p.At(x, y);
      tinted +=
          q.r > 200 && q.g > 35 && q.g < 70 && q.b > 35 && q.b < 70;  // the white figure, tinted
      untinted += q.g > 90;                                           // nothing of it stays white
    }
  EXPECT_GT(tinted, 400);
  EXPECT_EQ(untinted, 0);
  EXPECT_EQ(p.LitAll(), p.LitIn(222, 432, 318, 528)) << "the picture stays in its rectangle";
  EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(UiRendererTest, ImageWithoutSpriteShowsItsColourAndAMissingPictureOneErrorOnly) {
  Image& block = Place<Image>("Block", {270, 960, 0}, {100, 100});
  block.color = {0, 0, 1, 1};
  Sprite& lost = world_->CreateAsset<Sprite>();
  lost.texture = "sprites/not_there.png";
  Place<Image>("Lost", {810, 960, 0}, {100, 100}).sprite = &lost;
  Draw();
  const Picture p = Draw();
  EXPECT_EQ(p.At(135, 480).b, 255);
  EXPECT_EQ(p.LitIn(375, 430, 435, 530), 0) << "no blank box where the picture is missing";
  EXPECT_EQ(log_.Count(LogLevel::Error), 1) << "one error over two frames";
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "no file 'sprites/not_there.png'"));
}

// Each row: the canvas groups above a white block; it shows at the product of their alphas.
// Pictures the window must refuse, kept where the fuzzer replays them: each is one error naming
// its sprite's file and why, and its image draws nothing.
TEST_F(UiRendererTest, APictureThatCanNotBeUsedIsOneErrorAndDrawsNothing) {
  struct Row {
    const char* file;  // under fuzz/regressions/sprite
    const char* mustSay;
    const char* why;
  };
  const Row rows[] = {
      {"not_a_png.png", "not a PNG picture", "another format's file"},
      {"truncated.png", "the picture does not decode", "cut off in its picture data"},
      {"claims_30000_px_a_side.png",
       "the picture is 30000 x 30000 px, beyond the sprite limit of 4096 x 4096 px",
       "refused from its header, before its pixels take memory"},
      {"grey_16384_by_65536_px.png", "the picture is 16384 x 65536 px, beyond the sprite limit",
       "4 GiB as RGBA"},
      {"side_4097_px.png", "the picture is 4097 x 1 px, beyond the sprite limit",
       "one pixel past the limit"},
      {"chunk_claims_2_gib.png",
       "the picture does not decode: a chunk at byte 33 claims 2080374830 bytes",
       "the decoder would make room for it first"},
      {"empty_first_image_data.png", "the picture does not decode",
       "the decoder would copy into a buffer it has not made"},
  };
  const fs::path root = fs::path(::testing::TempDir()) / "orvo_bad_pictures";
  fs::remove_all(root);
  fs::create_directories(root / "sprites");
  for (const Row& r : rows)
    fs::copy_file(fs::path(ORVO_ASSET_DIR) / ".." / "fuzz" / "regressions" / "sprite" / r.file,
                  root / "sprites" / r.file);
  ui_ = std::make_unique<RenderGl::UiRenderer>(root.string());
  ASSERT_TRUE(ui_->Init());
  for (size_t i = 0; i < std::size(rows); ++i) {
    Sprite& sprite = world_->CreateAsset<Sprite>();
    sprite.texture = std::string("sprites/") + rows[i].file;
    Place<Image>(rows[i].file, {100.0f + 200.0f * static_cast<float>(i), 960, 0}, {100, 100})
        .sprite = &sprite;
  }
  Draw();
  const Picture p = Draw();
  fs::remove_all(root);
  EXPECT_EQ(p.LitAll(), 0) << "no picture and no blank box";
  EXPECT_EQ(log_.Count(LogLevel::Error), static_cast<int>(std::size(rows)))
      << "one error each over two frames";
  for (const Row& r : rows)
    EXPECT_TRUE(log_.Contains(LogLevel::Error,
                              std::string("picture 'sprites/") + r.file + "': " + r.mustSay))
        << r.why;
}

struct GroupRow {
  const char* why;
  float outer, inner;
  int expect;  // the block's grey level over black
};
void PrintTo(const GroupRow& r, std::ostream* os) { *os << r.why; }

class CanvasGroups : public UiRendererTest, public ::testing::WithParamInterface<GroupRow> {};

TEST_P(CanvasGroups, AlphaMultipliesDownTheTree) {
  const GroupRow& r = GetParam();
  SceneObject& outer = world_->CreateObject("Outer");
  outer.AddComponent<CanvasGroup>()->SetAlpha(r.outer);
  SceneObject& inner = world_->CreateObject("Inner");
  inner.GetTransform().SetParent(&outer.GetTransform(), false);
  inner.AddComponent<CanvasGroup>()->SetAlpha(r.inner);
  Place<Image>("Block", {540, 960, 0}, {200, 200}, &inner.GetTransform());
  Place<Text>("Label", {540, 960, 0}, {200, 200}, &inner.GetTransform()).text = "OK";
  const Picture p = Draw();
  EXPECT_NEAR(p.At(270, 500).g, r.expect, 3);
  if (r.expect == 0) {
    EXPECT_EQ(p.LitAll(), 0);
    EXPECT_EQ(stats_.drawCalls, 0) << "nothing to draw costs no call";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CanvasGroups,
    ::testing::Values(GroupRow{"both opaque", 1, 1, 255},
                      GroupRow{"the outer group fades all below it", 0.5f, 1, 128},
                      GroupRow{"nested groups multiply", 0.5f, 0.5f, 64},
                      GroupRow{"alpha 0 above draws nothing at all", 0, 1, 0},
                      GroupRow{"alpha 0 nearer draws nothing at all", 1, 0, 0}));

// A door side 25 m down the lane, as door_side.json places its label and icon.
struct DoorRow {
  const char* why;
  const char* text;
};
void PrintTo(const DoorRow& r, std::ostream* os) { *os << r.why; }

class DoorLabels : public UiRendererTest, public ::testing::WithParamInterface<DoorRow> {};

TEST_P(DoorLabels, AWorldLabelIsDrawnWhereTheCameraSeesIt) {
  Camera& camera = LevelCamera();
  SceneObject& side = world_->CreateObject("Side");
  side.GetTransform().SetPosition({-2, 0, 25});
  side.AddComponent<Canvas>()->renderMode = CanvasRenderMode::World;
  RichText& label = Place<RichText>("Label", {0, 2.2f, 0}, {240, 110}, &side.GetTransform());
  label.fontSize = 80;
  label.text = GetParam().text;
  const Picture p = Draw();

  const auto at = Engine::ProjectToFramebuffer(Engine::ViewProjectionOf(camera, 0.5625f),
                                               label.GetTransform().Position(), kWidth, kHeight);
  ASSERT_TRUE(at);
  // 2.4 m x 1.1 m about 38 m away: about 32 x 15 px.
  const int x = static_cast<int>(at->pixel.x), y = static_cast<int>(at->pixel.y);
  EXPECT_GT(p.LitIn(x - 20, y - 10, x + 20, y + 10), 15);
  EXPECT_EQ(p.LitAll(), p.LitIn(x - 20, y - 10, x + 20, y + 10)) << "only there";
  EXPECT_TRUE(log_.Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DoorLabels,
    ::testing::Values(DoorRow{"times", "\u00D72"}, DoorRow{"divide", "\u00F73"},
                      DoorRow{"the minus sign", "\u22125"}, DoorRow{"hyphen minus", "-5"},
                      DoorRow{"the times sign alone is a glyph, not a gap", "\u00D7"}));

TEST_F(UiRendererTest, WorldLabelsBehindTheCameraOrWithoutOneAreNotDrawn) {
  SceneObject& crowd = world_->CreateObject("Crowd");
  crowd.AddComponent<Canvas>()->renderMode = CanvasRenderMode::World;
  Place<Text>("Count", {0, 2.6f, -20}, {140, 64}, &crowd.GetTransform()).text = "24";
  EXPECT_EQ(Draw().LitAll(), 0) << "no camera";
  LevelCamera();
  EXPECT_EQ(Draw().LitAll(), 0) << "8 m behind the camera";
  crowd.GetTransform().SetPosition({0, 0, 20});
  EXPECT_GT(Draw().LitAll(), 0) << "in front of it";
}

// The count panel over the crowd: a half-black plate with the count on it. The text must lie
// over the plate, though both sit at the same point.
TEST_F(UiRendererTest, AWorldPanelsTextLiesOverItsPlate) {
  LevelCamera();
  SceneObject& crowd = world_->CreateObject("Crowd");
  crowd.GetTransform().SetPosition({0, 0, 3});
  Image& panel = Place<Image>("CountPanel", {0, 2.6f, 0}, {140, 64}, &crowd.GetTransform());
  panel.GetSceneObject().AddComponent<Canvas>()->renderMode = CanvasRenderMode::World;
  panel.color = {0.2f, 0.2f, 0.2f, 1};
  Text& count = Place<Text>("Count", {0, 0, 0}, {140, 64}, &panel.GetTransform());
  count.text = "24";
  count.fontSize = 48;
  const Picture p = Draw();
  int white = 0, plate = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Pixel q = p.At(x, y);
      white += q.r > 200 && q.g > 200;
      plate += q.r > 40 && q.r < 60;
    }
  EXPECT_GT(white, 20);
  EXPECT_GT(plate, white);
}

TEST_F(UiRendererTest, ScreenWidgetsLieOverWorldOnesAndDrawInHierarchyOrder) {
  LevelCamera();
  SceneObject& side = world_->CreateObject("Side");
  side.GetTransform().SetPosition({0, 0, 10});
  side.AddComponent<Canvas>()->renderMode = CanvasRenderMode::World;
  Image& sign =
      Place<Image>("Sign", {0, 2, 0}, {4000, 4000}, &side.GetTransform());  // fills the view
  sign.color = {1, 0, 0, 1};
  Image& under = Place<Image>("Under", {540, 960, 0}, {400, 400});
  under.color = {0, 1, 0, 1};
  Image& over = Place<Image>("Over", {540, 960, 0}, {200, 200}, &under.GetTransform());
  over.GetTransform().SetLocalPosition({0, 0, 0});
  over.color = {0, 0, 1, 1};
  const Picture p = Draw();
  EXPECT_EQ(p.At(10, 10).r, 255) << "the world sign behind";
  EXPECT_EQ(p.At(180, 480).g, 255) << "the screen image over it";
  EXPECT_EQ(p.At(270, 480).b, 255) << "its child over it";
  EXPECT_EQ(stats_.drawCalls, 1);
}

TEST_F(UiRendererTest, AButtonWithoutAnImageShowsAPlateUnderItsLabel) {
  Button& button = Place<Button>("Next", {540, 560, 0}, {420, 150});
  Place<Text>("Label", {0, 0, 0}, {420, 150}, &button.GetTransform()).text = "NEXT";
  // At half size the button covers x 165..375, y 242.5..317.5; (185, 280) is left of its label.
  Picture p = Draw();
  EXPECT_TRUE(p.At(185, 280).Lit()) << "a plate";
  int white = 0;
  for (int y = 243; y < 317; ++y)
    for (int x = 165; x < 375; ++x) white += p.At(x, y).r > 200 && p.At(x, y).g > 200;
  EXPECT_GT(white, 20) << "the white label over the plate";
  EXPECT_EQ(p.LitAll(), p.LitIn(165, 242, 375, 318));
  Image* look = button.GetSceneObject().AddComponent<Image>();
  look->size = button.size;
  look->color = {0, 1, 0, 1};
  p = Draw();
  EXPECT_EQ(p.At(185, 280).g, 255) << "the image is the button's look";
  EXPECT_EQ(p.At(185, 280).b, 0) << "and no plate shows";
}

// Lines break at '\n' and, when too wide for the rectangle, at a space; the block stays centred.
TEST_F(UiRendererTest, TextTooWideForItsRectangleWrapsAtSpaces) {
  Text& tips = Place<Text>("StartTips", {540, 960, 0}, {240, 600});  // x 210..330 at half size
  tips.text = "SWIPE TO RUN";
  tips.fontSize = 56;
  const Picture p = Draw();
  EXPECT_EQ(p.LitAll(), p.LitIn(210, 0, 330, kHeight)) << "no line runs out of the sides";
  int bands = 0;
  double inkY = 0, ink = 0;
  bool inBand = false;
  for (int y = 0; y < kHeight; ++y) {
    const int row = p.LitIn(0, y, kWidth, y + 1);
    bands += row > 0 && !inBand;
    inBand = row > 0;
    inkY += static_cast<double>(row) * y;
    ink += row;
  }
  EXPECT_EQ(bands, 2) << "SWIPE / TO RUN";
  EXPECT_NEAR(inkY / ink, 480, 8) << "the block centred on the rectangle";
}

TEST_F(UiRendererTest, AFullAtlasIsRefilledWithinTheFrameAndNothingIsLost) {
  ui_.reset();
  ui_ = std::make_unique<RenderGl::UiRenderer>(ORVO_ASSET_DIR,
                                               RenderGl::UiRendererSettings{.atlasSize = 256});
  ASSERT_TRUE(ui_->Init());
  // Ten labels of big distinct glyphs need several atlases of 256 x 256.
  const char* words[] = {"ABCD", "EFGH", "IJKL", "MNOP", "QRST",
                         "UVWX", "YZab", "cdef", "ghij", "klmn"};
  for (int i = 0; i < 10; ++i) {
    const Vec3 at{270.0f + 540.0f * static_cast<float>(i % 2),
                  200.0f + 380.0f * static_cast<float>(i / 2), 0};
    Text& t = Place<Text>("Word", at, {500, 300});
    t.text = words[i];
    t.fontSize = 120;
  }
  const Picture p = Draw();
  EXPECT_GT(stats_.drawCalls, 1);
  for (int i = 0; i < 10; ++i) {
    const int cx = 135 + 270 * (i % 2), cy = 100 + 190 * (i / 2);
    EXPECT_GT(p.LitIn(cx - 120, cy - 70, cx + 120, cy + 70), 200) << words[i];
  }
}

TEST(UiRendererInit, AMissingFontGivesOneErrorNamingTheFile) {
  RenderGl::OffscreenContext ctx;
  if (!ctx.Create(64, 64)) GTEST_SKIP() << "no offscreen GL here: " << ctx.Error();
  LogCapture log;
  World world(WorldSettings{.assetRoot = ORVO_ASSET_DIR});
  RenderGl::UiRenderer ui(
      ORVO_ASSET_DIR, {.fontPath = "/nowhere/NoSuchFont.ttf", .boldFontPath = "/nowhere/Bold.ttf"});
  EXPECT_FALSE(ui.Init());
  ASSERT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "/nowhere/NoSuchFont.ttf"));
  RenderGl::FrameStats stats;
  ui.Draw(world, 64, 64, stats);  // safe, and draws nothing
  EXPECT_EQ(stats.drawCalls, 0);
}

}  // namespace
