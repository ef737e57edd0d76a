#pragma once
// An owned BSTR: it frees its text when it is reset, assigned or destroyed.
#include <oleauto.h>

#include <string_view>
#include <utility>

namespace startscreen::com {

class Bstr final {
 public:
  Bstr() = default;
  // A copy of `text`; empty (null) when the system has no memory for it.
  explicit Bstr(std::wstring_view text)
      : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  // Takes over `text`, which the caller no longer frees.
  static Bstr Adopt(BSTR text) {
    Bstr owned;
    owned.text_ = text;
    return owned;
  }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  Bstr(Bstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
  Bstr& operator=(Bstr&& other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }
  ~Bstr() { Reset(); }

  BSTR get() const { return text_; }
  explicit operator bool() const { return text_ != nullptr; }
  UINT length() const { return SysStringLen(text_); }

  void Reset() { SysFreeString(std::exchange(text_, nullptr)); }
  // The slot for a call that hands out a new text; what was held is freed first.
  BSTR* Put() {
    Reset();
    return &text_;
  }
  // The slot for a by-reference argument: the callee may free the text and put another in
  // its place, which this then owns.
  BSTR* InOut() { return &text_; }
  // Hands the text to the caller.
  BSTR Detach() { return std::exchange(text_, nullptr); }

 private:
  BSTR text_ = nullptr;
};

}  // namespace startscreen::com
