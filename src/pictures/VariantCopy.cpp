// One picture variant goes in place under its generic name. The names are formed from two
// templates; the copy and the removal of the runtime's stale GIF copy never report anything,
// because a variant the project does not have is simply not used.
#include <cstddef>
#include <string>
#include <string_view>

#include "control/StartScreen.h"
#include "errors/ErrorReporting.h"
#include "pictures/Pictures.h"

namespace startscreen {

namespace {

constexpr std::string_view kVariantMark = "*CBK*";
constexpr std::string_view kResolutionMark = "*AUFL*";

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The position of the leftmost occurrence of `mark` in `text` at or after `from`, letter case
// ignored; npos when there is none. The marks are plain ASCII.
size_t FindMark(const std::string& text, std::string_view mark, size_t from = 0) {
  if (text.size() < mark.size()) return std::string::npos;
  for (size_t i = from; i + mark.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < mark.size() && AsciiUpper(text[i + k]) == AsciiUpper(mark[k])) ++k;
    if (k == mark.size()) return i;
  }
  return std::string::npos;
}

// Replaces every occurrence of `mark`, the leftmost first, searching the whole text again
// after each replacement. A replacement that itself holds the mark would never let the search
// end; such a replacement is put in once per occurrence of the text as it was.
void ReplaceMarks(std::string& text, std::string_view mark, const std::string& replacement) {
  if (FindMark(replacement, mark) != std::string::npos) {
    for (size_t at = FindMark(text, mark); at != std::string::npos;
         at = FindMark(text, mark, at + replacement.size()))
      text.replace(at, mark.size(), replacement);
    return;
  }
  for (size_t at = FindMark(text, mark); at != std::string::npos; at = FindMark(text, mark))
    text.replace(at, mark.size(), replacement);
}

// ".GIF" in any letter case after the first character of the template.
bool IsGifTemplate(const std::string& text) { return FindMark(text, ".GIF", 1) != std::string::npos; }

}  // namespace

bool CBKkopieren(StartScreen& control, int16_t selector, const std::string& folder,
                 const std::string& sourceTemplate, const std::string& targetTemplate) {
  Module& m = control.module();
  Procedure proc(m, "CBKkopieren");

  std::string source;
  std::string target;
  proc.Step([&] { source = folder + sourceTemplate; });
  proc.Step([&] { target = folder + (targetTemplate.empty() ? sourceTemplate : targetTemplate); });
  proc.Step([&] { ReplaceMarks(source, kVariantMark, selector == 1 ? "_B" : "_K"); });
  proc.Step([&] { ReplaceMarks(target, kVariantMark, ""); });
  proc.Step([&] { ReplaceMarks(source, kResolutionMark, m.geometry.ResolutionText); });
  proc.Step([&] { ReplaceMarks(target, kResolutionMark, m.geometry.ResolutionText); });

  // A missing variant, or a target the runtime holds open, leaves the target as it was; only
  // the second keeps the variant from its place.
  bool placed = true;
  try {
    m.system().CopyFile(source, target);
  } catch (const RuntimeError& failure) {
    const ErrorCode code = static_cast<ErrorCode>(failure.number());
    placed = code == ErrorCode::FileNotFound || code == ErrorCode::PathNotFound;
  } catch (...) {
    placed = false;
  }

  // The runtime shows a GIF picture from its own copy below TempFolder; without that copy it
  // takes the new file. This runs whether or not the copy succeeded.
  Quietly([&] {
    if (!IsGifTemplate(sourceTemplate)) return;
    const std::string root = m.ResolvePath("");
    if (target.size() <= root.size()) return;  // no relative path: nothing below TempFolder
    m.system().DeleteFile(control.TempFolder + "\\" + target.substr(root.size()));
  });
  return placed;
}

}  // namespace startscreen
