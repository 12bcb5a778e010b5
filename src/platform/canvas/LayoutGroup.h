#pragma once

#include <memory>
#include <vector>

#include "platform/canvas/Text.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

class RectTransform;

struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

// Places the active children of its object (those with a rectangle and not
// ignoring layout) inside its rectangle, less the padding; the subclasses
// say how. It lays them out after every frame's LateUpdate of its own and
// whenever SetLayout is called. Positions are measured from the rectangle's
// top-left corner; childAlignment places what does not fill the space.
class LayoutGroup : public GameBehaviour {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Lays the children out now.
  virtual void SetLayout() = 0;
  // The size the group asks for along an axis (0: width, 1: height), padding included.
  virtual float PreferredSize(int axis) const = 0;
  float MinSize(int axis) const { return minSize_[axis]; }

  void LateUpdate() override { SetLayout(); }

 protected:
  LayoutGroup() = default;
  LayoutGroup(const LayoutGroup& other) = default;

  std::vector<std::shared_ptr<RectTransform>> Children() const;
  std::shared_ptr<RectTransform> OwnRect() const;
  // The offset from the padded start at which content of `required` size is
  // placed along an axis, by the alignment.
  float StartOffset(int axis, float required) const;
  // Puts a child's edge `pos` from the top-left along an axis, sized when size >= 0.
  void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size = -1) const;
  float AlignmentOnAxis(int axis) const;

  float minSize_[2] = {0, 0};
};

// One row (horizontal) or one column (vertical) of children with spacing
// between them. Along the line, each child gets between its minimum and its
// preferred size (as much as fits), and space left over goes to flexible
// children (a forced expansion counts each child as flexible 1); across, it
// fills the line up to its preferred size (or the whole, when flexible). A
// child whose size the group does not control keeps its size and is placed
// within its share by the alignment.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;

  void SetLayout() override;
  float PreferredSize(int axis) const override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup& other) = default;

 private:
  struct Totals {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
  };
  Totals Measure(int axis) const;
  void Along(int axis);
  void Across(int axis);
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  PLATFORM_CLASS("Engine.UI.HorizontalLayoutGroup")

 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
  HorizontalLayoutGroup(const HorizontalLayoutGroup& other) = default;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  PLATFORM_CLASS("Engine.UI.VerticalLayoutGroup")

 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
  VerticalLayoutGroup(const VerticalLayoutGroup& other) = default;
};

// Children in cells of one size, filling rows (or columns) from a corner;
// as many cells a row as fit, or a fixed count of columns or rows.
class GridLayoutGroup : public LayoutGroup {
  PLATFORM_CLASS("Engine.UI.GridLayoutGroup")

 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  GridLayoutGroup() = default;
  GridLayoutGroup(const GridLayoutGroup& other) = default;

  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void SetLayout() override;
  float PreferredSize(int axis) const override;

 private:
  // Columns and rows for `count` children in the current rectangle.
  void CellCounts(int count, int& columns, int& rows) const;
};

}  // namespace platform
