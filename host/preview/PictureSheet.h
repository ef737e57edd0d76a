#pragma once
// The pictures of one document, each embedded once however often the document draws it: a
// drawing refers to a picture by its id, and the document carries each picture once, as an
// SVG symbol that a <use> stretches to its frame.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace startscreen::host {

class PictureSheet final {
 public:
  // `idPrefix` keeps the ids apart from the document's others.
  explicit PictureSheet(std::string idPrefix = "picture-") : idPrefix_(std::move(idPrefix)) {}
  PictureSheet(const PictureSheet&) = delete;
  PictureSheet& operator=(const PictureSheet&) = delete;

  // The id of the picture of these bytes, added the first time they come; empty for bytes
  // that are no BMP, GIF, PNG or JPEG file.
  std::string Add(const std::string& bytes);
  // A <defs> element with a symbol of each picture added, one unit square that a <use> with a
  // width and a height stretches to them; empty when there is none.
  std::string Definitions() const;
  std::size_t size() const { return uris_.size(); }

 private:
  std::string idPrefix_;
  std::unordered_map<std::string, std::string> ids_;  // the bytes to their picture's id
  std::vector<std::string> uris_;                     // each picture's data URI, by its number
};

}  // namespace startscreen::host
