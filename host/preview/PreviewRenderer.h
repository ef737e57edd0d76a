#pragma once
// Draws the start screen control as SVG from its display list (hosting/DisplayList.h), the
// same list the Windows control paints: each item at its frame in pixels of the list,
// pictures stretched to the frame (each embedded once, in a PictureSheet), texts with their
// font and placement, on the control's background with its outline. Nothing is laid out
// here, so a drawing of the Windows control can be compared with this one object by object.
#include <functional>
#include <map>
#include <string>

#include "host/preview/PictureSheet.h"
#include "hosting/DisplayList.h"

namespace startscreen::host {

// The colours of the drawing.
inline constexpr const char* kControlBackground = "#d4d0c8";  // the control's surface
inline constexpr const char* kScreenBackground = "#20242c";   // the screen around the control
inline constexpr const char* kLabelColour = "#000000";        // the labels' text

// A picture's file as the control loaded it; empty when it cannot be read any more.
using PictureBytes = std::function<std::string(const Picture&)>;

class ControlRenderer final {
 public:
  // The pictures go into `sheet`, which the document that holds the drawing carries;
  // `idPrefix` keeps the ids of several drawings in one document apart.
  ControlRenderer(PictureBytes bytes, PictureSheet& sheet, std::string idPrefix);

  // Draws the named object (as in the state record: "Logo(0)", "Kelmar", ...) moved by a
  // number of pixels: a fault the browser tests must notice.
  void Shift(const std::string& object, double dx, double dy) { shifts_[object] = {dx, dy}; }

  // The SVG elements of the control with its top left corner at (0, 0).
  std::string Draw(const DisplayList& list) const;

 private:
  struct Offset {
    double dx = 0, dy = 0;
  };
  Offset ShiftOf(const std::string& object) const;
  void DrawPicture(std::string& svg, const DisplayItem& item, float tppX, float tppY) const;
  void DrawText(std::string& svg, const DisplayItem& item, float tppX, float tppY) const;

  PictureBytes bytes_;
  PictureSheet& sheet_;
  std::string idPrefix_;
  std::map<std::string, Offset> shifts_;
};

// The data URI of a picture file's bytes (its type from its first bytes); empty for bytes
// that are no BMP, GIF, PNG or JPEG file.
std::string PictureDataUri(const std::string& bytes);

// A UTF-8 text made safe as XML and HTML character data and attribute value: markup
// characters escaped, every character that may not stand as it is (hosting/SafeText.h) and
// every byte that is not UTF-8 replaced by U+FFFD.
std::string XmlText(const std::string& utf8);

}  // namespace startscreen::host
