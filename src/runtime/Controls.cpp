/*
 * Maps late-bound property names onto the typed getters and setters of the child objects. A name
 * is compared exactly, letter case included, first with the common properties and then through
 * GetExtra or SetExtra, which LangLabel overrides for its text and font. A name that neither knows
 * raises PropertyNotSupported.
 */
#include "runtime/Controls.h"

#include <cmath>
#include <limits>

#include "runtime/Failure.h"
#include "runtime/ValueRules.h"

namespace startscreen {

namespace {
// A property of type single takes what a variant conversion gives: a text must be a number
// as a whole, a null fails, and a value past the single range overflows.
float ToSingle(const Variant& v) {
  const double value = VariantToDouble(v);
  // The check must precede the cast, because converting a double beyond the float range is
  // undefined in C++.
  if (std::fabs(value) > std::numeric_limits<float>::max()) Raise(ErrorCode::Overflow);
  return static_cast<float>(value);
}

// A string is passed on unchanged; only other types are formatted.
std::string ToText(const Variant& v) { return v.type() == VarType::String ? v.text() : GeneralText(v); }
}  // namespace

Variant ChildObject::GetProperty(std::string_view name) {
  if (name == "Left") return Variant::R4(Left());
  if (name == "Top") return Variant::R4(Top());
  if (name == "Width") return Variant::R4(Width());
  if (name == "Height") return Variant::R4(Height());
  if (name == "Visible") return Variant::Bool(Visible());
  Variant value;
  if (GetExtra(name, value)) return value;
  Raise(ErrorCode::PropertyNotSupported);
}

// Each value is converted before its setter is called, so a failing conversion leaves the property
// as it was.
void ChildObject::SetProperty(std::string_view name, const Variant& value) {
  if (name == "Left") return SetLeft(ToSingle(value));
  if (name == "Top") return SetTop(ToSingle(value));
  if (name == "Width") return SetWidth(ToSingle(value));
  if (name == "Height") return SetHeight(ToSingle(value));
  if (name == "Visible") return SetVisible(VariantToBool(value));
  if (SetExtra(name, value)) return;
  Raise(ErrorCode::PropertyNotSupported);
}

// The defaults know no further names, so a kind of child that overrides neither offers just the
// five common properties.
bool ChildObject::GetExtra(std::string_view, Variant&) { return false; }
bool ChildObject::SetExtra(std::string_view, const Variant&) { return false; }

// For an unknown name `value` stays untouched and false sends GetProperty on to its error.
bool LangLabel::GetExtra(std::string_view name, Variant& value) {
  if (name == "Text") value = Variant::String(Text());
  else if (name == "FontClass") value = Variant::String(FontClass());
  else if (name == "Alignment") value = Variant::I2(Alignment());
  else if (name == "Font.Size") value = Variant::R4(FontSize());
  else return false;
  return true;
}

bool LangLabel::SetExtra(std::string_view name, const Variant& value) {
  if (name == "Text") SetText(ToText(value));
  else if (name == "FontClass") SetFontClass(ToText(value));
  else if (name == "Alignment") SetAlignment(VariantToInt16(value));
  else if (name == "Font.Size") SetFontSize(ToSingle(value));
  else return false;
  return true;
}

}  // namespace startscreen
