/*
 * Turns a display list into SVG elements, with helpers that make numbers, texts and picture files
 * fit for the markup. Draw writes the background, then the items in list order, then the outline;
 * SVG paints later elements over earlier ones, so this order decides what covers what. Frames are
 * divided by the list's twips per pixel before they are written. A picture is only referred to by
 * its id here: its bytes go into the shared sheet, which the surrounding document has to carry as
 * well.
 */
#include "host/preview/PreviewRenderer.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "control/Artwork.h"
#include "hosting/SafeText.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

// A coordinate in pixels, to a hundredth, without trailing zeros.
std::string Num(double v) {
  // Without this, -0.001 would be printed as "-0.00" and trimmed to "-0".
  if (std::abs(v) < 0.005) v = 0;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  std::string s = buffer;
  while (s.back() == '0') s.pop_back();
  // The loop above stops at the point, so "100.00" becomes "100." and here "100", while "12.50"
  // ends as "12.5".
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // A rest of one or two bytes counts as a full group of three: 4 bytes give (4 + 2) / 3 * 4 = 8
  // digits.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts keep bytes from 0x80 up from turning negative, which would set the upper bits of v
    // and lead outside kDigits.
    const uint32_t v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    // One or two bytes are left; zero bits and "=" fill the group. "BM" is 0x42 0x4D, so v becomes
    // 0x424D00, the digits are number 16, 36 and 52, and the result is "Qk0=".
    uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool StartsWith(const std::string& b, const char* magic, size_t n) {
  return b.size() >= n && b.compare(0, n, magic, n) == 0;
}

// The text-anchor of a text's placement, and the share of the width the anchor sits at.
struct Anchor {
  const char* name;
  double x;
};

Anchor AnchorOf(const TextPlacement& placement) {
  switch (placement.edge) {
    case TextPlacement::Edge::Centre: return {"middle", 0.5};
    // SVG's "start" follows the reading direction: in a right-to-left text it is the right end, so
    // that end is the one to pin to the right edge.
    case TextPlacement::Edge::Right: return {placement.rightToLeft ? "start" : "end", 1};
    case TextPlacement::Edge::Left: break;
  }
  return {placement.rightToLeft ? "end" : "start", 0};
}

// The font family of a face, with the faces that stand in for it where it is not installed.
std::string FontFamilyOf(const LabelFont& font) {
  std::string family = std::string("'") + font.face + "'";
  if (std::string(font.face) == "Lucida Sans Unicode") family += ", 'Lucida Grande', 'DejaVu Sans'";
  return family + ", sans-serif";
}

}  // namespace

std::string PictureDataUri(const std::string& bytes) {
  const char* type = nullptr;
  if (StartsWith(bytes, "BM", 2)) type = "image/bmp";
  else if (StartsWith(bytes, "GIF87a", 6) || StartsWith(bytes, "GIF89a", 6)) type = "image/gif";
  else if (StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) type = "image/png";
  else if (StartsWith(bytes, "\xFF\xD8\xFF", 3)) type = "image/jpeg";
  if (!type) return "";
  return std::string("data:") + type + ";base64," + Base64(bytes);
}

std::string XmlText(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  AppendSafeText(
      out, utf8,
      [](std::string& text, char ch) {
        switch (ch) {
          case '&': text += "&amp;"; return true;
          case '<': text += "&lt;"; return true;
          case '>': text += "&gt;"; return true;
          case '"': text += "&quot;"; return true;
          // The numeric form is read alike by XML and HTML; the name "&apos;" is unknown to HTML
          // 4.
          case '\'': text += "&#39;"; return true;
          default: return false;
        }
      },
      [](std::string& text, char32_t) { text += kReplacementCharacter; });
  return out;
}

// The sheet is held by reference and has to outlive the renderer.
ControlRenderer::ControlRenderer(PictureBytes bytes, PictureSheet& sheet, std::string idPrefix)
    : bytes_(std::move(bytes)), sheet_(sheet), idPrefix_(std::move(idPrefix)) {}

ControlRenderer::Offset ControlRenderer::ShiftOf(const std::string& object) const {
  const auto it = shifts_.find(object);
  return it == shifts_.end() ? Offset{} : it->second;
}

void ControlRenderer::DrawPicture(std::string& svg, const DisplayItem& item, float tppX, float tppY) const {
  const PicturePtr& picture = item.picture;
  std::string bytes;
  // The built-in logos are recognised by pointer and settled first, so bytes_ is asked only for
  // the other pictures. If no bytes_ function was given, those stay without bytes.
  if (picture == BuiltInLogo()) bytes = LogoBitmap();
  else if (picture == BuiltInMakerLogo()) bytes = MakerLogoBitmap();
  else if (bytes_) bytes = bytes_(*picture);
  const std::string id = sheet_.Add(bytes);
  // A picture the sheet gives no id for leaves its frame empty; the items after it are still
  // drawn.
  if (id.empty()) return;
  const Offset shift = ShiftOf(item.name);
  // At 15 twips per pixel a left of 1500 becomes x = 100. A negative size is raised to 0, as SVG
  // does not allow one.
  svg += "<use data-object=\"" + XmlText(item.name) + "\" x=\"" + Num(item.left / tppX + shift.dx) + "\" y=\"" +
         Num(item.top / tppY + shift.dy) + "\" width=\"" + Num(std::max(0.0f, item.width) / tppX) +
         "\" height=\"" + Num(std::max(0.0f, item.height) / tppY) + "\" xlink:href=\"#" + XmlText(id) + "\"/>\n";
}

void ControlRenderer::DrawText(std::string& svg, const DisplayItem& item, float tppX, float tppY) const {
  // The conversion has to come before XmlText, which expects UTF-8 and would replace a lone
  // Windows-1252 byte such as 0xE9.
  const std::string text = Cp1252ToUtf8(item.text);
  const std::string name = item.name;
  const Offset shift = ShiftOf(name);
  const double x = item.left / tppX + shift.dx, y = item.top / tppY + shift.dy;
  const double w = std::max(0.0f, item.width) / tppX, h = std::max(0.0f, item.height) / tppY;
  const Anchor anchor = AnchorOf(item.placement);
  const std::string clip = idPrefix_ + "clip-" + name;
  // A text stands from its frame's top edge and is cut off at the frame.
  svg += "<g data-object=\"" + XmlText(name) + "\">\n";
  svg += "<clipPath id=\"" + XmlText(clip) + "\"><rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" +
         Num(w) + "\" height=\"" + Num(h) + "\"/></clipPath>\n";
  // The anchor's share picks one x from the frame: a frame at 100 that is 80 wide gives 100, 140
  // or 180 for left, centre and right.
  svg += "<text clip-path=\"url(#" + XmlText(clip) + ")\" x=\"" + Num(x + w * anchor.x) + "\" y=\"" + Num(y) +
         "\" font-family=\"" + FontFamilyOf(item.font) + "\"" + (item.font.bold ? " font-weight=\"bold\"" : "") +
         " font-size=\"" + Num(item.fontPixels) + "\" fill=\"" + kLabelColour +
         "\" text-anchor=\"" + anchor.name + "\" dominant-baseline=\"text-before-edge\"" +
         (item.placement.rightToLeft ? " direction=\"rtl\"" : "") + " xml:space=\"preserve\">" + XmlText(text) +
         "</text>\n</g>\n";
}

std::string ControlRenderer::Draw(const DisplayList& list) const {
  const float tppX = list.twipsPerPixelX, tppY = list.twipsPerPixelY;
  // For a width of 640 the outline below runs from 0.5 to 639.5, so that its stroke, half a pixel
  // to either side, fills exactly 0 to 640.
  const double w = std::max(0.0f, list.width) / tppX, h = std::max(0.0f, list.height) / tppY;
  std::string svg;
  svg += "<rect data-object=\"UserControl\" x=\"0\" y=\"0\" width=\"" + Num(w) + "\" height=\"" + Num(h) +
         "\" fill=\"" + kControlBackground + "\"/>\n";
  for (const DisplayItem& item : list.items) {
    if (item.kind == DisplayItem::Kind::Picture) DrawPicture(svg, item, tppX, tppY);
    else DrawText(svg, item, tppX, tppY);
  }
  // The control's outline, inside its frame.
  svg += "<rect x=\"0.5\" y=\"0.5\" width=\"" + Num(std::max(0.0, w - 1)) + "\" height=\"" + Num(std::max(0.0, h - 1)) +
         "\" fill=\"none\" stroke=\"#5a6a80\" stroke-width=\"1\"/>\n";
  return svg;
}

}  // namespace startscreen::host
