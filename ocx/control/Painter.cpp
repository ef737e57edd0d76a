#include "ocx/control/Painter.h"

#include <cmath>

namespace startscreen::component {

namespace {

// The drawing of one frame into a device context of the control's pixel size.
void PaintObjects(HDC dc, int width, int height, StartScreen& control, WindowsRuntime& runtime,
                  const std::set<std::string>& omitted) {
  const RECT all = {0, 0, width, height};
  HBRUSH background = CreateSolidBrush(kBackground);
  FillRect(dc, &all, background);
  DeleteObject(background);
  const float tppX = runtime.ScreenTwipsPerPixelX();
  const float tppY = runtime.ScreenTwipsPerPixelY();
  // A point is 20 twips, so a font's pixels follow from the same twips per pixel as the
  // frames, whatever the device's DPI setting.
  const float dotsPerInch = 1440.0f / tppY;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTextColour);
  for (const NamedObject& named : DrawnObjects(control)) {
    const ChildObject& object = *named.object;
    if (!object.Visible() || omitted.count(named.name) > 0) continue;
    RECT box = PixelRect(object, tppX, tppY);
    if (box.right <= box.left || box.bottom <= box.top) continue;
    if (!named.label) {
      const auto& image = static_cast<const ImageControl&>(object);
      IPicture* picture = runtime.SystemPicture(image.Picture());
      if (picture == nullptr) continue;
      OLE_XSIZE_HIMETRIC w = 0;
      OLE_YSIZE_HIMETRIC h = 0;
      picture->get_Width(&w);
      picture->get_Height(&h);
      // The picture is stretched to the frame; its source rectangle runs bottom up.
      picture->Render(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, 0, h, w,
                      -h, nullptr);
      continue;
    }
    const auto& label = static_cast<const LangLabel&>(object);
    const std::string text = label.Text();
    if (text.empty()) continue;
    const int points = static_cast<int>(std::lround(label.FontSize() * dotsPerInch / 72.0f));
    HFONT font = CreateFontA(-points, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, kLabelFace);
    HGDIOBJ former = SelectObject(dc, font);
    const int alignment = label.Alignment();
    UINT format = DT_NOPREFIX | DT_WORDBREAK;
    switch (alignment % 3) {
      case 1: format |= DT_RIGHT; break;
      case 2: format |= DT_CENTER; break;
      default: format |= DT_LEFT; break;
    }
    if (alignment >= 3) format |= DT_RTLREADING;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
    SelectObject(dc, former);
    DeleteObject(font);
  }
}

}  // namespace

std::vector<NamedObject> DrawnObjects(StartScreen& c) {
  std::vector<NamedObject> objects;
  auto add = [&](const char* name, ChildObject* object, bool label, int16_t index) {
    if (object != nullptr) objects.push_back({name, object, label, index});
  };
  add("Logo(0)", c.Logo[0].get(), false, 0);
  add("Logo(1)", c.Logo[1].get(), false, 1);
  add("Kelmar", c.Kelmar.get(), false, -1);
  add("DesignImage", c.DesignImage.get(), false, -1);
  add("CopyRightInd", c.CopyRightInd.get(), true, -1);
  add("DesignLabel", c.DesignLabel.get(), true, -1);
  add("VersionInd", c.VersionInd.get(), true, -1);
  add("ServicePackInd", c.ServicePackInd.get(), true, -1);
  return objects;
}

RECT PixelRect(const ChildObject& object, float tppX, float tppY) {
  auto x = [&](float twips) { return static_cast<LONG>(std::lround(twips / tppX)); };
  auto y = [&](float twips) { return static_cast<LONG>(std::lround(twips / tppY)); };
  return RECT{x(object.Left()), y(object.Top()), x(object.Left() + object.Width()),
              y(object.Top() + object.Height())};
}

void PaintControl(HDC target, const RECT& bounds, int width, int height, StartScreen& control,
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
  PaintObjects(buffer, width, height, control, runtime, omitted);
  const int boundsWidth = bounds.right - bounds.left;
  const int boundsHeight = bounds.bottom - bounds.top;
  if (boundsWidth == width && boundsHeight == height) {
    BitBlt(target, bounds.left, bounds.top, width, height, buffer, 0, 0, SRCCOPY);
  } else {
    SetStretchBltMode(target, HALFTONE);
    StretchBlt(target, bounds.left, bounds.top, boundsWidth, boundsHeight, buffer, 0, 0, width,
               height, SRCCOPY);
  }
  SelectObject(buffer, former);
  DeleteObject(bitmap);
  DeleteDC(buffer);
}

}  // namespace startscreen::component
