#pragma once
// The tagged value: a value that carries its kind, by the Automation variant type codes.
// Process variable writes, OutputIni and SaveIni take such values.
#include <cstdint>
#include <string>
#include <string_view>

namespace startscreen {

enum class VarType : uint16_t {
  Empty = 0,
  Null = 1,
  I2 = 2,      // 16-bit signed integer
  I4 = 3,      // 32-bit signed integer
  R4 = 4,      // single
  R8 = 5,      // double
  Date = 7,    // days since 30 December 1899, as a double
  String = 8,  // 8-bit Windows-1252 text
  Bool = 11,   // true is -1, false is 0
  UI1 = 17,    // byte
};

class Variant {
 public:
  Variant() = default;  // Empty

  static Variant Null();
  static Variant I2(int16_t v);
  static Variant I4(int32_t v);
  static Variant R4(float v);
  static Variant R8(double v);
  static Variant Date(double v);
  static Variant String(std::string v);
  static Variant Bool(bool v);
  static Variant UI1(uint8_t v);

  VarType type() const { return type_; }
  uint16_t vt() const { return static_cast<uint16_t>(type_); }
  bool IsNumeric() const;  // I2, I4, R4, R8, UI1

  // The stored value; only meaningful for the matching kind.
  int32_t integer() const { return integer_; }  // I2, I4, UI1, and Bool as -1 / 0
  double real() const { return real_; }         // R4, R8, Date
  const std::string& text() const { return text_; }
  bool boolean() const { return integer_ != 0; }

  // The value as a double, for the numeric kinds and Bool.
  double AsDouble() const;

  friend bool operator==(const Variant& a, const Variant& b);

 private:
  VarType type_ = VarType::Empty;
  int32_t integer_ = 0;
  double real_ = 0;
  std::string text_;
};

}  // namespace startscreen
