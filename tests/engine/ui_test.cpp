/*
 * Checks which widget a point hits, how finger touches turn into button clicks, and how level data
 * binds a button to a component's method. Two tables carry most of it: a hit row builds its own
 * scene and names the widget expected under a point, while a tap row takes one finger through
 * down, move and up over a fixed scene. The fixture registers the component types first, so scenes
 * and templates can name them. Touches are fed in between world frames, and it is the frame that
 * turns them into clicks.
 */
#include "engine/ui.h"

#include "engine/resources.h"
#include "engine/touch.h"
#include "engine/type_name.h"
#include "engine/world.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/tap.h"

#include <gmock/gmock.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Engine;
using EngineTest::EngineFixture;

// A component whose method level data binds to a button.
class UiClickProbe : public Component {
 public:
  // Reached by its registered name, so the count shows which copy of the component a bound button
  // called, and how often.
  void Hit() { ++hits; }
  int hits = 0;
};

// A widget of type T centred at `centre`, size 100 x 100 unless told.
template <class T>
T& Place(const char* name, Vec2 centre, Transform* parent = nullptr, Vec2 size = {100, 100}) {
  // The world owns the object, so the reference handed back lasts only as long as that object
  // does.
  SceneObject& o = CreateObject(name);
  // Parenting comes before positioning, because false keeps the local values and would move the
  // object. Set afterwards, the position is in world terms: an icon placed at 420 under a button
  // at 500 ends up at 420, with a local offset of -80.
  if (parent) o.GetTransform().SetParent(parent, false);
  o.GetTransform().SetPosition({centre.x, centre.y, 0});
  T* w = o.AddComponent<T>();
  w->size = size;
  return *w;
}

// Walks the scene in order and gives the first object of that name, so names within a test should
// differ. It throws when there is none, since callers use the reference at once.
SceneObject& Named(const char* name) {
  std::vector<SceneObject*> all;
  detail::CollectInOrder(World::Current().Objects(), false, all);
  for (SceneObject* o : all)
    if (o->Name() == name) return *o;
  throw std::runtime_error(name);
}

class UiTest : public EngineFixture {
 protected:
  UiTest() {
    RegisterUiComponents();
    // The string is what level data must use to bind a button to this method; a name that was not
    // registered is reported as an error when called.
    RegisterComponent<UiClickProbe>("UiClickProbe").Method("Hit", &UiClickProbe::Hit);
  }
  // "object/Type" of what the point hits, or "" for nothing.
  std::string HitAt(Vec2 p) {
    Widget* w = world().Ui().Raycast(p);
    // The type is part of the answer because one object can hold two widgets, as in "a/Image"
    // against "a/Button".
    return w ? w->GetSceneObject().Name() + "/" + SimpleNameOf(*w) : "";
  }
};

// ---- hit test ----

struct HitCase {
  const char* why;
  // A function rather than ready widgets: the table's values are made before the fixture of any
  // test exists, so the scene can only be built once the test runs.
  std::function<void()> build;
  Vec2 point;
  // Empty means nothing is hit, and then IsOverGui is expected to be false as well.
  const char* hit;
};
// Failures name the row by its reason.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.why; }

class UiRaycast : public UiTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(UiRaycast, FindsTheTopmostWidgetThatCatchesFingers) {
  const HitCase& c = GetParam();
  c.build();
  EXPECT_EQ(HitAt(c.point), c.hit) << c.why;
  // The wrap in std::string makes this compare text; a bare const char* against "" would compare
  // addresses.
  EXPECT_EQ(world().Ui().IsOverGui(c.point), std::string(c.hit) != "") << c.why;
}

// Two images on the same spot: "a" first, then "b" (drawn over it).
void TwoImages() {
  Place<Image>("a", {100, 100});
  Place<Image>("b", {100, 100});
}

INSTANTIATE_TEST_SUITE_P(
    Ui, UiRaycast,
    ::testing::Values(
        HitCase{"inside the only widget, near its min corner",
                [] {
                  // A size of 100 around 100 spans 50..150, so 51 is one unit inside on both axes.
                  Place<Image>("a", {100, 100});
                },
                {51, 51},
                "a/Image"},
        HitCase{"just outside it (the rectangle is 50..150)",
                [] {
                  Place<Image>("a", {100, 100});
                },
                {151, 100},
                ""},
        HitCase{"a shared edge belongs to the widget whose min edge it is",
                [] {
                  // At x = 150 "right" (150..250) begins and "left" (50..150) ends. "left" is made
                  // later and would be on top if both held the edge, so the answer shows that a
                  // max edge is left out.
                  Place<Image>("right", {200, 100});
                  Place<Image>("left", {100, 100});
                },
                {150, 100},
                "right/Image"},
        HitCase{"of two on one spot the later root is on top", TwoImages, {100, 100}, "b/Image"},
        HitCase{"a child is on top of its parent, even one made before the parent",
                [] {
                  Image& child = Place<Image>("child", {100, 100});
                  Image& parent = Place<Image>("parent", {100, 100});
                  // Passing true keeps the world position, so both still cover the point after the
                  // move.
                  child.GetTransform().SetParent(&parent.GetTransform(), true);
                },
                {100, 100},
                "child/Image"},
        HitCase{"a later root covers an earlier root's child",
                [] {
                  Image& parent = Place<Image>("parent", {100, 100});
                  Place<Image>("later", {100, 100});
                  // By creation order this child would be on top. By tree order it comes right
                  // after its parent and before "later", which therefore covers it.
                  Place<Image>("child", {100, 100}, &parent.GetTransform());  // made last
                },
                {100, 100},
                "later/Image"},
        HitCase{"on one object the later component is on top, whenever each was enabled",
                [] {
                  Image& a = Place<Image>("a", {100, 100});
                  // Each widget has its own size, so the button needs one even though it shares
                  // the image's object.
                  a.GetSceneObject().AddComponent<Button>()->size = {100, 100};
                  // Switching off and on makes the image the last one enabled. If the order
                  // followed enabling, the image would win here.
                  a.SetEnabled(false);
                  a.SetEnabled(true);
                },
                {100, 100},
                "a/Button"},
        HitCase{"an inactive object is not hit",
                [] {
                  TwoImages();
                  Named("b").SetActive(false);
                },
                {100, 100},
                "a/Image"},
        HitCase{"a disabled widget is not hit",
                [] {
                  TwoImages();
                  Named("b").GetComponent<Image>()->SetEnabled(false);
                },
                {100, 100},
                "a/Image"},
        HitCase{"a widget that is no raycast target lets the finger through",
                [] {
                  TwoImages();
                  Named("b").GetComponent<Image>()->raycastTarget = false;
                },
                {100, 100},
                "a/Image"},
        HitCase{"text labels let fingers through by default",
                [] {
                  Place<Image>("a", {100, 100});
                  // Both labels are made after the image and lie over it, so the image is found
                  // only because neither of them catches the finger.
                  Place<Text>("label", {100, 100});
                  Place<RichText>("rich", {100, 100});
                },
                {100, 100},
                "a/Image"},
        HitCase{"a canvas group at alpha 0 above a widget lets the finger through",
                [] {
                  TwoImages();
                  SceneObject& g = CreateObject("group");
                  g.AddComponent<CanvasGroup>()->SetAlpha(0.0f);
                  // The group is a root made after "a", so "b" still lies above "a" once moved
                  // under it. Only the group's alpha takes "b" out of the test.
                  Named("b").GetTransform().SetParent(&g.GetTransform(), true);
                },
                {100, 100},
                "a/Image"},
        HitCase{"a canvas group that does not block raycasts, on the widget's own object",
                [] {
                  TwoImages();
                  // Alpha is left alone here, so this flag by itself must let the finger through,
                  // and it must count for a widget on the group's own object too.
                  Named("b").AddComponent<CanvasGroup>()->blocksRaycasts = false;
                },
                {100, 100},
                "a/Image"},
        HitCase{"a fading group that is still visible blocks",
                [] {
                  TwoImages();
                  // Close to zero but not zero: a group stops catching fingers at alpha 0, not at
                  // some small value above it.
                  Named("b").AddComponent<CanvasGroup>()->SetAlpha(0.01f);
                },
                {100, 100},
                "b/Image"},
        HitCase{"a disabled canvas group gates nothing",
                [] {
                  TwoImages();
                  CanvasGroup* g = Named("b").AddComponent<CanvasGroup>();
                  g->SetAlpha(0.0f);
                  // Alpha stays at 0, so "b" is hit only if the walk up the tree passes over
                  // disabled groups.
                  g->SetEnabled(false);
                },
                {100, 100},
                "b/Image"},
        HitCase{"a faded group's whole subtree is passed; what lies beneath outside it is hit",
                [] {
                  Place<Image>("beneath", {100, 100});
                  Image& a = Place<Image>("a", {100, 100});
                  a.GetSceneObject().AddComponent<CanvasGroup>()->SetAlpha(0.0f);
                  // "b" has no group of its own and is passed because of the one on its parent.
                  // "beneath" is a separate root, so the search goes on down to it.
                  Place<Image>("b", {100, 100}, &a.GetTransform());
                },
                {100, 100},
                "beneath/Image"},
        HitCase{"the transform's scale enlarges the rectangle",
                [] {
                  // Unscaled, this spans 250..350 and would miss 210; at scale 2 the half size is
                  // 100, which gives 200..400.
                  Image& a = Place<Image>("a", {300, 100});
                  a.GetTransform().SetLocalScale({2, 2, 1});  // 200..400
                },
                {210, 100},
                "a/Image"},
        HitCase{"the pivot says which point sits at the position",
                [] {
                  // With pivot 0, 0 the position is the min corner. A centred pivot would end the
                  // rectangle at 150 and miss 190.
                  Place<Image>("a", {100, 100}).pivot = {0, 0};
                },  // 100..200
                {190, 190},
                "a/Image"}));

// ---- buttons and fingers ----

enum class ButtonChange {
  // The changes are made before the finger goes down, except the last, which comes after the frame
  // that handled the press.
  None,
  NotInteractable,
  GroupNotInteractable,
  GroupFaded,
  LockedAfterDown
};

struct ClickCase {
  const char* why;
  Vec2 down;
  // Handled in a frame of its own, so a path that leaves the button is really seen there.
  Vec2 via;  // where the finger moves between down and up
  Vec2 up;
  ButtonChange change;
  int clicks;
};
// Failures name the row by its reason.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.why; }

class UiButtonTap : public UiTest, public ::testing::WithParamInterface<ClickCase> {};

// A full-screen background, then a button at 500, 500 (400..600 x 450..550) with a small icon.
TEST_P(UiButtonTap, ClicksWhenAFingerGoesDownAndUpOnTheButton) {
  const ClickCase& c = GetParam();
  // Made first, so it lies under the button, and it covers 0..1080 x 0..1920. A finger that misses
  // the button therefore still lands on a widget.
  Place<Image>("background", {540, 960}, nullptr, {1080, 1920});
  Button& button = Place<Button>("button", {500, 500}, nullptr, {200, 100});
  // It spans 405..435 in x, inside the button, and as a child lies on top. A press there hits the
  // icon first and has to be passed up to the button.
  Place<Image>("icon", {420, 500}, &button.GetTransform(), {30, 30});
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  CanvasGroup* group = nullptr;
  // The pointer stays null for the other changes; the lines that use it below test for the same
  // two values.
  if (c.change == ButtonChange::GroupNotInteractable || c.change == ButtonChange::GroupFaded)
    group = button.GetSceneObject().AddComponent<CanvasGroup>();
  if (c.change == ButtonChange::NotInteractable) button.interactable = false;
  if (c.change == ButtonChange::GroupNotInteractable) group->interactable = false;
  if (c.change == ButtonChange::GroupFaded) group->SetAlpha(0.0f);

  Touch::Down(0, c.down);
  world().RunFrame();
  // The press has already been taken while the button was interactable, so the lift has to check
  // the flag again.
  if (c.change == ButtonChange::LockedAfterDown) button.interactable = false;
  Touch::Move(0, c.via);
  world().RunFrame();
  Touch::Up(0, c.up);
  world().RunFrame();
  EXPECT_EQ(clicks, c.clicks) << c.why;
}

// Only where the finger goes down and where it comes up decide. Via 900, 900 and up at 590, 540
// still counts, as that lies within 400..600 x 450..550, while coming up at x = 700 is past the
// edge.
INSTANTIATE_TEST_SUITE_P(
    Ui, UiButtonTap,
    ::testing::Values(
        ClickCase{"down and up on it", {500, 500}, {510, 500}, {510, 500}, ButtonChange::None, 1},
        ClickCase{"leaving it and coming back before the up still clicks",
                  {500, 500},
                  {900, 900},
                  {590, 540},
                  ButtonChange::None,
                  1},
        ClickCase{"went down elsewhere and came up on it",
                  {100, 100},
                  {500, 500},
                  {500, 500},
                  ButtonChange::None,
                  0},
        ClickCase{"went down on it and came up elsewhere",
                  {500, 500},
                  {500, 500},
                  {700, 500},
                  ButtonChange::None,
                  0},
        ClickCase{"a finger on its icon presses the button",
                  {420, 500},
                  {420, 500},
                  {420, 500},
                  ButtonChange::None,
                  1},
        ClickCase{"a button that is not interactable",
                  {500, 500},
                  {500, 500},
                  {500, 500},
                  ButtonChange::NotInteractable,
                  0},
        ClickCase{"a canvas group above that is not interactable",
                  {500, 500},
                  {500, 500},
                  {500, 500},
                  ButtonChange::GroupNotInteractable,
                  0},
        ClickCase{"a faded-out group: the finger lands on the background",
                  {500, 500},
                  {500, 500},
                  {500, 500},
                  ButtonChange::GroupFaded,
                  0},
        ClickCase{"made non-interactable while the finger was down",
                  {500, 500},
                  {500, 500},
                  {500, 500},
                  ButtonChange::LockedAfterDown,
                  0}));

TEST_F(UiTest, AFingerOnlyClicksTheButtonItWentDownOn) {
  Button& a = Place<Button>("a", {100, 100});
  Button& b = Place<Button>("b", {300, 100});
  int clicksA = 0, clicksB = 0;
  a.onClick.AddListener([&] { ++clicksA; });
  b.onClick.AddListener([&] { ++clicksB; });
  Touch::Down(0, {100, 100});
  Touch::Down(1, {300, 100});
  // Both presses are handled before either finger lifts, so each finger has its own pressed button
  // to remember.
  world().RunFrame();
  Touch::Up(0, {300, 100});  // finger 0 lifts over b, which finger 1 pressed
  Touch::Up(1, {300, 100});
  world().RunFrame();
  // Both fingers lift over b, but finger 0 pressed a: a gets nothing because the lift was
  // elsewhere, and b counts one click, not two.
  EXPECT_EQ(clicksA, 0);
  EXPECT_EQ(clicksB, 1);
}

// ---- level data ----

TEST_F(UiTest, LevelDataBindsButtonsToMethodsByNameAndFillsTheWidgets) {
  // On failure the first log entry is shown as the reason; the check for an empty log keeps the
  // message itself from reading past the end.
  ASSERT_TRUE(world().LoadSceneNow("ui_hud"))
      << (log_.Entries().empty() ? "" : log_.Entries()[0].text);
  auto* probe = world().FindObjectOfType<UiClickProbe>();
  auto* button = world().FindObjectOfType<Button>();
  auto* image = world().FindObjectOfType<Image>();
  // An assert, so the test stops here instead of following a null pointer below.
  ASSERT_TRUE(probe && button && image);
  ASSERT_TRUE(image->sprite);
  EXPECT_EQ(image->sprite->texture, "icons/chaser.png");
  EXPECT_EQ(world().FindObjectOfType<RichText>()->text, "LEVEL <b>1</b>");
  EXPECT_EQ(world().FindObjectOfType<Text>()->color, (Rgba{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(button->EffectiveAlpha(), 0.25f) << "the groups above multiply";

  std::string order;
  // The bound method must already have run when a listener added in code is called. Text is
  // appended, so a second call would also make the comparison fail.
  button->onClick.AddListener([&] { order += probe->hits == 1 ? "listener after the call" : "?"; });
  TestSupport::Tap(world(), {540, 560});  // the button sits at 540, 960 - 400
  EXPECT_EQ(probe->hits, 1);
  EXPECT_EQ(order, "listener after the call");
  EXPECT_EQ(world().Ui().Raycast({540, 560}), static_cast<Widget*>(button))
      << "the title on it is a label, so the button itself is hit";
}

TEST_F(UiTest, ACopiedTemplateButtonCallsTheCopysComponent) {
  SceneObject* panel = Resources::LoadObject("ui/panel");
  ASSERT_NE(panel, nullptr);
  // The binding in the template points at the template's own probe; the copy must have it turned
  // to the copied probe.
  SceneObject& copy = Instantiate(*panel);
  Button* button = copy.GetComponentInChildren<Button>();
  ASSERT_NE(button, nullptr);
  button->Click();
  EXPECT_EQ(copy.GetComponent<UiClickProbe>()->hits, 1);
  // Stays 0, since a click on the copy must not reach back into the template it was made from.
  EXPECT_EQ(panel->GetComponent<UiClickProbe>()->hits, 0);
}

TEST_F(UiTest, AnUnregisteredMethodIsReportedWhenTheSceneStartsAndOnEachClick) {
  // The load itself succeeds: a bad method name is logged and does not reject the scene.
  ASSERT_TRUE(world().LoadSceneNow("ui_bad_call"));
  const char* message = "method [Nope] is NOT registered for calls by name on [UiClickProbe]";
  EXPECT_EQ(log_.Count(LogLevel::Error, message), 1);
  world().FindObjectOfType<Button>()->Click();
  // The count goes from 1 at the start to 2, so the click reports again rather than staying silent
  // after the first time.
  EXPECT_EQ(log_.Count(LogLevel::Error, message), 2);
}

TEST_F(UiTest, ClickByCodeRespectsInteractable) {
  Button& b = Place<Button>("b", {100, 100});
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  // Click needs no finger and no frame; the listener runs inside the call. The second call finds
  // the flag off and adds nothing, which leaves 1.
  b.Click();
  b.interactable = false;
  b.Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, DestroyedWidgetsLeaveTheHitTest) {
  Image& a = Place<Image>("a", {100, 100});
  Destroy(a.GetSceneObject());
  // Destruction waits for the end of the frame, so the widget is gone only after this. The
  // reference to it must not be used from here on.
  world().RunFrame();
  EXPECT_EQ(HitAt({100, 100}), "");
}

}  // namespace
