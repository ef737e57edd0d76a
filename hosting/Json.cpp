#include "hosting/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "runtime/Cp1252.h"

namespace startscreen::host {

Json Json::Single(float v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);  // the shortest text of the float
  double shortest = v;
  if (ec == std::errc()) std::from_chars(buf, end, shortest);
  return Json(shortest);
}

Json& Json::Set(const std::string& key, Json value) {
  for (auto& [k, v] : members_) {
    if (k == key) {
      v = std::move(value);
      return v;
    }
  }
  members_.emplace_back(key, std::move(value));
  return members_.back().second;
}

Json& Json::Append(std::string key, Json value) {
  members_.emplace_back(std::move(key), std::move(value));
  return members_.back().second;
}

const Json& Json::Get(const std::string& key) const {
  static const Json kNull;
  for (const auto& [k, v] : members_)
    if (k == key) return v;
  return kNull;
}

bool Json::Has(const std::string& key) const {
  for (const auto& [k, v] : members_)
    if (k == key) return true;
  return false;
}

Json Json::Strings(const std::vector<std::string>& texts) {
  Json array = Array();
  for (const std::string& text : texts) array.Push(text);
  return array;
}

Json& Json::Push(Json value) {
  items_.push_back(std::move(value));
  return items_.back();
}

void AppendJsonString(std::string& out, const std::string& utf8) {
  out += '"';
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else if (c < 0x80) {
          out += static_cast<char>(c);
        } else if (const Utf8Step step = DecodeUtf8(utf8, i); step.valid) {
          out.append(utf8, i, step.length);
          i += step.length - 1;
        } else {
          out += "\xEF\xBF\xBD";  // U+FFFD for each byte that is not UTF-8
        }
    }
  }
  out += '"';
}

void Json::DumpTo(std::string& out) const {
  switch (kind_) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += integer_ ? "true" : "false"; break;
    case Kind::Integer: out += std::to_string(integer_); break;
    case Kind::Real: {
      if (!std::isfinite(real_)) { out += "null"; break; }
      char buf[32];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, real_);
      out.append(buf, ec == std::errc() ? end : buf);
      break;
    }
    case Kind::String: AppendJsonString(out, text_); break;
    case Kind::Array: {
      out += '[';
      bool first = true;
      for (const auto& item : items_) {
        if (!first) out += ',';
        first = false;
        item.DumpTo(out);
      }
      out += ']';
      break;
    }
    case Kind::Object: {
      out += '{';
      bool first = true;
      for (const auto& [k, v] : members_) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, k);
        out += ':';
        v.DumpTo(out);
      }
      out += '}';
      break;
    }
  }
}

std::string Json::Dump() const {
  std::string out;
  DumpTo(out);
  return out;
}

}  // namespace startscreen::host
