#pragma once
// `startscreen run PROJECT --container` on Windows: the real StartScreen.ocx hosted in the
// system's ActiveX host window (AtlAxWin of atl.dll), with the embedded runtime's services,
// error window and trace provided as COM objects of this process.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "host/embedded/EmbeddedHost.h"
#include "hosting/HostEvent.h"

namespace startscreen::host {

struct ContainerRun {
  std::vector<HostEvent> events;
  bool defaultRun = true;      // show, then wait for picture 2101
  int64_t maxMs = 60000;       // the longest wait of the default run, real time
  std::string modulePath;      // the module file to load; empty: the registered class
  std::string screenshot;      // a .bmp of the control's window after the events; empty: none
  // The container's own site, with the ambient properties, instead of the system's host
  // window, which has none.
  bool ownSite = false;
  bool userMode = true;        // the own site's ambient user-mode property
};

// For tests of the drawing: the environment variable STARTSCREEN_DRAWING_FAULT names a child
// object that the control is asked to leave out of its drawing (a fault on purpose).
inline constexpr const char* kDrawingFaultVariable = "STARTSCREEN_DRAWING_FAULT";

// For tests of the deadline: with the environment variable STARTSCREEN_BOXES_STAY_OPEN set,
// the control's message boxes stay open, as for an operator who does not answer them, until
// --max-seconds have passed; then the container confirms them.
inline constexpr const char* kBoxesStayOpenVariable = "STARTSCREEN_BOXES_STAY_OPEN";

// The screen this process sees, in the options: its size in pixels and its twips per pixel.
void UseRealScreen(HostOptions& options);

// Runs the events in the container, the host's trace receiving every record. Returns false,
// with a message on `err`, when the container could not be set up (services not configured,
// module or host window missing).
bool RunInContainer(EmbeddedHost& host, const ContainerRun& run, std::ostream& err);

}  // namespace startscreen::host
