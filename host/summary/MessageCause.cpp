/*
 * Recognizes a message by its fixed wording and cuts the names out of it by position. The wordings
 * are tried in order and the first that fits decides the routine, so a more specific form has to
 * stand before a general one. A text that fits none gives a cause whose fields are all empty.
 */
#include "host/summary/MessageCause.h"

#include "control/StartScreen.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  // The length test comes first, or the subtraction would wrap around for a text shorter than the
  // suffix.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The text between `open` (searched from `from`) and `close` (searched after it); false when
// either is missing.
bool Between(const std::string& text, size_t from, const std::string& open, const std::string& close,
             std::string& out, size_t& end) {
  // On failure `out` and `end` keep their values; on success `end` is the position just after
  // `close`.
  const size_t a = text.find(open, from);
  if (a == std::string::npos) return false;
  const size_t b = text.find(close, a + open.size());
  if (b == std::string::npos) return false;
  out = text.substr(a + open.size(), b - a - open.size());
  end = b + close.size();
  return true;
}

}  // namespace

MessageCause ReadMessageCause(const std::string& text, const std::string& tooSmallText) {
  MessageCause c;
  size_t end = 0;
  static const std::string kNotFound = "' not found";
  if (StartsWith(text, "Section [") && EndsWith(text, kNotFound)) {
    // "Section [S] or Entry 'K' in file 'F' not found": a reader of the INI document.
    const size_t fileAt = text.rfind("' in file '");
    // Between leaves `end` where the key starts. The test against `fileAt` keeps the key's length
    // from wrapping below zero.
    if (fileAt != std::string::npos && Between(text, 0, "Section [", "] or Entry '", c.section, end) &&
        end <= fileAt) {
      c.routine = "InputIni (reader of the INI document)";
      c.key = text.substr(end, fileAt - end);
      // 11 is the length of "' in file '". "Section [A] or Entry 'B' in file 'C.ini' not found"
      // gives section A, key B and file C.ini.
      c.file = text.substr(fileAt + 11, text.size() - kNotFound.size() - fileAt - 11);
      return c;
    }
  }
  if (StartsWith(text, "File '") && EndsWith(text, kNotFound)) {
    // "File 'F' or Section [S] or Entry 'K' not found": a profile-file reader.
    const size_t sectionAt = text.find("' or Section [");
    // Both this form and the short one below start and end alike, so the longer is tried first;
    // otherwise the section and key would end up in the file name.
    if (sectionAt != std::string::npos) {
      const size_t entryAt = text.find("] or Entry '", sectionAt);
      if (entryAt != std::string::npos) {
        c.routine = "LoadIni (profile-file reader)";
        c.file = text.substr(6, sectionAt - 6);
        // The opening "' or Section [" has 14 characters and "] or Entry '" has 12.
        c.section = text.substr(sectionAt + 14, entryAt - sectionAt - 14);
        c.key = text.substr(entryAt + 12, text.size() - kNotFound.size() - entryAt - 12);
        return c;
      }
    }
    // "File 'F' not found": the INI document could not be loaded.
    c.routine = "OpenIni (loader of the INI document)";
    c.file = text.substr(6, text.size() - kNotFound.size() - 6);
    return c;
  }
  if (StartsWith(text, "Picture '") && EndsWith(text, "' can not be loaded !")) {
    c.routine = "HoleBild (picture loader)";
    // 9 and 21 are the lengths of the two fixed parts: "Picture 'a.bmp' can not be loaded !" has
    // 35 characters, which leaves 5 for a.bmp.
    c.picture = text.substr(9, text.size() - 9 - 21);
    return c;
  }
  if (StartsWith(text, "Ini Save:  wrong data type")) {
    c.routine = "SaveIni or OutputIni (INI writer)";
    return c;
  }
  if (text.find(". trial: no connection") != std::string::npos) {
    c.routine = Cp1252ToUtf8(kTimerNächstesBild) + "_Timer (the start is retried: no machine configured)";
    c.retry = true;
    return c;
  }
  // An empty text is a prefix of every message, so it must be ruled out first.
  if (!tooSmallText.empty() && StartsWith(text, tooSmallText)) {
    c.routine = "UserControl_Initialize (the screen is too small for the resolution)";
    return c;
  }
  return c;
}

std::string ReportProcedure(const std::string& report) {
  // "A###B###C" gives "C"; a report without the mark gives an empty string.
  const size_t at = report.rfind("###");
  return at == std::string::npos ? std::string() : report.substr(at + 3);
}

}  // namespace startscreen::host
