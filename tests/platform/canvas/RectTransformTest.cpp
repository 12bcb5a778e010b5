/*
 * Checks how a child rectangle gets its place and size from its parent's rectangle and its own
 * anchors, pivot and size delta. The tests call setters on a small tree and read back local
 * position, rect and offsets. Two relations carry the numbers: the size is the parent's span
 * between the anchors plus the size delta, and the local position is the point at the pivot's
 * fraction of that span plus the anchored position. Except in the canvas test, values are read
 * with no frame in between, so a change must reach the tree at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Sprite.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/media/Texture2D.h"
#include "support/FrameDriver.h"

namespace platform {
namespace {

class RectTransformTest : public ::testing::Test {
 protected:
  support::FrameDriver driver;
};

// The expectations are not fatal, so a loop over cases goes on after a failure. A failure is
// reported at these lines whatever the caller, so `what` has to name the case.
void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// The type of the first argument picks the overload when the expected value is a braced list: {7,
// 8} becomes a Vector2 and {-140, -90, 280, 180} a Rect.
void ExpectNear(const Rect& actual, const Rect& expected, const std::string& what) {
  ExpectNear(Vector2{actual.x, actual.y}, Vector2{expected.x, expected.y}, what + " corner");
  ExpectNear(Vector2{actual.width, actual.height}, Vector2{expected.width, expected.height}, what + " size");
}

// Reads the transform, not the RectTransform's own numbers, and so shows that the layout was
// written through to it. The origin is the parent's pivot, so the parent's own position does not
// enter.
Vector2 LocalPlace(const RectTransform& rect) {
  const Vector3 local = rect.transform()->localPosition();
  return {local.x, local.y};
}

// A child of a 200 x 100 parent, placed by its anchors, then the parent
// grown to 400 x 300. The child's numbers are given three ways (anchors
// before the position, the position before the anchors, the corners by
// offsets): each must give the same place.
TEST_F(RectTransformTest, AnchorsPlaceAndSizeAChildInItsParentAndFollowTheParentsSize) {
  struct Case {
    const char* name;
    // Sets the origin of the child's local space: the top-right corner of the 200 x 100 parent is
    // (100, 50) from a central pivot but (200, 100) from a bottom-left one.
    Vector2 parentPivot;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Vector2 local;  // the transform's local x and y
    // Measured from the child's own pivot, so the corner is minus the pivot times the size: pivot
    // (1, 1) and size 40 x 20 give (-40, -20).
    Rect rect;
    // Distances of the corners from their anchors: offsetMin is the anchored position minus pivot
    // times size delta, offsetMax the anchored position plus (1 - pivot) times size delta.
    Vector2 offsetMin, offsetMax;
    Vector2 grownLocal;
    Rect grownRect;
  };
  // The last case traced across: the anchors span 50 to 150 of 200, so the width is 100 + 10 =
  // 110. Pivot x 0 takes the point 50, the parent's pivot lies at 200, and the anchored 5 gives 50
  // - 200 + 5 = -145. With the parent 400 wide the span is 100 to 300, giving width 210 and x 100
  // - 400 + 5 = -295.
  const Case cases[] = {
      {"centre anchors in a centred parent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 20}, {10, 5},
       {10, 5}, {-20, -10, 40, 20}, {-10, -5}, {30, 15}, {10, 5}, {-20, -10, 40, 20}},
      {"stretched over the parent, inset", {0.5f, 0.5f}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0},
       {0, 0}, {-90, -45, 180, 90}, {10, 5}, {-10, -5}, {0, 0}, {-190, -145, 380, 290}},
      {"top-right corner of a parent pivoted bottom-left", {0, 0}, {1, 1}, {1, 1}, {1, 1}, {40, 20}, {-5, -5},
       {195, 95}, {-40, -20, 40, 20}, {-45, -25}, {-5, -5}, {395, 295}, {-40, -20, 40, 20}},
      {"a bar along the top of a parent pivoted top-left", {0, 1}, {0, 1}, {1, 1}, {0.5f, 1}, {0, 30}, {0, 0},
       {100, 0}, {-100, -30, 200, 30}, {0, -30}, {0, 0}, {200, 0}, {-200, -30, 400, 30}},
      {"bottom-left corner, own pivot bottom-left", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {40, 20}, {10, 10},
       {-90, -40}, {0, 0, 40, 20}, {10, 10}, {50, 30}, {-190, -140}, {0, 0, 40, 20}},
      {"partly stretched, off-centre pivots", {1, 0}, {0.25f, 0}, {0.75f, 1}, {0, 0.5f}, {10, -20}, {5, 0},
       {-145, 50}, {0, -40, 110, 80}, {5, 10}, {15, -10}, {-295, 150}, {0, -140, 210, 280}},
  };
  for (const Case& c : cases) {
    // Parent and child are made afresh for each way, so no way starts from numbers another one
    // left behind.
    for (int way = 0; way < 3; ++way) {
      const std::string name = std::string(c.name) + " #" + std::to_string(way);
      auto parent = GameObject::Create("parent");
      auto parentRect = parent->AddComponent<RectTransform>();
      parentRect->SetSizeDelta({200, 100});
      parentRect->SetPivot(c.parentPivot);
      // Nonzero, so that a layout which resets the parent to the origin, or adds its position to
      // the child's, gives wrong numbers below.
      parent->transform()->SetLocalPosition({7, 8, 0});
      auto child = parent->CreateChild("child")->AddComponent<RectTransform>();
      // The layout writes only x and y. The depth is set before the setters run, so one that
      // rebuilt the whole position would lose it.
      child->transform()->SetLocalPosition({0, 0, 3});
      if (way == 0) {
        child->SetAnchorMin(c.anchorMin);
        child->SetAnchorMax(c.anchorMax);
        child->SetPivot(c.pivot);
        child->SetSizeDelta(c.sizeDelta);
        child->SetAnchoredPosition(c.anchored);
      } else if (way == 1) {
        // Works because the later pivot and anchor setters keep the anchored position and size
        // delta and move the rectangle instead.
        child->SetAnchoredPosition(c.anchored);
        child->SetSizeDelta(c.sizeDelta);
        child->SetPivot(c.pivot);
        child->SetAnchorMax(c.anchorMax);
        child->SetAnchorMin(c.anchorMin);
      } else {
        // The pivot has to precede the offsets. A later pivot change keeps the anchored position
        // and size delta, so both offsets would shift whenever the size delta is not zero.
        child->SetPivot(c.pivot);
        child->SetAnchorMin(c.anchorMin);
        child->SetAnchorMax(c.anchorMax);
        child->SetOffsetMin(c.offsetMin);
        child->SetOffsetMax(c.offsetMax);
      }
      ExpectNear(child->anchoredPosition(), c.anchored, name + ": anchored position");
      ExpectNear(child->sizeDelta(), c.sizeDelta, name + ": size delta");
      ExpectNear(LocalPlace(*child), c.local, name + ": local position");
      EXPECT_FLOAT_EQ(child->transform()->localPosition().z, 3) << name << ": depth kept";
      ExpectNear(child->rect(), c.rect, name + ": rect");
      ExpectNear(child->offsetMin(), c.offsetMin, name + ": offsetMin");
      ExpectNear(child->offsetMax(), c.offsetMax, name + ": offsetMax");

      // Only the parent is touched; the child must follow while its own anchored position and size
      // delta stay as they were.
      parentRect->SetSizeDelta({400, 300});
      ExpectNear(LocalPlace(*child), c.grownLocal, name + ": local position, parent grown");
      ExpectNear(child->rect(), c.grownRect, name + ": rect, parent grown");
      ExpectNear(child->anchoredPosition(), c.anchored, name + ": anchored position, parent grown");
      ExpectNear(child->sizeDelta(), c.sizeDelta, name + ": size delta, parent grown");
      // Going back to the first size must give the first place again, so resizing may not
      // accumulate any shift.
      parentRect->SetSizeDelta({200, 100});
      ExpectNear(LocalPlace(*child), c.local, name + ": local position, parent shrunk back");
      ExpectNear(LocalPlace(*parentRect), {7, 8}, name + ": the parent stays where it was");
    }
  }
}

// A stretched chain follows its root down every level; a parent's new pivot
// or anchors move the parent's rectangle and its children go with it.
TEST_F(RectTransformTest, ChangesReachGrandchildrenAndPivotsAndAnchorsKeepTheAnchoredPosition) {
  auto root = GameObject::Create("root");
  auto rootRect = root->AddComponent<RectTransform>();
  rootRect->SetSizeDelta({300, 200});
  auto panel = root->CreateChild("panel")->AddComponent<RectTransform>();
  panel->SetAnchorMin({0, 0});
  panel->SetAnchorMax({1, 1});
  panel->SetOffsetMin({10, 10});
  panel->SetOffsetMax({-10, -10});
  auto strip = panel->gameObject()->CreateChild("strip")->AddComponent<RectTransform>();
  strip->SetAnchorMin({0, 0});
  strip->SetAnchorMax({1, 0});
  strip->SetPivot({0.5f, 0});
  strip->SetSizeDelta({0, 20});
  auto badge = strip->gameObject()->CreateChild("badge")->AddComponent<RectTransform>();
  badge->SetAnchorMin({1, 1});
  badge->SetAnchorMax({1, 1});
  badge->SetSizeDelta({8, 8});
  badge->SetAnchoredPosition({0, 0});

  // The insets of 10 on both sides leave 300 - 20 by 200 - 20, centred on the panel's pivot.
  ExpectNear(panel->rect(), {-140, -90, 280, 180}, "panel");
  ExpectNear(LocalPlace(*strip), {0, -90}, "strip on the panel's bottom edge");
  ExpectNear(LocalPlace(*badge), {140, 20}, "badge at the strip's top-right corner");

  // One call on the root has to pass through panel and strip to reach the badge, whose x is half
  // the strip's new width of 480.
  rootRect->SetSizeDelta({500, 400});
  ExpectNear(panel->rect(), {-240, -190, 480, 380}, "panel, root grown");
  ExpectNear(strip->rect(), {-240, 0, 480, 20}, "strip, root grown");
  ExpectNear(LocalPlace(*strip), {0, -190}, "strip, root grown");
  ExpectNear(LocalPlace(*badge), {240, 20}, "badge, root grown");

  // The panel's pivot moves to its bottom-left: the panel keeps its anchored position, so it
  // moves, and the strip goes with it, still on the panel's bottom edge.
  panel->SetPivot({0, 0});
  ExpectNear(panel->anchoredPosition(), {0, 0}, "panel's anchored position kept");
  // The panel's size delta is (-20, -20) and its anchored position (0, 0), so with pivot (0, 0)
  // its corner lands exactly on the root's corner, 10 further left and down than before.
  ExpectNear(LocalPlace(*panel), {-250, -200}, "panel's pivot now at the root's bottom-left corner");
  // The panel's origin is now its bottom-left corner, so the middle of its 480 wide bottom edge is
  // at x 240.
  ExpectNear(LocalPlace(*strip), {240, 0}, "strip, in the panel's space");
  ExpectNear(LocalPlace(*badge), {240, 20}, "badge, unchanged in the strip's space");

  // Anchors drawn to the root's centre: the panel's size is its size delta alone.
  panel->SetAnchorMin({0.5f, 0.5f});
  // The size delta is still (-20, -20) here and no stretch offsets it, so the position alone is
  // checked until the next call gives a real size.
  panel->SetAnchorMax({0.5f, 0.5f});
  ExpectNear(LocalPlace(*panel), {0, 0}, "panel's pivot at the root's centre");
  panel->SetSizeDelta({100, 60});
  ExpectNear(panel->rect(), {0, 0, 100, 60}, "panel with point anchors");
  ExpectNear(strip->rect(), {-50, 0, 100, 20}, "strip, panel shrunk");
  ExpectNear(LocalPlace(*strip), {50, 0}, "strip, panel shrunk");
}

// A parent without a rectangle gives the anchors no size: a stretched child
// is as big as its size delta, at its local position.
TEST_F(RectTransformTest, WithoutAParentRectangleAnchorsTakeNoSize) {
  auto parent = GameObject::Create("plain");
  auto child = parent->CreateChild("child")->AddComponent<RectTransform>();
  child->SetAnchorMin({0, 0});
  child->SetAnchorMax({1, 1});
  child->SetSizeDelta({40, 20});
  child->SetAnchoredPosition({3, 4});
  ExpectNear(child->rect(), {-20, -10, 40, 20}, "rect");
  ExpectNear(LocalPlace(*child), {3, 4}, "local position");
  // With no stretch to subtract, the size delta becomes the requested 60 itself.
  child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 60);
  EXPECT_FLOAT_EQ(child->rect().width, 60);

  // Under a rectangle the same call counts the stretch in.
  auto holder = GameObject::Create("holder");
  holder->AddComponent<RectTransform>()->SetSizeDelta({100, 50});
  child->transform()->SetParent(holder->transform(), false);
  child->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 30);
  // The stretch gives 50 of height, so a height of 30 needs a size delta of 30 - 50 = -20.
  EXPECT_FLOAT_EQ(child->sizeDelta().y, -20);
  // The width was not asked for again: the size delta of 60 from before now adds to the holder's
  // 100, making 160.
  ExpectNear(child->rect(), {-80, -15, 160, 30}, "rect under a rectangle");
}

// An image's native size is its sprite's, even when it was stretched.
TEST_F(RectTransformTest, AStretchedImageTakesItsSpritesSize) {
  auto holder = GameObject::Create("holder");
  holder->AddComponent<RectTransform>()->SetSizeDelta({300, 200});
  auto rect = holder->CreateChild("picture")->AddComponent<RectTransform>();
  rect->SetAnchorMin({0, 0.25f});
  rect->SetAnchorMax({1, 1});
  auto image = rect->gameObject()->AddComponent<Image>();
  image->SetSprite(Sprite::Create(std::make_shared<Texture2D>(32, 16)));
  image->SetNativeSize();
  // Drawing the anchors together is what makes this exact: with the stretch left in, a size delta
  // of 32 x 16 would give 332 x 166.
  ExpectNear(rect->rect(), {-16, -8, 32, 16}, "native size");
  ExpectNear(rect->anchorMax(), {0, 0.25f}, "anchors drawn to anchorMin");
}

// A panel stretched over an overlay canvas follows the screen's size.
TEST_F(RectTransformTest, AStretchedPanelFollowsTheScreenThroughTheCanvas) {
  Screen::SetResolution(800, 600);
  auto root = GameObject::Create("Canvas");
  root->AddComponent<Canvas>();
  root->AddComponent<CanvasScaler>();
  auto panel = root->CreateChild("panel")->AddComponent<RectTransform>();
  panel->SetAnchorMin({0, 0});
  panel->SetAnchorMax({1, 1});
  panel->SetOffsetMin({10, 20});
  panel->SetOffsetMax({-10, -20});
  // The canvas takes up the screen's size during a frame, so a step stands between the resolution
  // and the check.
  driver.step();
  // The insets take 20 from the width and 40 from the height, with one canvas unit to a pixel.
  ExpectNear(panel->rect(), {-390, -280, 780, 560}, "at 800 x 600");

  Screen::SetResolution(1000, 500);
  driver.step();
  ExpectNear(panel->rect(), {-490, -230, 980, 460}, "at 1000 x 500");
  ExpectNear(LocalPlace(*panel), {0, 0}, "centred");
}

}  // namespace
}  // namespace platform
