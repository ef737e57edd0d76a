#pragma once
// The control's window as drawn, captured from the screen, beside the same control drawn
// through its IViewObject into a bitmap; and the capture as a .bmp file.
#include "win32/WindowsApi.h"

#include <oleidl.h>

#include <string>

namespace startscreen::host {

// Pixels as 24-bit rows, bottom row first, with their header; empty when a capture failed.
struct Capture {
  std::string window, view;
  BITMAPINFOHEADER info = {};
};

// `view` may be null: then only the window is captured.
Capture CaptureControl(HWND window, IViewObject* view);

// Writes the window's capture to `path` (UTF-8); false when it is empty or cannot be written.
bool WriteBitmap(const Capture& capture, const std::string& path);

}  // namespace startscreen::host
