/*
 * Describes the control's child objects in one constant table: design place, text or picture,
 * timer interval and event handler. An entry holds no object, only a function that reaches the
 * matching field of a given StartScreen, so code can walk the table or find an entry by name and
 * then get the object from whichever control it has. The objects themselves stay owned by the
 * control's unique_ptr fields.
 */
#include "control/Roster.h"

#include "control/Artwork.h"
#include "control/StartScreen.h"

namespace startscreen {

namespace {

// The labels' font: bold "Lucida Sans Unicode".
constexpr float kLargeFont = 27.75f;
// For the two version lines, whose boxes are 675 high where the other labels have 900.
constexpr float kSmallFont = 18.0f;

// The field is a template argument, so each use becomes a plain function without state that the
// table can store. It returns the unique_ptr itself, not the object, so a caller can fill the
// field as well as read it.
template <std::unique_ptr<LangLabel> StartScreen::*Field>
std::unique_ptr<LangLabel>& Label(StartScreen& c) { return c.*Field; }
template <std::unique_ptr<ImageControl> StartScreen::*Field>
std::unique_ptr<ImageControl>& Image(StartScreen& c) { return c.*Field; }
// A pointer to member cannot name one element of an array, so the index is the template argument
// here.
template <int Member>
std::unique_ptr<ImageControl>& LogoMember(StartScreen& c) { return c.Logo[Member]; }
template <std::unique_ptr<TimerControl> StartScreen::*Field>
std::unique_ptr<TimerControl>& Timer(StartScreen& c) { return c.*Field; }
std::unique_ptr<LangSelect>& Selector(StartScreen& c) { return c.UiLanguage; }

// Gives handlers without parameters the same signature as RaiseLogo; the member number is dropped.
template <void (StartScreen::*Handler)()>
void Raise(StartScreen& c, int16_t) { (c.*Handler)(); }
// Both logo images share one handler, which learns from the number which of them was clicked.
void RaiseLogo(StartScreen& c, int16_t member) { c.Logo_Click(member); }

// A `member` of -1 marks a child that is not part of an array. The two logos share one place and
// only the first starts visible, because the timer draws the hidden one and then swaps them. Each
// entry sets one accessor in `slot`, the one for its kind. The last handler's name is split after
// \xE4 because the following "c" is a hex digit and would otherwise be read as part of the escape.
const Child kRoster[] = {
    {.name = "CopyRightInd", .kind = ChildKind::Label, .array = "CopyRightInd", .member = -1,
     .slot = {.label = &Label<&StartScreen::CopyRightInd>},
     .left = 810, .top = 1380, .width = 17250, .height = 900, .visible = true,
     .text = kCopyrightDesignText, .fontSize = kLargeFont,
     .handler = "CopyRightInd_Click", .raise = &Raise<&StartScreen::CopyRightInd_Click>},
    {.name = "Logo(0)", .kind = ChildKind::Image, .array = "Logo", .member = 0,
     .slot = {.image = &LogoMember<0>},
     .left = 10935, .top = 2400, .width = 2700, .height = 2700, .visible = true, .picture = &BuiltInLogo,
     .handler = "Logo_Click", .raise = &RaiseLogo},
    {.name = "Logo(1)", .kind = ChildKind::Image, .array = "Logo", .member = 1,
     .slot = {.image = &LogoMember<1>},
     .left = 10935, .top = 2400, .width = 2700, .height = 2700, .visible = false, .picture = &BuiltInLogo,
     .handler = "Logo_Click", .raise = &RaiseLogo},
    {.name = "Kelmar", .kind = ChildKind::Image, .array = "Kelmar", .member = -1,
     .slot = {.image = &Image<&StartScreen::Kelmar>},
     .left = 675, .top = 5490, .width = 17745, .height = 1620, .visible = true, .picture = &BuiltInMakerLogo,
     .handler = "Kelmar_Click", .raise = &Raise<&StartScreen::Kelmar_Click>},
    {.name = "DesignLabel", .kind = ChildKind::Label, .array = "DesignLabel", .member = -1,
     .slot = {.label = &Label<&StartScreen::DesignLabel>},
     .left = 810, .top = 7980, .width = 17250, .height = 900, .visible = false,
     .text = "Designed for", .fontSize = kLargeFont,
     .handler = "DesignLabel_Click", .raise = &Raise<&StartScreen::DesignLabel_Click>},
    {.name = "DesignImage", .kind = ChildKind::Image, .array = "DesignImage", .member = -1,
     .slot = {.image = &Image<&StartScreen::DesignImage>},
     .left = 690, .top = 8880, .width = 17490, .height = 4755, .visible = false,
     .handler = "DesignImage_Click", .raise = &Raise<&StartScreen::DesignImage_Click>},
    // The version lines take their clicks without a handler.
    {.name = "VersionInd", .kind = ChildKind::Label, .array = "VersionInd", .member = -1,
     .slot = {.label = &Label<&StartScreen::VersionInd>},
     .left = 11220, .top = 13800, .width = 7185, .height = 675, .visible = true,
     .text = "Version 2.0", .fontSize = kSmallFont},
    {.name = "ServicePackInd", .kind = ChildKind::Label, .array = "ServicePackInd", .member = -1,
     .slot = {.label = &Label<&StartScreen::ServicePackInd>},
     .left = 11220, .top = 14400, .width = 7185, .height = 675, .visible = true,
     .text = "", .fontSize = kSmallFont},
    {.name = "UiLanguage", .kind = ChildKind::Selector, .array = "UiLanguage", .member = -1,
     .slot = {.selector = &Selector}},
    {.name = "TimerLogo", .kind = ChildKind::Timer, .array = "TimerLogo", .member = -1,
     .slot = {.timer = &Timer<&StartScreen::TimerLogo>}, .interval = 50,
     .handler = "TimerLogo_Timer", .raise = &Raise<&StartScreen::TimerLogo_Timer>},
    {.name = kTimerNächstesBild, .kind = ChildKind::Timer, .array = kTimerNächstesBild, .member = -1,
     .slot = {.timer = &Timer<&StartScreen::TimerNächstesBild>}, .interval = 10000,
     .handler = "TimerN\xE4" "chstesBild_Timer", .raise = &Raise<&StartScreen::TimerNächstesBild_Timer>},
};

}  // namespace

// The span views the static table, so it stays valid while the program runs and gives the children
// in table order.
std::span<const Child> Roster() { return kRoster; }

// The match is exact and case-sensitive, and array members carry their index: "Logo(0)" is found,
// "Logo" alone gives null.
const Child* FindChild(std::string_view name) {
  for (const Child& child : kRoster)
    if (name == child.name) return &child;
  return nullptr;
}

// Gives null for timers and the language selector, which have neither a label nor an image
// accessor, and also for a label or image whose field is still empty. The control keeps ownership
// of the object.
ChildObject* ObjectOf(StartScreen& control, const Child& child) {
  if (child.slot.label) return child.slot.label(control).get();
  if (child.slot.image) return child.slot.image(control).get();
  return nullptr;
}

// The accessors take a non-const control, hence the cast. They only return a reference to a field
// and change nothing, and the result is const again for the caller.
const ChildObject* ObjectOf(const StartScreen& control, const Child& child) {
  return ObjectOf(const_cast<StartScreen&>(control), child);
}

}  // namespace startscreen
