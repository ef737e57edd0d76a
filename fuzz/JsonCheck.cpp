// The JSON writer: for any bytes, as a text value and as a key, the written document is valid
// JSON in well-formed UTF-8 that carries no control character, DEL, C1 control or
// non-character as it is, and a text that is UTF-8 already comes back unchanged. The XML and
// HTML text of the same bytes is well-formed UTF-8 without any of them and without markup.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "host/preview/PreviewRenderer.h"
#include "hosting/Json.h"
#include "hosting/JsonRead.h"
#include "runtime/Cp1252.h"

namespace startscreen::fuzz {
namespace {

// True when well-formed UTF-8 text holds a character that may not stand in a file others
// read as it is; tab, line feed and carriage return may when `lineBreaks` allows them.
bool HoldsUnsafe(std::string_view text, bool lineBreaks) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step step = DecodeUtf8(text, i);
    const char32_t c = step.c;
    i += step.length;
    if (c < 0x20 && !(lineBreaks && (c == '\t' || c == '\n' || c == '\r'))) return true;
    if ((c >= 0x7F && c <= 0x9F) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return true;
  }
  return false;
}

// The text of a JSON text that is one string and nothing else, read strictly (RFC 8259:
// control characters escaped, escaped surrogates in pairs); empty for anything else.
std::optional<std::string> StringAlone(std::string_view json) {
  if (json.size() < 2 || json.front() != '"' || json.back() != '"') return std::nullopt;
  const std::optional<host::Json> read = host::ReadJson(json);
  if (!read || read->kind() != host::Json::Kind::String) return std::nullopt;
  return read->AsString();
}

}  // namespace

void CheckJson(std::string_view input) {
  const std::string text(input);
  host::Json object = host::Json::Object();
  object.Set(text, host::Json(text));
  host::Json array = host::Json::Array();
  array.Push(host::Json(text));
  array.Push(object);
  const std::string dumped = array.Dump();

  Expect(IsUtf8(dumped), "the JSON document holds bytes that are not UTF-8");
  const std::optional<host::Json> read = host::ReadJson(dumped);
  Expect(read.has_value(), "the JSON document is no JSON text");
  const auto& items = read->items();
  Expect(read->kind() == host::Json::Kind::Array && items.size() == 2 && items[0].kind() == host::Json::Kind::String &&
             items[1].kind() == host::Json::Kind::Object && items[1].members().size() == 1 &&
             items[1].members()[0].second.kind() == host::Json::Kind::String,
         "the document is not the array of a text and an object of one text");
  const std::string& item = items[0].AsString();
  const std::string& key = items[1].members()[0].first;
  const std::string& value = items[1].members()[0].second.AsString();
  Expect(item == value && key == value, "one text is written in two ways");
  if (IsUtf8(text)) Expect(value == text, "a UTF-8 text does not come back as it was");

  Expect(!HoldsUnsafe(dumped, false), "the JSON document carries a control or non-character as it is");

  const std::string xml = host::XmlText(text);
  Expect(IsUtf8(xml), "the XML text holds bytes that are not UTF-8");
  Expect(!HoldsUnsafe(xml, true), "the XML text carries a control or non-character");
  Expect(xml.find_first_of("<>\"'") == std::string::npos, "the XML text carries markup");

  std::string appended;
  host::AppendJsonString(appended, text);
  Expect(StringAlone(appended) == value, "AppendJsonString writes another text");
}

}  // namespace startscreen::fuzz
