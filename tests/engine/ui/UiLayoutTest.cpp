// UI arithmetic and controls that work without a GPU: canvas scaling,
// rectangles, layout containers, image fills, button clicks and bindings.
#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "engine/input/InputState.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/ImageFill.h"
#include "engine/ui/JoystickVisual.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// Counts its calls, so a test can tell how often a button's bindings reached it.
class ClickTarget : public Component {
 public:
  void Open() { ++opened; }
  void Close() { ++closed; }
  int opened = 0, closed = 0;
};
// Bindings name the component and the operation by string, so both must be registered under these
// exact names before a click can find them.
BOTFORGE_REGISTER_COMPONENT(ClickTarget, Operation("Open", &ClickTarget::Open), Operation("Close", &ClickTarget::Close));

// Compares the corners to a thousandth of a unit, since scaling by factors such as 2/3 does not
// give exact floats.
void ExpectRect(const UiRect& r, Vec2 min, Vec2 max, const std::string& what) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
  EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
  EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
  EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
}

}  // namespace

TEST(CanvasScale, BlendsWidthAndHeightMatchInLogSpace) {
  const Vec2 reference(1080, 1920);
  struct Case {
    Vec2 screen;
    float match, scale;
  } cases[] = {
      {{720, 1280}, 0.0f, 2.0f / 3.0f},  // the same aspect: every match agrees
      {{720, 1280}, 1.0f, 2.0f / 3.0f},
      {{1080, 1080}, 0.0f, 1.0f},        // a square window: width says 1,
      {{1080, 1080}, 1.0f, 0.5625f},     // height says 0.5625,
      {{1080, 1080}, 0.5f, 0.75f},       // halfway is their geometric mean
      {{2160, 3840}, 0.5f, 2.0f},
      {{0, 1280}, 0.5f, 1.0f},           // a minimised window does not divide by zero
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CanvasScaleFactor(c.screen, reference, c.match), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
}

// The size is added to the span between the anchors, and the pivot point of the result lands on
// the anchor point plus the position, with y pointing up. For the top-left case the anchor is (0,
// 1920), so the pivot lands on (20, 1890). The pivot is the rectangle's own top-left corner, which
// puts its bottom at 1890 - 100 = 1790. For the stretched case the width is 1080 - 40 = 1040,
// leaving 20 on each side.
TEST(RectResolve, AnchorsPivotPositionAndSize) {
  const UiRect parent{{0, 0}, {1080, 1920}};
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, size, min, max;
  } cases[] = {
      {"fixed, centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935}, {590, 985}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100}, {20, 1790}, {220, 1890}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20}, {1060, 1900}},
      {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 120}, {0, 10}, {1080, 130}},
  };
  for (const Case& c : cases)
    ExpectRect(ResolveRect(parent, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size), c.min, c.max, c.what);
}

TEST(LayoutGroupArrange, ColumnFromTheTopWithPaddingSpacingAndAlignment) {
  LayoutGroup column;
  column.spacing = 10;
  column.padding = {5, 5, 20, 0};  // left, right, top, bottom
  const UiRect box{{0, 0}, {200, 500}};
  // The column is filled downwards from 500 - 20 = 480. The first row takes 440 to 480, the
  // spacing takes 10, and the second row takes 370 to 430.
  auto rows = column.Arrange(box, {{100, 40}, {150, 60}});
  ASSERT_EQ(rows.size(), 2u);
  ExpectRect(rows[0], {5, 440}, {105, 480}, "first row under the top padding");
  ExpectRect(rows[1], {5, 370}, {155, 430}, "second row one spacing below");

  // Centring uses the width inside the padding, 5 to 195. The 90 units left over are halved, so
  // the row starts at 5 + 45 = 50.
  column.childAlignment = LayoutGroup::Alignment::Center;
  ExpectRect(column.Arrange(box, {{100, 40}})[0], {50, 440}, {150, 480}, "centred");
  // Expanding overrides the row's own width of 100 and leaves no room for the alignment to act on.
  // The height along the column stays 40.
  column.expandAcross = true;
  ExpectRect(column.Arrange(box, {{100, 40}})[0], {5, 440}, {195, 480}, "expanded");

  LayoutGroup row;
  row.direction = LayoutGroup::Direction::Horizontal;
  row.spacing = 4;
  // The second cell starts after the first cell's 30 units and the spacing of 4. With no padding
  // set, both touch the top of the box at 500.
  auto cells = row.Arrange(box, {{30, 30}, {30, 30}});
  ExpectRect(cells[1], {34, 470}, {64, 500}, "row cells from the left, at the top");
}

// An empty canvas on a 720 x 1280 screen. The canvas scale there is 2/3, so layout works in 1080 x
// 1920 canvas units while pointer positions are given in pixels. The scene is declared before the
// UI system because the UI system is built from it and must be destroyed first.
class UiTree : public ::testing::Test {
 protected:
  Scene scene;
  UiSystem ui{scene};
  GameObject* canvasObject = nullptr;

  void SetUp() override {
    ui.SetScreenSize({720, 1280});
    canvasObject = scene.CreateObject("canvas");
    canvasObject->AddComponent<Canvas>();
  }
  // Sets nothing but the size. Anchors, pivot and position keep their defaults, which centre the
  // element in its parent.
  RectTransform* Element(const char* name, Transform* parent, Vec2 size) {
    GameObject* o = scene.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    return rt;
  }
};

TEST_F(UiTree, InventoryRowsCloseTheGapWhenOneIsRemoved) {
  RectTransform* panel = Element("panel", &canvasObject->transform(), {300, 600});
  // With all three at (0, 1), the panel's top-left corner sits on the screen's, so it covers 1920
  // - 600 = 1320 up to 1920.
  panel->anchorMin = panel->anchorMax = panel->pivot = {0, 1};  // top-left of the screen
  panel->gameObject().AddComponent<LayoutGroup>()->spacing = 10;
  RectTransform* rows[3];
  for (int i = 0; i < 3; ++i) rows[i] = Element("row", &panel->transform(), {300, 100});
  ui.Layout();
  ExpectRect(panel->rect(), {0, 1320}, {300, 1920}, "panel in canvas units");
  // Each row above takes 100 plus a spacing of 10, so the third row's top is 1920 - 220 = 1700.
  ExpectRect(rows[2]->rect(), {0, 1600}, {300, 1700}, "third row");

  // An inactive row must give up its spacing along with its height, or the third row would stop
  // short of 1810.
  rows[1]->gameObject().SetActive(false);
  ui.Layout();
  ExpectRect(rows[2]->rect(), {0, 1710}, {300, 1810}, "third row moved up into the second's place");

  // A destroyed row leaves at once, though the object lives to the frame's end.
  rows[1]->gameObject().SetActive(true);
  // No frame runs between this and the layout, so the object still exists and the layout has to
  // pass over it by its destroyed state. The second row is active again and becomes the first one
  // laid out.
  scene.Destroy(&rows[0]->gameObject());
  ui.Layout();
  ExpectRect(rows[1]->rect(), {0, 1820}, {300, 1920}, "second row at the top");
}

TEST_F(UiTree, ButtonClickCallsBoundOperationsInOrder) {
  GameObject* menu = scene.CreateObject("menu");
  auto* target = menu->AddComponent<ClickTarget>();
  RectTransform* rt = Element("button", &canvasObject->transform(), {200, 100});
  auto* button = rt->gameObject().AddComponent<Button>();
  // Open is bound twice on purpose: each binding has to run, even when it repeats an earlier one,
  // so one click counts two opens and one close.
  button->onClick = {{menu, "ClickTarget", "Open"}, {menu, "ClickTarget", "Close"}, {menu, "ClickTarget", "Open"}};
  // The canvas centre, in pixels of the 720 x 1280 window.
  const Vec2 centre(360, 640), outside(10, 10);

  // PointerDown reports whether a control took the press. No Layout call comes before it, so it
  // cannot depend on the caller having made one.
  EXPECT_TRUE(ui.PointerDown(centre));
  EXPECT_TRUE(button->pressed());
  ui.PointerUp(centre);
  EXPECT_EQ(target->opened, 2);
  EXPECT_EQ(target->closed, 1);

  // Pressed, then dragged off before release: no click.
  ui.PointerDown(centre);
  // A click needs both the press and the release on the button, so the count stays at 2 from the
  // first click.
  ui.PointerUp(outside);
  EXPECT_EQ(target->opened, 2);
  // Nothing lies under this point, so the press is reported as not taken and can be used by
  // something else.
  EXPECT_FALSE(ui.PointerDown(outside));

  button->interactable = false;
  ui.PointerDown(centre);
  ui.PointerUp(centre);
  EXPECT_EQ(target->opened, 2);
  // The flag is honoured when Click is called directly as well, not just through the pointer, and
  // the result tells the caller that nothing was run.
  EXPECT_FALSE(button->Click());

  // A target destroyed since the level was loaded is skipped.
  button->interactable = true;
  scene.Destroy(menu);
  // Destruction takes effect at the end of a frame, so one must run before the bindings are left
  // without their target.
  scene.Frame(0.02f);
  // The click itself still counts as done, although none of its three bindings has a target any
  // more.
  EXPECT_TRUE(button->Click());
}

TEST_F(UiTree, ScaledElementIsClickedWhereItIsDrawn) {
  GameObject* menu = scene.CreateObject("menu");
  auto* target = menu->AddComponent<ClickTarget>();
  RectTransform* rt = Element("button", &canvasObject->transform(), {100, 100});
  // Layout still gives 100 units, reaching 50 from the centre. The scale doubles that reach to
  // 100, and the hit test has to take it into account.
  rt->transform().SetLocalScale({2, 2, 1});
  rt->gameObject().AddComponent<Button>()->onClick = {{menu, "ClickTarget", "Open"}};
  // 80 canvas units right of the centre: outside the 100-unit rectangle but
  // inside it at twice the size. 80 units are 80 * 2/3 pixels.
  Vec2 p(360 + 80.0f * 2 / 3, 640);
  ui.PointerDown(p);
  ui.PointerUp(p);
  EXPECT_EQ(target->opened, 1);
}

TEST_F(UiTree, StickVisualFollowsTheFingerAndHidesOnRelease) {
  // The stick is an ordinary scene object outside the canvas. It turns touches into a state, and
  // the visual, linked to it below, turns that state into rectangles.
  auto* stick = scene.CreateObject("stick")->AddComponent<VirtualJoystick>();
  RectTransform* area = Element("joystick", &canvasObject->transform(), {300, 300});
  RectTransform* background = Element("background", &area->transform(), {200, 200});
  RectTransform* handle = Element("handle", &background->transform(), {80, 80});
  auto* visual = area->gameObject().AddComponent<JoystickVisual>();
  visual->joystick = stick;
  visual->background = background;
  visual->handle = handle;

  InputState input;
  // The order matters: the input takes in the event, the stick reads the input, and the layout
  // then places the visual from the stick. Laying out earlier would show the previous step's
  // finger.
  auto finger = [&](InputEvent::Type type, Vec2 at) {
    input.Advance({InputEvent{type, 0, Key::None, at}});
    stick->Read(input, {720, 1280});
    ui.Layout();
  };
  // The background jumps to where the finger came down, not to the middle of its area: 120 / (2/3)
  // = 180 and 300 / (2/3) = 450.
  finger(InputEvent::Type::TouchDown, {120, 300});
  finger(InputEvent::Type::TouchMove, {180, 300});
  ASSERT_TRUE(stick->held());
  // Pixels over the canvas scale (2/3 at 720 x 1280) give canvas units.
  EXPECT_NEAR(background->rect().center().x, 180.0f, 1e-3f);
  EXPECT_NEAR(background->rect().center().y, 450.0f, 1e-3f);
  // The finger is now at 180 pixels, which is 270 units. That is 90 units from the background's
  // centre, within its half width of 100, so the handle sits right under the finger.
  EXPECT_NEAR(handle->rect().center().x, 270.0f, 1e-3f);
  // Following the finger moves the rectangle and must not stretch it.
  EXPECT_EQ(background->rect().size(), Vec2(200, 200));
  EXPECT_FALSE(background->culled());

  finger(InputEvent::Type::TouchUp, {180, 300});
  // One more input step passes before the checks, so they hold for the step after the release and
  // say nothing about the release step itself.
  finger(InputEvent::Type::MouseMove, {180, 300});
  EXPECT_FALSE(stick->held());
  EXPECT_TRUE(background->culled());
  // The handle is a child of the background and has to disappear with it.
  EXPECT_TRUE(handle->culled());
}

namespace {

// Stands in for a level's object lookup: a reference is written as {"ref": name}. A missing "ref"
// is looked up as an empty name, while a value that is not a JSON object makes the JSON library
// throw its own type error.
class Names : public ReferenceContext {
 public:
  std::map<std::string, GameObject*> objects;
  GameObject* ResolveObject(const Json& value) override {
    auto it = objects.find(value.value("ref", std::string()));
    if (it == objects.end()) throw FieldError("no object \"" + value.value("ref", std::string()) + "\"");
    return it->second;
  }
};

}  // namespace

TEST(ButtonBindingField, ReadsBindingsAndRefusesUnknownTypesAndOperations) {
  Scene scene;
  Names names;
  names.objects["menu"] = scene.CreateObject("menu");
  ButtonBinding b;
  FieldCodec<ButtonBinding>::Read(b, Json::parse(R"({"target": {"ref": "menu"}, "component": "ClickTarget", "operation": "Close"})"), names);
  EXPECT_EQ(b.target.Get(), names.objects["menu"]);
  EXPECT_EQ(b.operation, "Close");

  // The reason is a part of the expected message, so each case also proves which check refused the
  // binding. Naming the available operations lets a level's author correct a misspelled one.
  struct Case {
    const char* json;
    const char* reason;
  } cases[] = {
      {R"({"target": {"ref": "menu"}, "component": "NoSuchThing", "operation": "Open"})", "unknown component type \"NoSuchThing\""},
      {R"({"target": {"ref": "menu"}, "component": "ClickTarget", "operation": "Explode"})", "it has: Open, Close"},
      {R"({"target": {"ref": "nobody"}, "component": "ClickTarget", "operation": "Open"})", "target: no object"},
      {R"({"target": {"ref": "menu"}, "component": "ClickTarget"})", "operation"},
      {R"({"target": {"ref": "menu"}, "component": "ClickTarget", "operation": "Open", "when": 1})", "unknown field \"when\""},
  };
  for (const Case& c : cases) {
    try {
      FieldCodec<ButtonBinding>::Read(b, Json::parse(c.json), names);
      // Reached just when the read did not throw. Without it, a binding that was wrongly accepted
      // would pass unnoticed.
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST(ImageFillGeometry, LinearFillsCoverTheAmountAndRadialFillsSweepByAngle) {
  const UiRect rect{{0, 0}, {200, 100}};
  const Vec4 uv(0, 0, 1, 1);
  for (ImageFillMethod method : {ImageFillMethod::Horizontal, ImageFillMethod::Vertical})
    for (int origin = 0; origin < 2; ++origin)
      for (float amount : {0.0f, 0.05f, 0.4f, 0.8f, 1.0f}) {
        // The full picture is 200 x 100 = 20000 square units, so an amount of 0.05 has to cover
        // 1000 of them whichever side it starts from.
        auto tris = ImageTriangles(rect, uv, method, origin, amount);
        EXPECT_NEAR(TrianglesArea(tris), amount * 20000.0f, 1.0f)
            << "method " << static_cast<int>(method) << " origin " << origin << " amount " << amount;
      }
  // A radial fill cuts by angle: each quarter turn from an edge's middle
  // covers a quarter of the picture, on any aspect ratio.
  for (int origin = 0; origin < 4; ++origin)
    for (float amount : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
      EXPECT_NEAR(TrianglesArea(ImageTriangles(rect, uv, ImageFillMethod::Radial360, origin, amount)), amount * 20000.0f, 1.0f)
          << "origin " << origin << " amount " << amount;
  // An eighth of a turn clockwise from the top ends in the top-right corner.
  auto eighth = ImageTriangles(rect, uv, ImageFillMethod::Radial360, 2, 0.125f);
  // Calling back() on an empty vector is undefined, so the test has to stop here if there are no
  // triangles.
  ASSERT_FALSE(eighth.empty());
  // The sweep's last vertex is its end point. Angles are measured as if the picture were square: a
  // true 45 degrees from the centre (100, 50) would leave through the top edge at x = 150, not
  // through the corner at 200.
  EXPECT_NEAR(eighth.back().position.x, 200.0f, 1e-3f);
  EXPECT_NEAR(eighth.back().position.y, 100.0f, 1e-3f);
  // Out-of-range amounts are clamped.
  EXPECT_TRUE(ImageTriangles(rect, uv, ImageFillMethod::Horizontal, 0, -0.5f).empty());
  // An amount of 3 counts as 1. Without the clamp the sweep would go round three times and cover
  // 60000.
  EXPECT_NEAR(TrianglesArea(ImageTriangles(rect, uv, ImageFillMethod::Radial360, 0, 3.0f)), 20000.0f, 1.0f);
}

TEST(ImageFillGeometry, PartialFillCropsFromItsOriginAndKeepsTextureInPlace) {
  const UiRect rect{{0, 0}, {200, 100}};
  const Vec4 uv(0.5f, 0, 1, 1);  // the right half of a texture
  // Origin 1 starts at the right edge, so a quarter of the width is the strip from 150 to 200.
  auto fromRight = ImageTriangles(rect, uv, ImageFillMethod::Horizontal, 1, 0.25f);
  for (auto& v : fromRight) {
    EXPECT_GE(v.position.x, 150.0f - 1e-3f);
    // Texture coordinates follow the position in the full rectangle. The cut at x = 150 reads u =
    // 0.5 + 0.5 * 0.75 = 0.875; squeezing the whole range into the strip would give 0.5 there.
    EXPECT_NEAR(v.uv.x, 0.5f + 0.5f * v.position.x / 200.0f, 1e-5f);
  }
  // A quarter of a radial fill from the top, clockwise, lies in the top-right.
  for (auto& v : ImageTriangles(rect, uv, ImageFillMethod::Radial360, 2, 0.25f)) {
    EXPECT_GE(v.position.x, 100.0f - 1e-3f);
    EXPECT_GE(v.position.y, 50.0f - 1e-3f);
  }
}

TEST(TextLayout, AlignsLinesInTheRectangleAndDecodesUtf8) {
  const FontAtlas* font = FontAtlas::Get(false);
  ASSERT_NE(font, nullptr) << "DejaVu Sans is missing";
  const UiRect rect{{0, 0}, {400, 200}};
  auto bounds = [](const std::vector<GlyphQuad>& quads) {
    // The box starts inside out, so the first quad replaces both corners. With no quads it stays
    // inside out.
    UiRect b{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (auto& q : quads) {
      b.min = glm::min(b.min, q.rect.min);
      b.max = glm::max(b.max, q.rect.max);
    }
    return b;
  };
  // The last two arguments align across and then down: 0 is left or upper, 1 is centre, 2 is right
  // or lower. The tolerances below allow for glyphs that do not quite reach the edge they are
  // aligned to.
  UiRect left = bounds(font->Layout("12/20", 36, rect, 0, 0));
  UiRect right = bounds(font->Layout("12/20", 36, rect, 2, 2));
  UiRect centre = bounds(font->Layout("12/20", 36, rect, 1, 1));
  EXPECT_NEAR(left.min.x, 0.0f, 4.0f);
  EXPECT_NEAR(right.max.x, 400.0f, 4.0f);
  EXPECT_NEAR(centre.center().x, 200.0f, 3.0f);
  EXPECT_NEAR(centre.center().y, 100.0f, 8.0f);
  EXPECT_GT(left.min.y, 150.0f);  // upper rows sit at the top
  EXPECT_LT(right.max.y, 50.0f);  // lower rows at the bottom
  // Alignment shifts the text as a whole, so its width has to be the same on both sides.
  EXPECT_NEAR(left.size().x, right.size().x, 1e-3f);

  // Two lines: the second sits one line height lower; spaces draw nothing.
  auto two = font->Layout("ab\nab", 36, rect, 0, 0);
  ASSERT_EQ(two.size(), 4u);
  // Quads 0 and 2 are both the letter a, so their offsets within the line cancel out and exactly
  // one line height remains.
  EXPECT_NEAR(two[0].rect.min.y - two[2].rect.min.y, font->LineHeight(36), 1e-3f);
  EXPECT_EQ(font->Layout("a b", 36, rect, 0, 0).size(), 2u);

  // Two bytes join into one character: c3 gives 3 and a9 gives 41, and 3 * 64 + 41 = 233, which is
  // e9.
  EXPECT_EQ(FontAtlas::DecodeUtf8("D\xc3\xa9j\xc3\xa0"), U"D\u00e9j\u00e0");
  // The literal is split because a hex escape takes in all the hex digits that follow, and b is
  // one of them. The byte ff cannot occur in UTF-8, and c3 needs a second byte that is not there;
  // each becomes one question mark.
  EXPECT_EQ(FontAtlas::DecodeUtf8("a\xff" "b\xc3"), U"a?b?");  // stray and cut-off bytes
}
