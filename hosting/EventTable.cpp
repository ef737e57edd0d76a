/*
 * Finds the control's children by name or by point and raises its events. Hosts take a name from
 * ClickTargets or a child from ChildAt and pass it to Click; both ways end in Raise, which every
 * event goes through. Roster strings are Windows-1252, so they are converted wherever they meet
 * the hosts' UTF-8 names or the trace.
 */
#include "hosting/EventTable.h"

#include "hosting/DisplayList.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

constexpr const char* kSurface = "UserControl";
constexpr int kResizeDepth = 8;

bool Drawn(ChildKind kind) { return kind == ChildKind::Label || kind == ChildKind::Image; }

}  // namespace

const std::vector<std::string>& EventTable::ClickTargets() {
  static const std::vector<std::string> targets = [] {
    std::vector<std::string> names;
    for (const Child& child : Roster()) {
      if (!Drawn(child.kind) || child.raise == nullptr) continue;
      // Comparing with the last name alone lists an array once only while its members stand next
      // to each other in the roster.
      const std::string name = Cp1252ToUtf8(child.array);
      if (names.empty() || names.back() != name) names.push_back(name);
    }
    names.emplace_back(kSurface);
    return names;
  }();
  return targets;
}

const std::vector<std::string>& EventTable::TimerNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> timers;
    for (const Child& child : Roster())
      if (child.kind == ChildKind::Timer) timers.push_back(Cp1252ToUtf8(child.name));
    return timers;
  }();
  return names;
}

const Child* EventTable::ChildAt(StartScreen& control, long x, long y, float tppX, float tppY) {
  const std::span<const Child> roster = Roster();
  // Later children lie on top, so the search runs backwards and the first hit wins. The right and
  // bottom edges are outside the box, so a point on the border of two adjoining frames belongs to
  // the right or lower one.
  for (auto it = roster.rbegin(); it != roster.rend(); ++it) {
    const ChildObject* object = ObjectOf(control, *it);
    if (object == nullptr || !object->Visible()) continue;
    const PixelBox box = BoxInPixels(*object, tppX, tppY);
    if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) return &*it;
  }
  return nullptr;
}

template <class Handler>
void EventTable::Raise(const std::string& handler, Handler call) {
  Json f = Json::Object();
  f.Set("name", handler);
  // Recorded before the call, so events raised from inside the handler follow their cause in the
  // trace.
  sink_.Record("event", std::move(f));
  call();
}

void EventTable::Initialize() { Raise("UserControl_Initialize", [&] { control_.UserControl_Initialize(); }); }
void EventTable::Show() { Raise("UserControl_Show", [&] { control_.UserControl_Show(); }); }
void EventTable::Terminate() { Raise("UserControl_Terminate", [&] { control_.UserControl_Terminate(); }); }

void EventTable::Resize() {
  // The outermost call enters at depth 0 and eight more may nest inside it; the next finds 9 and
  // returns without a record.
  if (resizeDepth_ > kResizeDepth) return;
  ++resizeDepth_;
  try {
    Raise("UserControl_Resize", [&] { control_.UserControl_Resize(); });
  } catch (...) {
    // Undone on a throw as well, or each failed resize would use up a level for good.
    --resizeDepth_;
    throw;
  }
  --resizeDepth_;
}

bool EventTable::Click(std::string_view target) {
  if (target == kSurface) {
    Click(nullptr);
    return true;
  }
  const std::string name = Utf8ToCp1252(std::string(target));
  const Child* reached = nullptr;
  for (const Child& child : Roster()) {
    if (!Drawn(child.kind) || child.raise == nullptr) continue;
    if (name == child.name) {
      reached = &child;
      break;
    }
    if (child.member < 0 || name != child.array) continue;
    // The member the array shows; its first when it shows none.
    const ChildObject* object = ObjectOf(control_, child);
    // The first member is a fallback and each visible one replaces it, so the last visible member
    // wins: with members 0, 1 and 2 and only 1 shown, the click goes to 1.
    if (reached == nullptr || (object != nullptr && object->Visible())) reached = &child;
  }
  if (reached == nullptr) return false;
  Click(reached);
  return true;
}

void EventTable::Click(const Child* child) {
  if (child == nullptr) {
    Raise("UserControl_Click", [&] { control_.UserControl_Click(); });
    return;
  }
  if (child->raise == nullptr) return;
  Raise(Cp1252ToUtf8(child->handler), [&] { child->raise(control_, child->member); });
}

bool EventTable::Tick(std::string_view timer) {
  // The name is looked up as given, without the conversion from UTF-8 that Click makes.
  const Child* child = FindChild(timer);
  if (child == nullptr || child->kind != ChildKind::Timer) return false;
  Raise(Cp1252ToUtf8(child->handler), [&] { child->raise(control_, child->member); });
  return true;
}

}  // namespace startscreen::host
