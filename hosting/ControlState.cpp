/*
 * Takes a snapshot of the control as one JSON object with three parts: its fields, the display
 * geometry and the objects on its surface. Nothing in the control is changed. The children come
 * from the roster, whose slots give access to the control's own pointers, so a child added there
 * appears here without further code. Control texts pass through U8, because the control holds
 * Windows-1252 and the JSON carries UTF-8.
 */
#include "hosting/ControlState.h"

#include "control/Roster.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {
std::string U8(const std::string& cp1252) { return Cp1252ToUtf8(cp1252); }
}  // namespace

Json ControlStateJson(StartScreen& c, const DisplayGeometry& g, float surfaceWidth, float surfaceHeight) {
  Json fields = Json::Object();
  // StartSummary::OnRecord looks up several of these keys by name in a state record, among them
  // ResolutionOk, StartDone and MachineCount, and ResolutionText and the scales under geometry; a
  // key renamed here must be renamed there too.
  fields.Set("ResolutionOk", c.ResolutionOk);
  fields.Set("StartDone", c.StartDone);
  fields.Set("MachineCount", static_cast<int>(c.MachineCount));
  fields.Set("SupplierName", U8(c.SupplierName));
  fields.Set("StudioMode", c.StudioMode);
  fields.Set("ModuleName", U8(c.ModuleName));
  fields.Set("TempFolder", U8(c.TempFolder));
  fields.Set("ShowRetryCount", static_cast<int>(c.ShowRetryCount));
  fields.Set("LogoWidth", static_cast<int>(c.LogoWidth));
  fields.Set("LogoCenterX", static_cast<int>(c.LogoCenterX));
  fields.Set("LogoDirection", static_cast<int>(c.LogoDirection));
  fields.Set("LogoPictureStep", static_cast<int>(c.LogoPictureStep));
  fields.Set("LogoNextMember", static_cast<int>(c.LogoNextMember));

  Json geometry = Json::Object();
  geometry.Set("ResolutionWidth", static_cast<int>(g.ResolutionWidth));
  geometry.Set("ResolutionText", U8(g.ResolutionText));
  geometry.Set("ScaleX", Json::Single(g.ScaleX));
  geometry.Set("ScaleY", Json::Single(g.ScaleY));
  geometry.Set("ScreenTwipsPerPixelX", Json::Single(g.ScreenTwipsPerPixelX));
  geometry.Set("ScreenTwipsPerPixelY", Json::Single(g.ScreenTwipsPerPixelY));
  geometry.Set("RightToLeftLanguage", g.RightToLeftLanguage);

  auto place = [](Json& o, const ChildObject& obj) {
    o.Set("left", Json::Single(obj.Left()));
    o.Set("top", Json::Single(obj.Top()));
    o.Set("width", Json::Single(obj.Width()));
    o.Set("height", Json::Single(obj.Height()));
    o.Set("visible", obj.Visible());
  };
  auto label = [&](const LangLabel& l) {
    Json o = Json::Object();
    place(o, l);
    o.Set("text", U8(l.Text()));
    o.Set("fontClass", U8(l.FontClass()));
    o.Set("fontSize", Json::Single(l.FontSize()));
    o.Set("alignment", static_cast<int>(l.Alignment()));
    return o;
  };
  auto image = [&](const ImageControl& i) {
    Json o = Json::Object();
    place(o, i);
    PicturePtr p = i.Picture();
    // An image without a picture keeps its "picture" key with an empty value, and the null pointer
    // is not followed.
    o.Set("picture", p ? Json(U8(p->name)) : Json());
    return o;
  };
  auto timer = [](const TimerControl* t) {
    Json o = Json::Object();
    // A timer that does not exist gives an empty object, as a missing label or image does below.
    if (!t) return o;
    o.Set("enabled", t->Enabled());
    o.Set("interval", static_cast<int>(t->Interval()));
    return o;
  };
  // The labels and images in the roster's order, the control's own surface, then the timers.
  Json objects = Json::Object();
  // Timers are passed over in this round and added by the second one, after the surface. A child
  // not yet created still gets its name with an empty object, so the set of names depends on the
  // roster alone.
  for (const Child& child : Roster()) {
    if (child.kind == ChildKind::Label) {
      const LangLabel* l = child.slot.label(c).get();
      objects.Set(U8(child.name), l ? label(*l) : Json::Object());
    } else if (child.kind == ChildKind::Image) {
      const ImageControl* i = child.slot.image(c).get();
      objects.Set(U8(child.name), i ? image(*i) : Json::Object());
    }
  }
  // The surface is no child object, so its place is written by hand: it is its own origin, hence 0
  // and 0, and its size comes from the caller.
  Json surface = Json::Object();
  surface.Set("left", 0);
  surface.Set("top", 0);
  surface.Set("width", Json::Single(surfaceWidth));
  surface.Set("height", Json::Single(surfaceHeight));
  surface.Set("visible", true);
  objects.Set("UserControl", std::move(surface));
  for (const Child& child : Roster())
    if (child.kind == ChildKind::Timer) objects.Set(U8(child.name), timer(child.slot.timer(c).get()));

  Json state = Json::Object();
  state.Set("fields", std::move(fields));
  state.Set("geometry", std::move(geometry));
  state.Set("objects", std::move(objects));
  return state;
}

}  // namespace startscreen::host
