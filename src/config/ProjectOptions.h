#pragma once
// The options of a project, all in section [Project] of Program.ini: the switches that start
// the companion programs and set the start's flags, and the picture options that choose
// between the two sets of picture variants. A new project has every option off.
#include "config/KeyFacts.h"

namespace startscreen {

// --- Switches read as booleans.
inline constexpr KeyFacts kWithDocumentation{
    kProgramIniFile, "Project", "WithDocumentation", ValueKind::Boolean, 0, 0,
    "Together with RTFD, the start starts the documentation program.", false};
inline constexpr KeyFacts kRtfd{
    kProgramIniFile, "Project", "RTFD", ValueKind::Boolean, 0, 0,
    "The panel has the documentation program: together with WithDocumentation the start starts it.", false};
inline constexpr KeyFacts kWithDataInterface{
    kProgramIniFile, "Project", "WithDataInterface", ValueKind::Boolean, 0, 0,
    "The start tells the pictures that the line has the data interface and starts it unless its window is open.",
    false};
inline constexpr KeyFacts kWithSafetyInstruction{
    kProgramIniFile, "Project", "WithSafetyInstruction", ValueKind::Boolean, 0, 0,
    "The pictures show the safety instructions.", false};
inline constexpr KeyFacts kWithLineDisplay{
    kProgramIniFile, "Project", "WithLineDisplay", ValueKind::Boolean, 0, 0,
    "Together with RTFLD, the line has a line display: the start tells the pictures and starts the line display "
    "unless its window is open.",
    false};
inline constexpr KeyFacts kRtfld{
    kProgramIniFile, "Project", "RTFLD", ValueKind::Boolean, 0, 0,
    "The panel has the line display program: together with WithLineDisplay the start starts it.", false};
inline constexpr KeyFacts kRtfw{
    kProgramIniFile, "Project", "RTFW", ValueKind::Boolean, 0, 0,
    "With the line display, the start also starts the remote control host unless its window is open.", false};
inline constexpr KeyFacts kWithLineDisplayClient{
    kProgramIniFile, "Project", "WithLineDisplayClient", ValueKind::Boolean, 0, 0,
    "With the line display, the start also starts the line display client before the line display.", false};

// --- Switches read as numbers.
inline constexpr KeyFacts kWithLineDisplayGroup{
    kProgramIniFile, "Project", "WithLineDisplayGroup", ValueKind::Switch, 0, 0,
    "With the line display, the pictures show the line display's group (parameter<.liniendis_grou>).", false};
inline constexpr KeyFacts kAutoJumpAlarms{
    kProgramIniFile, "Project", "AutoJumpAlarms", ValueKind::Switch, 0, 0,
    "With the line display, the line display jumps to the picture of a new alarm.", false};
inline constexpr KeyFacts kAutoJumpWarnings{
    kProgramIniFile, "Project", "AutoJumpWarnings", ValueKind::Switch, 0, 0,
    "With the line display, the line display jumps to the picture of a new warning.", false};
inline constexpr KeyFacts kWithOnlineHelp{
    kProgramIniFile, "Project", "WithOnlineHelp", ValueKind::Switch, 0, 0,
    "The pictures offer the online help.", false};

// --- Picture options: 1 chooses the variants marked "_B", every other value those marked "_K".
inline constexpr KeyFacts kBrekkaSym{
    kProgramIniFile, "Project", "BrekkaSym", ValueKind::Switch, 0, 0,
    "The symbol set of the help, password, service and fault pictures: 1 the B set, any other value the K set.",
    false};
inline constexpr KeyFacts kBrekkaSymAlt{
    kProgramIniFile, "Project", "BrekkaSymAlt", ValueKind::Number, kLowestNumber, kHighestNumber,
    "The symbol set the last start put in place: when BrekkaSym differs, the start puts the new set in place and "
    "writes it here.",
    true};
inline constexpr KeyFacts kHinterBDEGr{
    kProgramIniFile, "Project", "HinterBDEGr", ValueKind::Switch, 0, 0,
    "The background of the production data pictures: 1 the B background, any other value the K one.", false};
inline constexpr KeyFacts kHinterHilfeGr{
    kProgramIniFile, "Project", "HinterHilfeGr", ValueKind::Switch, 0, 0,
    "The background of the help pictures: 1 the B help sources, any other value the K ones; a change starts the "
    "help text editor.",
    false};
inline constexpr KeyFacts kHinterHilfeGrAlt{
    kProgramIniFile, "Project", "HinterHilfeGrAlt", ValueKind::Number, kLowestNumber, kHighestNumber,
    "The help background the last start put in place: when HinterHilfeGr differs, the start puts the new one in "
    "place and writes it here.",
    true};
inline constexpr KeyFacts kHinterDetailGr{
    kProgramIniFile, "Project", "HinterDetailGr", ValueKind::Switch, 0, 0,
    "The background of the detail pictures: 1 the B background, any other value the K one.", false};
inline constexpr KeyFacts kHinterDetailGrAlt{
    kProgramIniFile, "Project", "HinterDetailGrAlt", ValueKind::Number, kLowestNumber, kHighestNumber,
    "The detail background the last start put in place: when HinterDetailGr differs, the start puts the new one in "
    "place and writes it here.",
    true};

// A picture option: its choice, the choice the last start put in place (null: the variants
// are put in place on every start), and the process variable that tells the pictures
// (null: none).
struct PictureOption {
  const KeyFacts* choice;
  const KeyFacts* remembered;
  const char* variable;
};

inline constexpr PictureOption kSymbolSet{&kBrekkaSym, &kBrekkaSymAlt, nullptr};
inline constexpr PictureOption kBdeBackground{&kHinterBDEGr, nullptr, "Ch-1.param_client<.hinter_bde>"};
inline constexpr PictureOption kHelpBackground{&kHinterHilfeGr, &kHinterHilfeGrAlt, "Ch-1.param_client<.hinter_hilfe>"};
inline constexpr PictureOption kDetailBackground{&kHinterDetailGr, &kHinterDetailGrAlt,
                                                 "Ch-1.param_client<.hinter_detail>"};

// Every option a person sets, switches first, in the order a start reads them.
inline constexpr const KeyFacts* kProjectOptions[] = {
    &kWithDocumentation, &kRtfd, &kWithDataInterface, &kWithSafetyInstruction, &kWithLineDisplay, &kRtfld, &kRtfw,
    &kWithLineDisplayClient, &kWithLineDisplayGroup, &kAutoJumpAlarms, &kAutoJumpWarnings, &kBrekkaSym,
    &kHinterBDEGr, &kHinterHilfeGr, &kHinterDetailGr, &kWithOnlineHelp,
};

inline constexpr const PictureOption* kPictureOptions[] = {&kSymbolSet, &kBdeBackground, &kHelpBackground,
                                                           &kDetailBackground};

}  // namespace startscreen
