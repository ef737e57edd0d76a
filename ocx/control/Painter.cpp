/*
 * Turns a display list into GDI drawing, either the whole surface or one rectangle of it. Both
 * entry points work through an off-screen bitmap: the background and the items are drawn there,
 * and the finished pixels reach the target in a single copy, so half-drawn states don't show. Item
 * frames are converted from twips to pixels with the scale carried by the list itself. A separate
 * comparison of two lists yields the rectangles in which their drawings differ, in the same pixel
 * coordinates that partial painting takes.
 */
#include "ocx/control/Painter.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace startscreen::component {

namespace {

using host::DisplayItem;
using host::DisplayList;
using host::PixelBox;
using host::TextPlacement;

RECT RectOf(const PixelBox& box) { return RECT{box.left, box.top, box.right, box.bottom}; }

// An item whose picture the runtime cannot supply is left blank, with the background showing
// through. The picture pointer is only borrowed here and is not released.
void PaintPicture(HDC dc, const RECT& box, const DisplayItem& item, WindowsRuntime& runtime) {
  IPicture* picture = runtime.SystemPicture(item.picture);
  if (picture == nullptr) return;
  OLE_XSIZE_HIMETRIC w = 0;
  OLE_YSIZE_HIMETRIC h = 0;
  picture->get_Width(&w);
  picture->get_Height(&h);
  // The picture is stretched to the frame; its source rectangle runs bottom up.
  picture->Render(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, 0, h, w, -h, nullptr);
}

UINT TextFormat(const TextPlacement& placement) {
  // DT_NOPREFIX draws an ampersand as itself instead of underlining the next letter. DT_SINGLELINE
  // keeps line breaks in the text from starting a new line.
  UINT format = DT_NOPREFIX | DT_SINGLELINE | DT_TOP;
  switch (placement.edge) {
    case TextPlacement::Edge::Left: format |= DT_LEFT; break;
    case TextPlacement::Edge::Centre: format |= DT_CENTER; break;
    case TextPlacement::Edge::Right: format |= DT_RIGHT; break;
  }
  if (placement.rightToLeft) format |= DT_RTLREADING;
  return format;
}

// The box is taken by value because DrawTextA wants a rectangle it may modify. Without DT_NOCLIP
// in the format, text that is too long is cut off at the box.
void PaintText(HDC dc, RECT box, const DisplayItem& item) {
  // The font's em height in pixels, as a negative cell height.
  const int height = -static_cast<int>(std::lround(item.fontPixels));
  HFONT font = CreateFontA(height, 0, 0, 0, item.font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                           ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, item.font.face);
  HGDIOBJ former = SelectObject(dc, font);
  DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &box, TextFormat(item.placement));
  // The font must be out of the device context before it is deleted, since GDI objects may not be
  // deleted while selected.
  SelectObject(dc, former);
  DeleteObject(font);
}

RECT FrameOf(const DisplayItem& item, const DisplayList& list) {
  return RectOf(host::BoxInPixels(item.left, item.top, item.width, item.height, list.twipsPerPixelX,
                                  list.twipsPerPixelY));
}

// The part `area` of the list painted into a device context in the surface's pixels: the
// background there, and each item that reaches into it.
void PaintItems(HDC dc, const RECT& area, const DisplayList& list, WindowsRuntime& runtime,
                const std::set<std::string>& omitted) {
  HBRUSH background = CreateSolidBrush(kBackground);
  FillRect(dc, &area, background);
  DeleteObject(background);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTextColour);
  // Items are painted in list order, so a later one covers an earlier one where they overlap.
  for (const DisplayItem& item : list.items) {
    if (omitted.count(item.name) > 0) continue;
    const RECT box = FrameOf(item, list);
    RECT inside;
    // The intersection only decides whether an item is drawn; the drawing itself uses the full
    // box. With a box from x 10 to 50 and an area from 40 to 100, the picture is still stretched
    // over 10 to 50 and the buffer keeps just 40 to 50, so the pixels match those of a whole
    // painting.
    if (box.right <= box.left || box.bottom <= box.top || !IntersectRect(&inside, &box, &area)) continue;
    if (item.kind == DisplayItem::Kind::Picture) PaintPicture(dc, box, item, runtime);
    else PaintText(dc, box, item);
  }
}

bool SameDrawing(const DisplayItem& a, const DisplayItem& b) {
  return a.kind == b.kind && a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
         a.picture == b.picture && a.text == b.text && a.fontPixels == b.fontPixels &&
         a.placement.edge == b.placement.edge && a.placement.rightToLeft == b.placement.rightToLeft;
}

// Gives the first item of that name, or nullptr, which ChangedAreas reads as an item that came or
// went.
const DisplayItem* Named(const DisplayList& list, const char* name) {
  for (const DisplayItem& item : list.items)
    if (std::strcmp(item.name, name) == 0) return &item;
  return nullptr;
}

// Paints through a buffer of `width` x `height` pixels compatible with `target`: `paint` gets
// its device context, and copies it out. Nothing is painted when the buffer cannot be made.
template <class Paint>
void ThroughBuffer(HDC target, int width, int height, Paint paint) {
  HDC buffer = CreateCompatibleDC(target);
  // The bitmap is made compatible with the target, not with the new memory context, which starts
  // out holding a monochrome bitmap and would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
  if (buffer != nullptr && bitmap != nullptr) {
    HGDIOBJ former = SelectObject(buffer, bitmap);
    paint(buffer);
    // The bitmap has to be deselected before it can be deleted below; `paint` has already copied
    // it out by then.
    SelectObject(buffer, former);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (buffer != nullptr) DeleteDC(buffer);
}

}  // namespace

void PaintArea(HDC target, const RECT& area, const DisplayList& list, WindowsRuntime& runtime,
               const std::set<std::string>& omitted) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  ThroughBuffer(target, width, height, [&](HDC buffer) {
    // The buffer's origin lies at the area's corner, so that the items are drawn at their places.
    SetViewportOrgEx(buffer, -area.left, -area.top, nullptr);
    PaintItems(buffer, area, list, runtime, omitted);
    // The source corner is given in surface coordinates as well, because the shifted origin
    // applies to reading too. For an area from (100, 50) to (300, 90) the buffer is 200 x 40, and
    // surface point (100, 50) is its pixel (0, 0).
    BitBlt(target, area.left, area.top, width, height, buffer, area.left, area.top, SRCCOPY);
  });
}

// A moved item contributes two rectangles, its old frame to be cleared and its new one to be
// drawn; one changed in place contributes the same frame twice. Equal lists give an empty result.
std::vector<RECT> ChangedAreas(const DisplayList& before, const DisplayList& after) {
  std::vector<RECT> areas;
  for (const DisplayItem& item : before.items) {
    const DisplayItem* now = Named(after, item.name);
    if (now == nullptr || !SameDrawing(item, *now)) areas.push_back(FrameOf(item, before));
  }
  for (const DisplayItem& item : after.items) {
    const DisplayItem* was = Named(before, item.name);
    if (was == nullptr || !SameDrawing(*was, item)) areas.push_back(FrameOf(item, after));
  }
  // A different scale shifts every frame, so the single rectangle replaces whatever was collected
  // and covers the entire surface.
  if (before.twipsPerPixelX != after.twipsPerPixelX || before.twipsPerPixelY != after.twipsPerPixelY) {
    areas.clear();
    areas.push_back(RECT{0, 0, LONG_MAX, LONG_MAX});
  }
  return areas;
}

void PaintControl(HDC target, const RECT& bounds, int width, int height, const DisplayList& list,
                  WindowsRuntime& runtime, const std::set<std::string>& omitted) {
  if (width <= 0 || height <= 0) return;
  ThroughBuffer(target, width, height, [&](HDC buffer) {
    PaintItems(buffer, RECT{0, 0, width, height}, list, runtime, omitted);
    const int boundsWidth = bounds.right - bounds.left;
    const int boundsHeight = bounds.bottom - bounds.top;
    if (boundsWidth == width && boundsHeight == height) {
      BitBlt(target, bounds.left, bounds.top, width, height, buffer, 0, 0, SRCCOPY);
    } else {
      // HALFTONE averages source pixels when scaling instead of dropping or repeating them, which
      // keeps thin text strokes readable when the surface is shrunk.
      SetStretchBltMode(target, HALFTONE);
      StretchBlt(target, bounds.left, bounds.top, boundsWidth, boundsHeight, buffer, 0, 0, width, height, SRCCOPY);
    }
  });
}

}  // namespace startscreen::component
