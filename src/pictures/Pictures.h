#pragma once
// Picture variants and the picture change journal.
#include <cstdint>
#include <string>

namespace startscreen {

class StartScreen;
struct StartRun;

// Puts one picture variant in place under its generic name: the source template (with
// "*CBK*" as "_B" for selector 1, "_K" otherwise) is copied over the target template (with
// "*CBK*" removed), "*AUFL*" standing for the resolution in both. For GIF pictures the
// temporary copy below TempFolder is deleted afterwards. Nothing is reported; the result is
// false only when the variant is there and could not be put in place (a target that cannot
// be overwritten, a failing disk), so that the caller does not record a choice whose
// pictures are not in place. A variant the project does not have is no failure.
bool CBKkopieren(StartScreen& control, int16_t selector, const std::string& folder,
                 const std::string& sourceTemplate, const std::string& targetTemplate);

// Folds the new lines of Pics.Log into the totals of PicChange.Log and keeps Pics.Log short.
void BilderLogKontrolle(StartScreen& control);

// --- The picture groups of the start sequence, in the order the sequence runs them.
void ShowDesignLogo(StartRun& run);             // the supplier's logo, when a supplier is named
void ApplySymbolSet(StartRun& run);             // BrekkaSym against BrekkaSymAlt
void ApplyNavigator(StartRun& run);             // the Navigator folder
void WriteBdeBackground(StartRun& run);         // HinterBDEGr
void ApplyHelpBackground(StartRun& run);        // HinterHilfeGr, help sources, help text editor
void ApplyDetailBackground(StartRun& run);      // HinterDetailGr

}  // namespace startscreen
