/*
 * Arranges child rectangles in a line or a grid inside their parent's rectangle. Both kinds take
 * their children from the same filter, turn the alignment into a start offset and place through
 * SetChildAlongAxis, one axis at a time. A line is first measured, then children are sized along
 * it and fitted across it; a grid derives its column and row counts and gives each child one cell.
 * Minimum sizes are stored during a line's layout, where an enclosing group can read them.
 */
#include "platform/canvas/LayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/canvas/LayoutElement.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace platform {
namespace {

Vector2 SizeOf(const RectTransform& rect) {
  const Rect r = rect.rect();
  return {r.width, r.height};
}

}  // namespace

std::shared_ptr<RectTransform> LayoutGroup::OwnRect() const { return gameObject()->GetComponent<RectTransform>(); }

// The result keeps the transform's child order, which is the order of places in a line or grid.
std::vector<std::shared_ptr<RectTransform>> LayoutGroup::Children() const {
  std::vector<std::shared_ptr<RectTransform>> children;
  for (Transform* child : transform()->children()) {
    GameObject* object = child->gameObject();
    if (!object->activeInHierarchy()) continue;
    auto rect = object->GetComponent<RectTransform>();
    if (!rect) continue;
    // A disabled LayoutElement doesn't take its object out of the layout, even with ignoreLayout
    // set.
    const auto element = object->GetComponent<LayoutElement>();
    if (element && element->isActiveAndEnabled() && element->ignoreLayout) continue;
    children.push_back(std::move(rect));
  }
  return children;
}

// Reads the anchor's number as three columns by three rows and returns 0, 0.5 or 1 from the left
// or top. Number 5 gives 5 % 3 = 2, so 1 across, and 5 / 3 = 1, so 0.5 down.
float LayoutGroup::AlignmentOnAxis(int axis) const {
  const int anchor = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(anchor % 3) * 0.5f : static_cast<float>(anchor / 3) * 0.5f;
}

// The result already includes the leading padding, while `required` must not include any. In a
// width of 200 with padding 10 on both sides, content of 100 leaves 80; centred, it starts at 10 +
// 40 = 50. Content too large makes the surplus negative, and any alignment but the start then
// moves it back past the padding.
float LayoutGroup::StartOffset(int axis, float required) const {
  const auto rect = OwnRect();
  const float available = rect ? (axis == 0 ? SizeOf(*rect).x : SizeOf(*rect).y) : 0;
  const float paddingTotal = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const float surplus = available - (required + paddingTotal);
  const float start = static_cast<float>(axis == 0 ? padding.left : padding.top);
  return start + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const {
  const auto own = OwnRect();
  if (!own) return;
  // The child keeps its anchors: it is sized under them and placed by its
  // transform, in this rectangle's space.
  if (size >= 0) child.SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
  // Read after the resize above, since the placement depends on the child's new size.
  const Vector2 childSize = SizeOf(child);
  const Rect area = own->rect();
  Transform* placed = child.transform();
  Vector3 place = placed->localPosition();
  if (axis == 0) {
    // The local position is that of the pivot, not of the edge. With area.x -100, pos 10, width 50
    // and pivot 0.5, x becomes -100 + 10 + 25 = -65.
    place.x = area.x + pos + childSize.x * child.pivot().x;
  } else {
    // pos runs down from the top while y grows upwards, hence the subtraction. With area.y -50,
    // height 100, pos 10, child height 20 and pivot 0.5, y becomes 50 - 10 - 10 = 30.
    place.y = area.y + area.height - pos - childSize.y * (1 - child.pivot().y);
  }
  placed->SetLocalPosition(place);
}

HorizontalOrVerticalLayoutGroup::Totals HorizontalOrVerticalLayoutGroup::Measure(int axis) const {
  // True when the measured axis is the one the children are lined up on.
  const bool along = (axis == 1) == vertical_;
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  Totals totals;
  const auto children = Children();
  for (const auto& child : children) {
    LayoutElement::Sizes sizes;
    if (control) {
      sizes = LayoutElement::Of(*child->gameObject(), axis);
    } else {
      sizes.min = sizes.preferred = axis == 0 ? SizeOf(*child).x : SizeOf(*child).y;
    }
    // Forced expansion raises the flexible share to at least 1; a child asking for 3 keeps 3.
    if (expand) sizes.flexible = std::max(sizes.flexible, 1.0f);
    // Along the line the sizes add up; across it the largest child decides.
    if (along) {
      totals.min += sizes.min;
      totals.preferred += sizes.preferred;
      totals.flexible += sizes.flexible;
    } else {
      totals.min = std::max(totals.min, sizes.min);
      totals.preferred = std::max(totals.preferred, sizes.preferred);
      totals.flexible = std::max(totals.flexible, sizes.flexible);
    }
  }
  // Three children with spacing 5 have two gaps, 10 in all. The empty check matters because size()
  // - 1 is unsigned and would wrap to a huge number.
  if (along && !children.empty()) {
    const float gaps = spacing * static_cast<float>(children.size() - 1);
    totals.min += gaps;
    totals.preferred += gaps;
  }
  const float paddingTotal = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  totals.min += paddingTotal;
  totals.preferred += paddingTotal;
  return totals;
}

float HorizontalOrVerticalLayoutGroup::PreferredSize(int axis) const { return Measure(axis).preferred; }

// Along and Across dereference the group's own rectangle without a check, so it is tested here
// first. The minimum is stored for both axes before any child is moved.
void HorizontalOrVerticalLayoutGroup::SetLayout() {
  const auto own = OwnRect();
  if (!own) return;
  for (int axis = 0; axis < 2; ++axis) minSize_[axis] = Measure(axis).min;
  const int along = vertical_ ? 1 : 0;
  Along(along);
  Across(1 - along);
}

void HorizontalOrVerticalLayoutGroup::Along(int axis) {
  const auto own = OwnRect();
  const float size = axis == 0 ? SizeOf(*own).x : SizeOf(*own).y;
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const Totals totals = Measure(axis);
  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float perFlexible = 0;
  // totals.preferred includes padding and gaps, so this is the space truly left over.
  const float surplus = size - totals.preferred;
  if (surplus > 0) {
    if (totals.flexible == 0) {
      const float paddingTotal = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
      // StartOffset adds the padding itself, so it is taken off here to avoid counting it twice.
      pos = StartOffset(axis, totals.preferred - paddingTotal);
    } else {
      // A width of 300 with 200 preferred and flexible shares 1 and 3 gives 100 / 4 = 25 a share,
      // so those children grow by 25 and 75.
      perFlexible = surplus / totals.flexible;
    }
  }
  float minToPreferred = 0;
  // How far children grow from minimum to preferred: with totals of 100 and 300 in a size of 200,
  // each gets half of its own difference. Equal totals would divide by zero, and leave no
  // difference to scale.
  if (totals.min != totals.preferred) {
    minToPreferred = std::clamp((size - totals.min) / (totals.preferred - totals.min), 0.0f, 1.0f);
  }
  for (const auto& child : Children()) {
    LayoutElement::Sizes sizes;
    const float current = axis == 0 ? SizeOf(*child).x : SizeOf(*child).y;
    if (control) {
      sizes = LayoutElement::Of(*child->gameObject(), axis);
    } else {
      sizes.min = sizes.preferred = current;
    }
    if (expand) sizes.flexible = std::max(sizes.flexible, 1.0f);
    const float childSize = sizes.min + (sizes.preferred - sizes.min) * minToPreferred + sizes.flexible * perFlexible;
    if (control) {
      SetChildAlongAxis(*child, axis, pos, childSize);
    } else {
      // An uncontrolled child keeps its size but takes up its whole share: 80 wide in a share of
      // 120, centred, it moves in by 20.
      SetChildAlongAxis(*child, axis, pos + (childSize - current) * AlignmentOnAxis(axis));
    }
    pos += childSize + spacing;
  }
}

void HorizontalOrVerticalLayoutGroup::Across(int axis) {
  const auto own = OwnRect();
  const float size = axis == 0 ? SizeOf(*own).x : SizeOf(*own).y;
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float inner = size - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  for (const auto& child : Children()) {
    LayoutElement::Sizes sizes;
    const float current = axis == 0 ? SizeOf(*child).x : SizeOf(*child).y;
    if (control) {
      sizes = LayoutElement::Of(*child->gameObject(), axis);
    } else {
      sizes.min = sizes.preferred = current;
    }
    if (expand) sizes.flexible = std::max(sizes.flexible, 1.0f);
    // With 180 inside the padding, a minimum of 50 and a preferred size of 100, a rigid child gets
    // 100 and a flexible one 180.
    const float required = std::clamp(inner, sizes.min, sizes.flexible > 0 ? size : sizes.preferred);
    // Each child is aligned on its own here, since children don't share space across the line.
    const float start = StartOffset(axis, required);
    if (control) {
      SetChildAlongAxis(*child, axis, start, required);
    } else {
      SetChildAlongAxis(*child, axis, start + (required - current) * AlignmentOnAxis(axis));
    }
  }
}

void GridLayoutGroup::CellCounts(int count, int& columns, int& rows) const {
  const auto own = OwnRect();
  const Vector2 size = own ? SizeOf(*own) : Vector2{0, 0};
  const int fixed = std::max(1, constraintCount);
  const auto fit = [](float available, float cell, float gap) {
    // A cell and gap that add up to nothing or less fit without limit; INT_MAX marks that.
    if (cell + gap <= 0) return INT_MAX;
    // n cells need only n - 1 gaps, so one gap is added to the space: 320 with cells of 100 and
    // gaps of 10 gives 330 / 110 = 3. The small extra keeps an exact fit from being rounded down.
    return std::max(1, static_cast<int>(std::floor((available + gap + 0.001f) / (cell + gap))));
  };
  if (constraint == Constraint::FixedColumnCount) {
    columns = fixed;
    // Rounds up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
    rows = (count + fixed - 1) / fixed;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = fixed;
    columns = (count + fixed - 1) / fixed;
  } else {
    // These are capacities that ignore `count`, so callers cut them down to what the children use.
    columns = fit(size.x - static_cast<float>(padding.horizontal()), cellSize.x, spacing.x);
    rows = fit(size.y - static_cast<float>(padding.vertical()), cellSize.y, spacing.y);
  }
}

float GridLayoutGroup::PreferredSize(int axis) const {
  const int count = static_cast<int>(Children().size());
  int columns = 0;
  int rows = 0;
  CellCounts(count, columns, rows);
  if (constraint == Constraint::Flexible) {
    // Laid out in as few rows as the width allows.
    rows = columns > 0 && columns != INT_MAX ? (count + columns - 1) / columns : 1;
    // Two children where five columns fit ask for the width of two.
    if (axis == 0) columns = std::min(columns, std::max(count, 1));
  }
  const int cells = std::max(axis == 0 ? columns : rows, 0);
  const float cell = axis == 0 ? cellSize.x : cellSize.y;
  const float gap = axis == 0 ? spacing.x : spacing.y;
  const float paddingTotal = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  return paddingTotal + static_cast<float>(cells) * cell + static_cast<float>(std::max(cells - 1, 0)) * gap;
}

void GridLayoutGroup::SetLayout() {
  const auto children = Children();
  const int count = static_cast<int>(children.size());
  if (count == 0) return;
  int columns = 0;
  int rows = 0;
  CellCounts(count, columns, rows);
  // The corner's number splits into right (remainder) and bottom (quotient): LowerLeft, 2, gives 0
  // and 1.
  const int cornerX = static_cast<int>(startCorner) % 2;
  const int cornerY = static_cast<int>(startCorner) / 2;
  int perLine = 0;
  int actualX = 0;
  int actualY = 0;
  if (startAxis == Axis::Horizontal) {
    perLine = columns;
    actualX = std::clamp(columns, 1, count);
    // Only the cells in use count for alignment. Seven children, three columns and room for five
    // rows make a block of 3 by 3.
    actualY = std::clamp(rows, 1, (count + perLine - 1) / perLine);
  } else {
    perLine = rows;
    actualY = std::clamp(rows, 1, count);
    actualX = std::clamp(columns, 1, (count + perLine - 1) / perLine);
  }
  const float requiredX = static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x;
  const float requiredY = static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y;
  const float startX = StartOffset(0, requiredX);
  const float startY = StartOffset(1, requiredY);
  for (int i = 0; i < count; ++i) {
    int x = startAxis == Axis::Horizontal ? i % perLine : i / perLine;
    int y = startAxis == Axis::Horizontal ? i / perLine : i % perLine;
    // Counting from the right or bottom mirrors the index within the used block: in three columns,
    // 0 becomes 2.
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    SetChildAlongAxis(*children[static_cast<std::size_t>(i)], 0, startX + (cellSize.x + spacing.x) * static_cast<float>(x),
                      cellSize.x);
    SetChildAlongAxis(*children[static_cast<std::size_t>(i)], 1, startY + (cellSize.y + spacing.y) * static_cast<float>(y),
                      cellSize.y);
  }
}

}  // namespace platform
