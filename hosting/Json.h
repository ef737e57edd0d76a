#pragma once
// A small JSON value for the trace and the variables file: objects keep their keys in the
// order they were added. Texts are UTF-8.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace startscreen::host {

class Json {
 public:
  enum class Kind { Null, Bool, Integer, Real, String, Array, Object };

  Json() = default;
  Json(std::nullptr_t) {}
  Json(bool v) : kind_(Kind::Bool), integer_(v) {}
  Json(int v) : kind_(Kind::Integer), integer_(v) {}
  Json(int64_t v) : kind_(Kind::Integer), integer_(v) {}
  Json(uint64_t v) : kind_(Kind::Integer), integer_(static_cast<int64_t>(v)) {}
  Json(double v) : kind_(Kind::Real), real_(v) {}
  Json(const char* v) : kind_(Kind::String), text_(v) {}
  Json(std::string v) : kind_(Kind::String), text_(std::move(v)) {}

  // A single-precision value as a person reads it: 0.8f is written 0.8, not 0.800000011920929.
  static Json Single(float v);
  static Json Array() { Json j; j.kind_ = Kind::Array; return j; }
  // An array of the texts, in their order.
  static Json Strings(const std::vector<std::string>& texts);
  static Json Object() { Json j; j.kind_ = Kind::Object; return j; }

  Kind kind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  bool AsBool() const { return integer_ != 0; }
  int64_t AsInt() const { return kind_ == Kind::Real ? static_cast<int64_t>(real_) : integer_; }
  double AsDouble() const { return kind_ == Kind::Real ? real_ : static_cast<double>(integer_); }
  const std::string& AsString() const { return text_; }

  // Objects: adds or replaces a member; `Get` returns a null value for a missing key.
  Json& Set(const std::string& key, Json value);
  // Adds a member whose key the object does not hold yet, without looking for it.
  Json& Append(std::string key, Json value);
  // Makes room for `count` members.
  void Reserve(std::size_t count) { members_.reserve(count); }
  // The members, moved out of the object.
  std::vector<std::pair<std::string, Json>> TakeMembers() && { return std::move(members_); }
  const Json& Get(const std::string& key) const;
  bool Has(const std::string& key) const;
  const std::vector<std::pair<std::string, Json>>& members() const { return members_; }

  // Arrays.
  Json& Push(Json value);
  const std::vector<Json>& items() const { return items_; }

  std::string Dump() const;
  void DumpTo(std::string& out) const;

 private:
  Kind kind_ = Kind::Null;
  int64_t integer_ = 0;
  double real_ = 0;
  std::string text_;
  std::vector<Json> items_;
  std::vector<std::pair<std::string, Json>> members_;
};

// A JSON text escaped for a string value. Each byte that is not part of well-formed UTF-8
// becomes U+FFFD, so that the output is valid JSON whatever the bytes.
void AppendJsonString(std::string& out, const std::string& utf8);

}  // namespace startscreen::host
