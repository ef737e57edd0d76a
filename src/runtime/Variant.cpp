/*
 * Builds tagged values through one factory for each kind and reads or compares them. A factory
 * starts from an Empty value, sets the tag and fills at most one storage field, so the unused
 * fields keep their defaults. Comparison relies on this, since it looks at the tag and all three
 * fields.
 */
#include "runtime/Variant.h"

#include <utility>

namespace startscreen {

Variant Variant::Null() { Variant v; v.type_ = VarType::Null; return v; }
Variant Variant::I2(int16_t x) { Variant v; v.type_ = VarType::I2; v.integer_ = x; return v; }
Variant Variant::I4(int32_t x) { Variant v; v.type_ = VarType::I4; v.integer_ = x; return v; }
Variant Variant::R4(float x) { Variant v; v.type_ = VarType::R4; v.real_ = x; return v; }
Variant Variant::R8(double x) { Variant v; v.type_ = VarType::R8; v.real_ = x; return v; }
Variant Variant::Date(double x) { Variant v; v.type_ = VarType::Date; v.real_ = x; return v; }
Variant Variant::String(std::string x) {
  Variant v;
  v.type_ = VarType::String;
  v.text_ = std::move(x);
  return v;
}
Variant Variant::Bool(bool x) { Variant v; v.type_ = VarType::Bool; v.integer_ = x ? -1 : 0; return v; }
Variant Variant::UI1(uint8_t x) { Variant v; v.type_ = VarType::UI1; v.integer_ = x; return v; }

bool Variant::IsNumeric() const {
  switch (type_) {
    case VarType::I2: case VarType::I4: case VarType::R4: case VarType::R8: case VarType::UI1:
      return true;
    default:
      return false;
  }
}

// Kinds without a number of their own fall to integer_, so Empty, Null and String give 0; Bool
// gives -1 or 0.
double Variant::AsDouble() const {
  switch (type_) {
    case VarType::R4: case VarType::R8: case VarType::Date: return real_;
    default: return integer_;
  }
}

// The kind counts as well as the value: I2(1) and I4(1) differ. A real that is NaN makes a value
// unequal even to itself.
bool operator==(const Variant& a, const Variant& b) {
  return a.type_ == b.type_ && a.integer_ == b.integer_ && a.real_ == b.real_ && a.text_ == b.text_;
}

}  // namespace startscreen
