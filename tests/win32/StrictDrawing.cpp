// The strict container's checks of the control's drawing: its window against PrintWindow,
// WM_PRINTCLIENT and IViewObject::Draw, its repainting of what changed, and its extent.
#include "tests/win32/StrictSteps.h"

#include <cstdlib>
#include <string>

#include "ocx/runtime/TestHostIdl.h"

namespace strict {

namespace {

// The pixels of a device context's bitmap, 32 bits each, top row first.
std::string Pixels(HDC dc, HBITMAP bitmap, int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // The negative height asks for a top-down image, so the string begins with the top row; a
  // positive one would give the bottom row first.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // At 32 bits a pixel the rows need no padding, so GetDIBits fills exactly width x height x 4
  // bytes: 100 x 50 pixels take 20000.
  std::string pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, '\0');
  // GetDIBits returns the number of rows it copied. Anything but the full height empties the
  // string, and the callers test `shown` for that, because two empty pictures would compare equal.
  if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) != height)
    pixels.clear();
  return pixels;
}

// One picture of the window: `draw` paints into a memory bitmap of the window's size.
template <class Draw>
std::string Picture(HWND window, Draw draw) {
  RECT client = {};
  GetClientRect(window, &client);
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  // The bitmap is made from the window's DC, not from the memory DC: a new memory DC holds a
  // monochrome bitmap, and one compatible with it would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ former = SelectObject(memory, bitmap);
  draw(memory, screen, client);
  // GetDIBits needs a bitmap that is selected into no DC, so the former one goes back before the
  // pixels are read.
  SelectObject(memory, former);
  std::string pixels = Pixels(memory, bitmap, client.right, client.bottom);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, screen);
  return pixels;
}

}  // namespace

void CheckDrawing(Hosted& hosted) {
  HWND window = hosted.controlWindow;
  auto* view = hosted.Ask<IViewObject>(IID_IViewObject, "IViewObject");
  // Paints at once, before the call returns, so that the copy below finds a finished picture in
  // the window.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // The pixels copied from the window itself are the reference; the three pictures after it are
  // each compared with this one.
  const std::string shown = Picture(window, [](HDC memory, HDC screen, const RECT& box) {
    BitBlt(memory, 0, 0, box.right, box.bottom, screen, 0, 0, SRCCOPY);
  });
  const std::string printed = Picture(window, [window](HDC memory, HDC, const RECT&) {
    Check(PrintWindow(window, memory, PW_CLIENTONLY) != FALSE, "PrintWindow");
  });
  const std::string client = Picture(window, [window](HDC memory, HDC, const RECT&) {
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  });
  const std::string drawn = Picture(window, [view](HDC memory, HDC, const RECT& box) {
    const RECTL bounds = {0, 0, box.right, box.bottom};
    if (view != nullptr)
      Expect(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, memory, &bounds, nullptr, nullptr, 0),
             S_OK, "IViewObject::Draw");
  });
  if (view != nullptr) view->Release();
  Check(!shown.empty(), "the window's pixels");
  Check(shown.find_first_not_of('\xFF') != std::string::npos, "the face is drawn (not all white)");
  Check(printed == shown, "PrintWindow shows what the window shows");
  Check(client == shown, "WM_PRINTCLIENT draws what the window shows");
  Check(drawn == shown, "IViewObject::Draw draws what the window shows");
}

void CheckRepaint(Hosted& hosted) {
  auto* host = hosted.Ask<IStartScreenTestHost>(__uuidof(IStartScreenTestHost), "the test host's interface");
  if (host == nullptr) return;
  HWND window = hosted.controlWindow;
  RECT client = {};
  GetClientRect(window, &client);
  // The logo turns by its own timer too. From its first picture change on (at its 23rd
  // turn), a start without services has no picture for it, and a turn changes nothing drawn.
  int repainted = 0;
  for (int tick = 0; tick < 20; ++tick) {
    // Empties the update region first, so that what GetUpdateRect reports below comes from this
    // tick.
    UpdateWindow(window);
    RECT before = {}, after = {}, logo = {}, update = {};
    Expect(host->ObjectRect("Logo", &before), S_OK, "ObjectRect of the logo");
    Expect(host->Tick("TimerLogo", 1), S_OK, "a tick of the logo's timer");
    Expect(host->ObjectRect("Logo", &after), S_OK, "ObjectRect of the logo");
    // A turn may change the logo's rectangle, and then both the old place and the new one need
    // painting; their union is the area allowed.
    UnionRect(&logo, &before, &after);
    GetUpdateRect(window, &update, FALSE);
    RECT outside = {};
    // The union with the logo's area equals that area only if the update lies inside it. For a
    // logo of (10,10)-(60,60), an update of (20,20)-(40,40) leaves the union unchanged, while one
    // reaching to x = 70 widens it and fails. An empty update passes as well, which is why
    // `repainted` is counted.
    UnionRect(&outside, &update, &logo);
    if (!IsRectEmpty(&update)) ++repainted;
    Check(EqualRect(&outside, &logo) != FALSE,
          "a turn of the logo repaints only its frame, not " + std::to_string(update.right - update.left) + " x " +
              std::to_string(update.bottom - update.top) + " pixels (tick " + std::to_string(tick) + ")");
    PumpPending();
  }
  host->Release();
  Check(repainted > 0, "a turn of the logo repaints it");
  // Paints what is still invalid, so the window now holds the sum of the partial repaints; a stale
  // pixel would differ from the whole painting that WM_PRINTCLIENT makes.
  UpdateWindow(window);
  const std::string shown = Picture(window, [](HDC memory, HDC screen, const RECT& box) {
    BitBlt(memory, 0, 0, box.right, box.bottom, screen, 0, 0, SRCCOPY);
  });
  const std::string whole = Picture(window, [window](HDC memory, HDC, const RECT&) {
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  });
  Check(!shown.empty() && shown == whole, "after the logo's turns the window shows what a whole painting shows");
}

void CheckExtent(Hosted& hosted) {
  SIZEL extent = {};
  Expect(hosted.ole->GetExtent(DVASPECT_CONTENT, &extent), S_OK, "GetExtent");
  HDC screen = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // Extents are in HIMETRIC, 2540 units to the inch: 5080 units at 96 DPI are 192 pixels.
  const long width = MulDiv(extent.cx, dpiX, 2540), height = MulDiv(extent.cy, dpiY, 2540);
  RECT box = {};
  GetClientRect(hosted.controlWindow, &box);
  // Converting pixels to HIMETRIC and back rounds, so one pixel of difference is accepted each
  // way.
  Check(std::labs(width - box.right) <= 1 && std::labs(height - box.bottom) <= 1,
        "the extent is the window's size at the screen's DPI: " + std::to_string(width) + " x " +
            std::to_string(height) + " for " + std::to_string(box.right) + " x " + std::to_string(box.bottom));
  Expect(hosted.ole->GetExtent(DVASPECT_ICON, &extent), DV_E_DVASPECT, "GetExtent of another aspect");
}


}  // namespace strict
