#include "ocx/control/Painter.h"

#include <cmath>

namespace startscreen::component {

namespace {

using host::DisplayItem;
using host::DisplayList;
using host::PixelBox;
using host::TextPlacement;

RECT RectOf(const PixelBox& box) { return RECT{box.left, box.top, box.right, box.bottom}; }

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
  UINT format = DT_NOPREFIX | DT_SINGLELINE | DT_TOP;
  switch (placement.edge) {
    case TextPlacement::Edge::Left: format |= DT_LEFT; break;
    case TextPlacement::Edge::Centre: format |= DT_CENTER; break;
    case TextPlacement::Edge::Right: format |= DT_RIGHT; break;
  }
  if (placement.rightToLeft) format |= DT_RTLREADING;
  return format;
}

void PaintText(HDC dc, RECT box, const DisplayItem& item) {
  // The font's em height in pixels, as a negative cell height.
  const int height = -static_cast<int>(std::lround(item.fontPixels));
  HFONT font = CreateFontA(height, 0, 0, 0, item.font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                           ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, item.font.face);
  HGDIOBJ former = SelectObject(dc, font);
  DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &box, TextFormat(item.placement));
  SelectObject(dc, former);
  DeleteObject(font);
}

// The list painted into a device context of its pixel size.
void PaintItems(HDC dc, int width, int height, const DisplayList& list, WindowsRuntime& runtime,
                const std::set<std::string>& omitted) {
  const RECT all = {0, 0, width, height};
  HBRUSH background = CreateSolidBrush(kBackground);
  FillRect(dc, &all, background);
  DeleteObject(background);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTextColour);
  for (const DisplayItem& item : list.items) {
    if (omitted.count(item.name) > 0) continue;
    const RECT box = RectOf(host::BoxInPixels(item.left, item.top, item.width, item.height, list.twipsPerPixelX,
                                              list.twipsPerPixelY));
    if (box.right <= box.left || box.bottom <= box.top) continue;
    if (item.kind == DisplayItem::Kind::Picture) PaintPicture(dc, box, item, runtime);
    else PaintText(dc, box, item);
  }
}

}  // namespace

void PaintControl(HDC target, const RECT& bounds, int width, int height, const DisplayList& list,
                  WindowsRuntime& runtime, const std::set<std::string>& omitted) {
  if (width <= 0 || height <= 0) return;
  HDC buffer = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
  if (buffer == nullptr || bitmap == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (buffer != nullptr) DeleteDC(buffer);
    return;
  }
  HGDIOBJ former = SelectObject(buffer, bitmap);
  PaintItems(buffer, width, height, list, runtime, omitted);
  const int boundsWidth = bounds.right - bounds.left;
  const int boundsHeight = bounds.bottom - bounds.top;
  if (boundsWidth == width && boundsHeight == height) {
    BitBlt(target, bounds.left, bounds.top, width, height, buffer, 0, 0, SRCCOPY);
  } else {
    SetStretchBltMode(target, HALFTONE);
    StretchBlt(target, bounds.left, bounds.top, boundsWidth, boundsHeight, buffer, 0, 0, width, height, SRCCOPY);
  }
  SelectObject(buffer, former);
  DeleteObject(bitmap);
  DeleteDC(buffer);
}

}  // namespace startscreen::component
