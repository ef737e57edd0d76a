/*
 * Takes two pictures of a control that can be set side by side: the pixels copied from its window
 * and those its IViewObject draws. CaptureControl uses one memory bitmap for both in turn, and
 * Pixels reads each out as a string of rows. An empty string marks a picture that failed, and
 * WriteBitmap saves only the window's.
 */
#include "host/container/ScreenCapture.h"

#include <fstream>

#include "hosting/Utf8Path.h"

namespace startscreen::host {

namespace {

// The pixels of a bitmap as 24-bit rows, bottom row first, and its header.
std::string Pixels(HDC dc, HBITMAP bitmap, int width, int height, BITMAPINFOHEADER& info) {
  info = {};
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  // Rows of a DIB are padded to a multiple of four bytes: a width of 5 needs 15 bytes, and (15 +
  // 3) with the low two bits cleared gives 16.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  std::string pixels(stride * static_cast<size_t>(height), '\0');
  const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                              reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  // A partial read counts as a failure.
  if (lines != height) pixels.clear();
  return pixels;
}

}  // namespace

Capture CaptureControl(HWND window, IViewObject* view) {
  Capture capture;
  RECT client;
  GetClientRect(window, &client);
  const int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return capture;
  // Paints at once, so that the copy below shows the current state rather than a pending repaint.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC source = GetDC(window);
  HDC memory = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
  HGDIOBJ former = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a device context, so it is taken out
  // before each read.
  SelectObject(memory, former);
  capture.window = Pixels(memory, bitmap, width, height, capture.info);
  if (view != nullptr) {
    former = SelectObject(memory, bitmap);
    const RECTL bounds = {0, 0, width, height};
    const HRESULT drawn = view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, memory, &bounds,
                                     nullptr, nullptr, 0);
    SelectObject(memory, former);
    BITMAPINFOHEADER info;
    if (SUCCEEDED(drawn)) capture.view = Pixels(memory, bitmap, width, height, info);
  }
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, source);
  return capture;
}

bool WriteBitmap(const Capture& capture, const std::string& path) {
  if (capture.window.empty()) return false;
  BITMAPINFOHEADER info = capture.info;
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  // The pixels follow both headers directly, at 14 + 40 = 54 bytes.
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  file.bfSize = static_cast<DWORD>(file.bfOffBits + capture.window.size());
  info.biSizeImage = static_cast<DWORD>(capture.window.size());
  std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(&file), sizeof(file));
  out.write(reinterpret_cast<const char*>(&info), sizeof(info));
  out.write(capture.window.data(), static_cast<std::streamsize>(capture.window.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace startscreen::host
