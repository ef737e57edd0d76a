#include "host/preview/PreviewRenderer.h"

#include <cctype>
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
  if (std::abs(v) < 0.005) v = 0;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  std::string s = buffer;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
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

// The text-anchor and direction of a label's alignment: 0 left, 1 right, 2 centred, and 3, 4,
// 5 their right-to-left forms, which start at the right edge.
struct TextPlacement {
  const char* anchor;
  bool rightToLeft;
  double x;  // share of the width the anchor sits at
};

TextPlacement PlacementOf(int alignment) {
  switch (alignment) {
    case 1: return {"end", false, 1};
    case 2: return {"middle", false, 0.5};
    case 3: return {"start", true, 1};
    case 4: return {"end", true, 0};
    case 5: return {"middle", true, 0.5};
    default: return {"start", false, 0};
  }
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
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char ch = utf8[i];
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: {
        const TextStep step = NextTextStep(utf8, i);
        if (step.kind == TextStep::Kind::Plain) out.append(utf8, i, step.length);
        else out += kReplacementCharacter;
        i += step.length - 1;
      }
    }
  }
  return out;
}

double LabelFontPixels(const LangLabel& label, float twipsPerPixelY) {
  const std::string fontClass = label.FontClass();
  size_t digits = fontClass.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(fontClass[digits - 1]))) --digits;
  double points = label.FontSize();
  if (digits < fontClass.size() && fontClass.size() - digits <= 4) points = std::stod(fontClass.substr(digits));
  // A point is 20 twips.
  return twipsPerPixelY > 0 ? points * 20.0 / twipsPerPixelY : points;
}

ControlRenderer::ControlRenderer(float twipsPerPixelX, float twipsPerPixelY, PictureBytes bytes, PictureSheet& sheet,
                                 std::string idPrefix)
    : tppX_(twipsPerPixelX > 0 ? twipsPerPixelX : 15),
      tppY_(twipsPerPixelY > 0 ? twipsPerPixelY : 15),
      bytes_(std::move(bytes)),
      sheet_(sheet),
      idPrefix_(std::move(idPrefix)) {}

ControlRenderer::Offset ControlRenderer::ShiftOf(const std::string& object) const {
  const auto it = shifts_.find(object);
  return it == shifts_.end() ? Offset{} : it->second;
}

void ControlRenderer::DrawImage(std::string& svg, const std::string& name, const ImageControl& image) const {
  if (!image.Visible()) return;
  const PicturePtr picture = image.Picture();
  if (!picture) return;  // an image without a picture shows nothing
  std::string bytes;
  if (picture == BuiltInLogo()) bytes = LogoBitmap();
  else if (picture == BuiltInMakerLogo()) bytes = MakerLogoBitmap();
  else if (bytes_) bytes = bytes_(*picture);
  const std::string id = sheet_.Add(bytes);
  if (id.empty()) return;
  const Offset shift = ShiftOf(name);
  svg += "<use data-object=\"" + XmlText(name) + "\" x=\"" + Num(image.Left() / tppX_ + shift.dx) + "\" y=\"" +
         Num(image.Top() / tppY_ + shift.dy) + "\" width=\"" + Num(std::max(0.0f, image.Width()) / tppX_) +
         "\" height=\"" + Num(std::max(0.0f, image.Height()) / tppY_) + "\" xlink:href=\"#" + XmlText(id) + "\"/>\n";
}

void ControlRenderer::DrawLabel(std::string& svg, const std::string& name, const LangLabel& label) const {
  if (!label.Visible()) return;
  const std::string text = Cp1252ToUtf8(label.Text());
  if (text.empty()) return;
  const Offset shift = ShiftOf(name);
  const double x = label.Left() / tppX_ + shift.dx, y = label.Top() / tppY_ + shift.dy;
  const double w = std::max(0.0f, label.Width()) / tppX_, h = std::max(0.0f, label.Height()) / tppY_;
  const TextPlacement place = PlacementOf(label.Alignment());
  const std::string clip = idPrefix_ + "clip-" + name;
  // A label shows its text from its top edge and cuts it off at its frame.
  svg += "<g data-object=\"" + XmlText(name) + "\">\n";
  svg += "<clipPath id=\"" + XmlText(clip) + "\"><rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" +
         Num(w) + "\" height=\"" + Num(h) + "\"/></clipPath>\n";
  svg += "<text clip-path=\"url(#" + XmlText(clip) + ")\" x=\"" + Num(x + w * place.x) + "\" y=\"" + Num(y) +
         "\" font-family=\"'Lucida Sans Unicode', 'Lucida Grande', 'DejaVu Sans', sans-serif\" font-weight=\"bold\""
         " font-size=\"" + Num(LabelFontPixels(label, tppY_)) + "\" fill=\"" + kLabelColour +
         "\" text-anchor=\"" + place.anchor + "\" dominant-baseline=\"text-before-edge\"" +
         (place.rightToLeft ? " direction=\"rtl\"" : "") + " xml:space=\"preserve\">" + XmlText(text) +
         "</text>\n</g>\n";
}

std::string ControlRenderer::Draw(const StartScreen& c, float widthTwips, float heightTwips) const {
  const double w = std::max(0.0f, widthTwips) / tppX_, h = std::max(0.0f, heightTwips) / tppY_;
  std::string svg;
  svg += "<rect data-object=\"UserControl\" x=\"0\" y=\"0\" width=\"" + Num(w) + "\" height=\"" + Num(h) +
         "\" fill=\"" + kControlBackground + "\"/>\n";
  // In the order the objects lie on the control, the last one on top.
  if (c.CopyRightInd) DrawLabel(svg, "CopyRightInd", *c.CopyRightInd);
  if (c.Logo[0]) DrawImage(svg, "Logo(0)", *c.Logo[0]);
  if (c.Logo[1]) DrawImage(svg, "Logo(1)", *c.Logo[1]);
  if (c.Kelmar) DrawImage(svg, "Kelmar", *c.Kelmar);
  if (c.DesignLabel) DrawLabel(svg, "DesignLabel", *c.DesignLabel);
  if (c.DesignImage) DrawImage(svg, "DesignImage", *c.DesignImage);
  if (c.VersionInd) DrawLabel(svg, "VersionInd", *c.VersionInd);
  if (c.ServicePackInd) DrawLabel(svg, "ServicePackInd", *c.ServicePackInd);
  // The control's outline, inside its frame.
  svg += "<rect x=\"0.5\" y=\"0.5\" width=\"" + Num(std::max(0.0, w - 1)) + "\" height=\"" + Num(std::max(0.0, h - 1)) +
         "\" fill=\"none\" stroke=\"#5a6a80\" stroke-width=\"1\"/>\n";
  return svg;
}

}  // namespace startscreen::host
