/*
 * Turns the control's children into a flat list of pictures and texts for the hosts to draw.
 * ComputeDisplayList walks the roster in order, drops children that are absent, hidden or empty,
 * and resolves each label's font and alignment on the way. Frames stay in twips in the list;
 * BoxInPixels converts them separately, with divisors its caller supplies.
 */
#include "hosting/DisplayList.h"

#include <cctype>
#include <cmath>

#include "control/Roster.h"

namespace startscreen::host {

namespace {

// The font classes of the project's runtime configuration: the prefix names the face.
struct FontFamily {
  const char* prefix;
  const char* face;
  bool bold;
};
constexpr FontFamily kFamilies[] = {{"LSU", "Lucida Sans Unicode", true}};
// The labels' design font, for a class of another family.
constexpr FontFamily kDesignFont = kFamilies[0];

// Zero, negative and NaN sizes all fail the comparison and become 15, so the font size below is
// never divided by zero.
float Positive(float twipsPerPixel) { return twipsPerPixel > 0 ? twipsPerPixel : 15; }

}  // namespace

LabelFont FontOfLabel(const LangLabel& label) {
  const std::string fontClass = label.FontClass();
  // Ends as the index where the trailing digits begin: for "LSU28" it stops at 3, leaving "LSU" as
  // the prefix and "28" as the size.
  size_t digits = fontClass.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(fontClass[digits - 1]))) --digits;
  double points = label.FontSize();
  // With no digits or more than four the label's own size stays, and stod never gets an empty
  // text.
  if (digits < fontClass.size() && fontClass.size() - digits <= 4) points = std::stod(fontClass.substr(digits));
  FontFamily family = kDesignFont;
  // The whole part before the digits must equal the prefix, so "LSUX28" keeps the design font but
  // still takes 28 points.
  for (const FontFamily& f : kFamilies)
    if (fontClass.compare(0, digits, f.prefix) == 0) family = f;
  return {family.face, family.bold, points};
}

TextPlacement PlacementOf(int16_t alignment) {
  using Edge = TextPlacement::Edge;
  switch (alignment) {
    case 1: return {Edge::Right, false};
    case 2: return {Edge::Centre, false};
    case 3: return {Edge::Right, true};
    case 4: return {Edge::Left, true};
    case 5: return {Edge::Centre, true};
    default: return {Edge::Left, false};
  }
}

DisplayList ComputeDisplayList(const StartScreen& control, float width, float height, float twipsPerPixelX,
                               float twipsPerPixelY) {
  DisplayList list;
  list.width = width;
  list.height = height;
  list.twipsPerPixelX = Positive(twipsPerPixelX);
  list.twipsPerPixelY = Positive(twipsPerPixelY);
  for (const Child& child : Roster()) {
    const ChildObject* object = ObjectOf(control, child);
    if (object == nullptr || !object->Visible()) continue;
    DisplayItem item{};
    item.name = child.name;
    item.left = object->Left();
    item.top = object->Top();
    item.width = object->Width();
    item.height = object->Height();
    if (child.kind == ChildKind::Image) {
      item.kind = DisplayItem::Kind::Picture;
      item.picture = static_cast<const ImageControl*>(object)->Picture();
      if (!item.picture) continue;  // an image without a picture shows nothing
    } else {
      const auto& label = *static_cast<const LangLabel*>(object);
      item.kind = DisplayItem::Kind::Text;
      item.text = label.Text();
      if (item.text.empty()) continue;
      item.font = FontOfLabel(label);
      // A point is 20 twips.
      item.fontPixels = item.font.points * 20.0 / list.twipsPerPixelY;
      item.placement = PlacementOf(label.Alignment());
    }
    list.items.push_back(std::move(item));
  }
  return list;
}

// The edges are rounded, not the width, so frames that share an edge also meet in pixels. With
// left 100, width 100 and 15 twips per pixel the edges are 7 and 13, six pixels apart, though 100
// / 15 alone rounds to 7.
PixelBox BoxInPixels(float left, float top, float width, float height, float tppX, float tppY) {
  auto x = [&](float twips) { return std::lround(twips / tppX); };
  auto y = [&](float twips) { return std::lround(twips / tppY); };
  return {x(left), y(top), x(left + width), y(top + height)};
}

PixelBox BoxInPixels(const ChildObject& object, float tppX, float tppY) {
  return BoxInPixels(object.Left(), object.Top(), object.Width(), object.Height(), tppX, tppY);
}

}  // namespace startscreen::host
