/*
 * Exercises the canvas widgets through their public calls: text measuring, toggles, input fields,
 * canvas scaling, layout groups and scrolling. The tests build small object trees, drive them by
 * direct calls or by stepping the frame driver, and compare positions, sizes and recorded events.
 * Layout groups are run both ways, by calling SetLayout and by letting a frame do it. The
 * scrolling tests share a fixture whose drag helper mixes pointer events with frames, since scroll
 * speed and spring-back depend on elapsed time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/InputField.h"
#include "platform/canvas/LayoutElement.h"
#include "platform/canvas/LayoutGroup.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/ScrollRect.h"
#include "platform/canvas/Text.h"
#include "platform/canvas/TextMetrics.h"
#include "platform/canvas/Toggle.h"
#include "platform/canvas/ToggleGroup.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "support/FrameDriver.h"

namespace platform {
namespace {

class WidgetsTest : public ::testing::Test {
 protected:
  // Adds a child with a rectangle of the given size. Inside this fixture and its tests the name
  // hides the Rect type, which therefore has to be written platform::Rect.
  std::shared_ptr<RectTransform> Rect(GameObject& parent, const char* name, Vector2 size) {
    auto rect = parent.CreateChild(name)->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    return rect;
  }
  support::FrameDriver driver;
};

// The tolerance can be widened for expected values that are themselves rounded, as with the
// scaler's 1.41421.
void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(WidgetsTest, TextMetricsAreDeterministicAndWrapBetweenWords) {
  // A narrow letter advances 0.6 of the font size, so three letters at size 10 take 18. The wide
  // glyphs below take the full size, and their six UTF-8 bytes count as two characters.
  EXPECT_FLOAT_EQ(TextMetrics::Width("abc", 10), 18);
  EXPECT_FLOAT_EQ(TextMetrics::Width("\xE4\xBD\xA0\xE5\xA5\xBD", 10), 20) << "wide glyphs";
  // Only tags the stripper recognises go; the unknown <x> stays as text.
  EXPECT_EQ(TextMetrics::StripTags("<b>bold</b> <color=#ff0000>red</color> <x>"), "bold red <x>");
  // "one two " is eight characters, 48 wide, and fits in 50; adding "three" would make 78. The
  // space at the break stays with the first line.
  const auto lines = TextMetrics::Layout("one two three", 10, false, 50);
  // Fatal, because the next lines index into the result.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "one two ");
  EXPECT_EQ(lines[1].text, "three");
  // Two lines at 1.2 times the font size each; the width of 0 adds no further breaks.
  EXPECT_FLOAT_EQ(TextMetrics::PreferredHeight("a\nb", 10, false, 0), 24);

  auto text = GameObject::Create("t")->AddComponent<Text>();
  text->text = "<b>hi</b>";
  text->fontSize = 20;
  EXPECT_FLOAT_EQ(text->preferredWidth(), 24);
  // The tags now count as text: nine characters of 12 each instead of two.
  text->supportRichText = false;
  EXPECT_FLOAT_EQ(text->preferredWidth(), 108);
}

TEST_F(WidgetsTest, TogglesInAGroupKeepOneOn) {
  auto group = GameObject::Create("group")->AddComponent<ToggleGroup>();
  std::vector<std::shared_ptr<Toggle>> toggles;
  std::vector<std::string> changes;
  for (const char* name : {"a", "b", "c"}) {
    auto toggle = GameObject::Create(name)->AddComponent<Toggle>();
    toggle->SetGroup(group);
    // The name is captured by value because the loop variable changes, while the list is shared by
    // reference and so records the order across all three toggles.
    toggle->onValueChanged.AddListener(
        Toggle::ToggleEvent::Listener([&changes, name](bool on) { changes.push_back(std::string(name) + (on ? "+" : "-")); }));
    toggles.push_back(toggle);
  }
  toggles[0]->SetIsOn(true);
  toggles[1]->SetIsOn(true);
  // Switching b on makes the group switch a off, and a's event comes before b's own.
  EXPECT_EQ(changes, (std::vector<std::string>{"a+", "a-", "b+"}));
  // With allowSwitchOff not yet set, the group refuses to lose its last toggle.
  toggles[1]->SetIsOn(false);
  EXPECT_TRUE(toggles[1]->isOn()) << "the last one on stays on";
  group->allowSwitchOff = true;
  toggles[1]->SetIsOn(false);
  EXPECT_FALSE(group->AnyTogglesOn());

  // A click flips it; not while it is not interactable.
  PointerEventData click;
  toggles[2]->OnPointerClick(click);
  EXPECT_TRUE(toggles[2]->isOn());
  toggles[2]->interactable = false;
  toggles[2]->OnPointerClick(click);
  EXPECT_TRUE(toggles[2]->isOn());
}

TEST_F(WidgetsTest, AnInputFieldTakesTypingWhileFocusedUpToItsLimit) {
  auto object = GameObject::Create("field");
  auto field = object->AddComponent<InputField>();
  field->textComponent = object->CreateChild("text")->AddComponent<Text>();
  field->characterLimit = 4;
  std::vector<std::string> ended;
  field->onEndEdit.AddListener(InputField::TextEvent::Listener([&](const std::string& text) { ended.push_back(text); }));
  // Typing without focus is dropped, not kept for later: nothing of it appears once the field is
  // selected.
  field->Type("ignored");
  EXPECT_EQ(field->text(), "");
  EventSystem::SetSelectedGameObject(object.get());
  EXPECT_TRUE(field->isFocused());
  // Five code points in six bytes. A limit counted in bytes would already stop after the first
  // "l". The letter after the escape must not be a hex digit, or it would be read as part of the
  // escape.
  field->Type("h\xC3\xA9llo");
  EXPECT_EQ(field->text(), "h\xC3\xA9ll") << "four code points";
  field->Backspace();
  EXPECT_EQ(field->textComponent->text, "h\xC3\xA9l");
  // Losing the selection ends the edit and reports the final text once. It also clears the
  // selection, which is held statically and not by this test.
  EventSystem::SetSelectedGameObject(nullptr);
  EXPECT_EQ(ended, (std::vector<std::string>{"h\xC3\xA9l"}));
}

TEST_F(WidgetsTest, TheCanvasScalerMatchesWidthAndHeightInLogSpace) {
  Screen::SetResolution(1600, 600);
  auto root = GameObject::Create("Canvas");
  auto canvas = root->AddComponent<Canvas>();
  auto scaler = root->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {800, 600};
  struct Case {
    float match;
    float factor;
  };
  // The width ratio is 2 and the height ratio 1, with base-2 logarithms 1 and 0. A match of 0.5
  // gives 2^0.5 = 1.41421, where a plain average would give 1.5.
  for (const Case c : {Case{0, 2}, Case{1, 1}, Case{0.5f, 1.41421f}}) {
    scaler->matchWidthOrHeight = c.match;
    // The scaler applies its settings during a frame.
    driver.step();
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4f) << c.match;
  }
  // Relies on the 0.5 case being the last one run: the canvas size is the screen's size divided by
  // that factor.
  ExpectNear(canvas->rectTransform()->sizeDelta(), {1600 / 1.41421f, 600 / 1.41421f}, 0.1f);
}

// A row of three children in a 300 x 100 rectangle with padding 10 and spacing 5.
TEST_F(WidgetsTest, HorizontalAndVerticalGroupsShareTheLineByMinPreferredAndFlexibleSizes) {
  struct Case {
    const char* name;
    bool expand;
    float flexibleSecond;
    std::vector<float> widths;
    std::vector<float> lefts;  // from the group's left edge
  };
  // Padding and two gaps leave 300 - 20 - 10 = 270 for the children, who prefer 180 together. The
  // remaining 90 is split 30 each under forced expansion, or goes whole to the second child when
  // only it is flexible. Each left edge is the previous one plus that child's width plus 5, as in
  // 10, 95, 190.
  const Case cases[] = {
      {"preferred sizes, aligned left", false, -1, {50, 60, 70}, {10, 65, 130}},
      {"forced expansion shares the rest", true, -1, {80, 90, 100}, {10, 95, 190}},
      {"one flexible child takes it all", false, 1, {50, 150, 70}, {10, 65, 220}},
  };
  for (const Case& c : cases) {
    auto group = GameObject::Create("row");
    group->AddComponent<RectTransform>()->SetSizeDelta({300, 100});
    auto layout = group->AddComponent<HorizontalLayoutGroup>();
    layout->padding = {10, 10, 10, 10};
    layout->spacing = 5;
    layout->childForceExpandWidth = c.expand;
    // Leaves the children at their preferred height of 20, which the vertical check below counts
    // on.
    layout->childForceExpandHeight = false;
    std::vector<std::shared_ptr<RectTransform>> children;
    for (int i = 0; i < 3; ++i) {
      // Starts at 1 x 1, so the expected sizes can only come from the layout.
      auto child = Rect(*group, "c", {1, 1});
      auto element = child->gameObject()->AddComponent<LayoutElement>();
      element->preferredWidth = 50 + 10.0f * static_cast<float>(i);
      element->preferredHeight = 20;
      // The -1 in the first two cases stands for no flexible size.
      if (i == 1) element->flexibleWidth = c.flexibleSecond;
      children.push_back(child);
    }
    layout->SetLayout();
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& child = children[i];
      EXPECT_FLOAT_EQ(child->sizeDelta().x, c.widths[i]) << c.name << " " << i;
      // Turns the child's centre, measured from the group's centre, into a left edge measured from
      // the group's: -115 - 25 + 150 = 10 for the first child of the first case.
      EXPECT_FLOAT_EQ(child->anchoredPosition().x - child->sizeDelta().x / 2 + 150, c.lefts[i]) << c.name << " " << i;
      EXPECT_FLOAT_EQ(child->anchoredPosition().y, 50 - 10 - 10) << "top-aligned, 20 high";
    }
  }

  // A column centred, children keeping their own sizes.
  auto column = GameObject::Create("column");
  column->AddComponent<RectTransform>()->SetSizeDelta({100, 200});
  auto vertical = column->AddComponent<VerticalLayoutGroup>();
  // Without control or expansion the group only places the children, and their own sizes count as
  // preferred.
  vertical->childControlWidth = vertical->childControlHeight = false;
  vertical->childForceExpandWidth = vertical->childForceExpandHeight = false;
  vertical->childAlignment = TextAnchor::MiddleCenter;
  auto a = Rect(*column, "a", {40, 30});
  auto b = Rect(*column, "b", {60, 50});
  driver.step();  // laid out after LateUpdate
  // The children are 80 high together, so centred in 200 they run from 40 down to -40: a's centre
  // is 40 - 15 = 25 and b's is 10 - 25 = -15.
  ExpectNear(a->anchoredPosition(), {0, 25});
  ExpectNear(b->anchoredPosition(), {0, -15});
  // Axis 1 is the vertical one; 80 is 30 + 50 with no spacing or padding.
  EXPECT_FLOAT_EQ(vertical->PreferredSize(1), 80);
}

// A row stretched over its holder lays out in the stretched size, and a
// child with stretching anchors ends up as big as the row makes it.
TEST_F(WidgetsTest, LayoutGroupsMeasureAndSizeStretchedRectangles) {
  auto holder = GameObject::Create("holder");
  holder->AddComponent<RectTransform>()->SetSizeDelta({300, 100});
  // The row's size delta stays zero, so a group that took it for the size would find no room at
  // all; the real 300 x 100 comes from the anchors.
  auto row = Rect(*holder, "row", {0, 0});
  row->SetAnchorMin({0, 0});
  row->SetAnchorMax({1, 1});
  auto layout = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  layout->childForceExpandHeight = false;
  auto plain = Rect(*row->gameObject(), "plain", {1, 1});
  auto stretched = Rect(*row->gameObject(), "stretched", {1, 1});
  stretched->SetAnchorMin({0, 0});
  stretched->SetAnchorMax({1, 1});
  for (const auto& child : {plain, stretched}) {
    auto element = child->gameObject()->AddComponent<LayoutElement>();
    element->preferredWidth = 50;
    element->preferredHeight = 20;
  }
  layout->SetLayout();
  for (const auto& child : {plain, stretched}) {
    // The rect is read because a size delta equals the size only when the anchors meet in a point.
    // Each child gets half of the 300, as width expansion is on by default.
    const platform::Rect r = child->rect();
    EXPECT_FLOAT_EQ(r.width, 150) << child->gameObject()->name();
    EXPECT_FLOAT_EQ(r.height, 20) << child->gameObject()->name();
    EXPECT_FLOAT_EQ(child->transform()->localPosition().y + r.y + r.height, 50) << "top-aligned";
  }
  EXPECT_FLOAT_EQ(plain->transform()->localPosition().x + plain->rect().x, -150);
  EXPECT_FLOAT_EQ(stretched->transform()->localPosition().x + stretched->rect().x, 0);
  // The row has to subtract the stretch to reach 150 x 20: 150 - 300 and 20 - 100.
  ExpectNear(stretched->sizeDelta(), {-150, -80});
}

TEST_F(WidgetsTest, AGridFillsRowsFromItsStartCorner) {
  auto grid = GameObject::Create("grid");
  grid->AddComponent<RectTransform>()->SetSizeDelta({230, 200});
  auto layout = grid->AddComponent<GridLayoutGroup>();
  layout->cellSize = {50, 40};
  layout->spacing = {10, 5};
  layout->padding = {5, 5, 5, 5};
  std::vector<std::shared_ptr<RectTransform>> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(Rect(*grid, "cell", {1, 1}));
  layout->SetLayout();  // three columns fit in 220 (5 + 3·50 + 2·10 = 175; four need 235)
  // Converts a cell's centre, measured from the grid's centre with y up, into its top-left corner
  // from the grid's top-left with y down. The constants are half of the 50 x 40 cell and half of
  // the 230 x 200 grid.
  const auto topLeft = [](const RectTransform& r) {
    return Vector2{r.anchoredPosition().x - 25 + 115, 100 - (r.anchoredPosition().y + 20)};
  };
  ExpectNear(topLeft(*cells[0]), {5, 5});
  ExpectNear(topLeft(*cells[2]), {125, 5});
  // The fourth cell opens the second row, one cell and one gap lower: 5 + 40 + 5 = 50.
  ExpectNear(topLeft(*cells[3]), {5, 50});
  EXPECT_EQ(cells[4]->sizeDelta(), (Vector2{50, 40}));

  layout->startCorner = GridLayoutGroup::Corner::UpperRight;
  layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = 2;
  layout->SetLayout();
  // The start corner changes the order within the block, not the block's place: two columns still
  // begin at 5 on the left, and the first cell takes the right one at 5 + 50 + 10 = 65.
  ExpectNear(topLeft(*cells[0]), {65, 5});
  ExpectNear(topLeft(*cells[1]), {5, 5});
  // The fifth cell is first in the third row: 5 + 2 · 45 = 95.
  ExpectNear(topLeft(*cells[4]), {65, 95});
}

// Holds a 100 high view over 400 high content whose pivot is its top edge. The content's anchored
// y thus runs from 50 at the top to 350 at the bottom, a range of 300.
class ScrollRectTest : public WidgetsTest {
 protected:
  void SetUp() override {
    view = GameObject::Create("view");
    view->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
    scroll = view->AddComponent<ScrollRect>();
    content = Rect(*view, "content", {100, 400});
    content->SetPivot({0.5f, 1});
    content->SetAnchoredPosition({0, 50});  // its top at the view's top
    scroll->content = content;
    scroll->horizontal = false;
  }
  // Drags the pointer through the given heights, one frame of 0.1 s after each move. The first
  // height is also the press position, so the first OnDrag moves nothing. No frame follows
  // OnEndDrag, so callers see the content just as it was released.
  void Drag(std::vector<float> ys) {
    PointerEventData data;
    data.position = {50, ys.front()};
    scroll->OnInitializePotentialDrag(data);
    scroll->OnBeginDrag(data);
    for (float y : ys) {
      data.position = {50, y};
      scroll->OnDrag(data);
      driver.step(0.1);
    }
    scroll->OnEndDrag(data);
  }
  std::shared_ptr<GameObject> view;
  std::shared_ptr<ScrollRect> scroll;
  std::shared_ptr<RectTransform> content;
};

TEST_F(ScrollRectTest, NormalisedPositionReadsAndMovesTheContent) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "at the top";
  scroll->SetVerticalNormalizedPosition(0);
  // Normalised position 1 is the top and 0 the bottom, so 0 lies the full 300 beyond 50.
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 350) << "its bottom at the view's bottom";
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 200);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);
}

// Released at 200 px/s, the content glides on, slowing by 0.135 per second.
TEST_F(ScrollRectTest, InertiaCarriesTheContentOnAfterADrag) {
  Drag({0, 20, 40, 60});
  const float released = content->anchoredPosition().y;
  EXPECT_FLOAT_EQ(released, 110);
  // The last moves are 20 px per 0.1 s, which is 200 px/s; the check asks only for more than half
  // of that.
  const float speed = scroll->velocity().y;
  EXPECT_GT(speed, 100);
  driver.step(0.1);
  // The speed is reduced before it is applied: at 200 px/s the first frame moves 200 · 0.135^0.1 ·
  // 0.1, about 16.4 px.
  EXPECT_NEAR(content->anchoredPosition().y, released + speed * std::pow(0.135f, 0.1f) * 0.1f, 1e-3f);
  driver.steps(60, 0.1);
  // Decay alone would leave about 0.001 px/s after six seconds, which this comparison would
  // refuse, so the speed has to be cut to zero. At that rate the glide covers about 90 px and
  // stops well before the end at 350.
  EXPECT_FLOAT_EQ(scroll->velocity().y, 0) << "it comes to rest";
  const float rest = content->anchoredPosition().y;
  driver.steps(5, 0.1);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, rest);
}

TEST_F(ScrollRectTest, PastAnEndItStretchesLessAndSpringsBack) {
  // Leaves the spring as the only thing that moves the content after release.
  scroll->inertia = false;
  Drag({100, 60});  // pulled 40 px down past the top
  const float pulled = 50 - content->anchoredPosition().y;
  EXPECT_GT(pulled, 0);
  EXPECT_LT(pulled, 40) << "rubber band";
  // The 40 px pull over a 100 high view gives 40 · 0.55 / 100 = 0.22, and (1 - 1 / 1.22) · 100 is
  // about 18 px. The stretch approaches the view's height but does not reach it, however long the
  // pull.
  EXPECT_NEAR(pulled, (1 - 1 / (40 * 0.55f / 100 + 1)) * 100, 1e-3f);
  driver.steps(10, 0.1);
  EXPECT_NEAR(content->anchoredPosition().y, 50, 0.5f) << "back at the top within a second";

  scroll->movementType = ScrollRect::MovementType::Clamped;
  Drag({100, 60});
  // Compared exactly, although the spring may have left the content up to 0.5 away: the clamped
  // drag puts it right on the end.
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 50) << "a clamped view never passes its end";
}

}  // namespace
}  // namespace platform
