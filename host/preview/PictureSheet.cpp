/*
 * Keeps each distinct picture once, keyed by its full bytes, and writes them all out as symbols
 * under the ids that Add returned.
 */
#include "host/preview/PictureSheet.h"

#include "host/preview/PreviewRenderer.h"

namespace startscreen::host {

std::string PictureSheet::Add(const std::string& bytes) {
  const auto kept = ids_.find(bytes);
  if (kept != ids_.end()) return kept->second;
  std::string uri = PictureDataUri(bytes);
  // Bytes that are no picture take no number and are not remembered.
  if (uri.empty()) return "";
  uris_.push_back(std::move(uri));
  // Numbered after the insertion, so ids start at 1; Definitions relies on this with i + 1.
  const std::string id = idPrefix_ + std::to_string(uris_.size());
  ids_.emplace(bytes, id);
  return id;
}

std::string PictureSheet::Definitions() const {
  if (uris_.empty()) return "";
  std::string defs = "<defs>\n";
  for (size_t i = 0; i < uris_.size(); ++i)
    defs += "<symbol id=\"" + XmlText(idPrefix_ + std::to_string(i + 1)) +
            "\" viewBox=\"0 0 1 1\" preserveAspectRatio=\"none\"><image width=\"1\" height=\"1\" "
            "preserveAspectRatio=\"none\" image-rendering=\"optimizeSpeed\" style=\"image-rendering:pixelated\" "
            "xlink:href=\"" + uris_[i] + "\"/></symbol>\n";
  return defs + "</defs>\n";
}

}  // namespace startscreen::host
