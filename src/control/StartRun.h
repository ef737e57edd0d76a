#pragma once
// The data of one run of the start sequence, shared by its groups of steps (in startup/,
// companions/ and pictures/): the control, the failure handler of "UserControl_Show", the
// five machine names and the countdown.
#include <array>
#include <cstdint>
#include <string>

#include "config/KeyFacts.h"
#include "control/StartScreen.h"
#include "errors/ErrorReporting.h"

namespace startscreen {

struct StartRun {
  StartRun(StartScreen& c, Procedure& p) : control(c), module(c.module()), proc(p) {}

  StartScreen& control;
  Module& module;
  Procedure& proc;  // every step reports under "UserControl_Show"

  // Entry n of the machine names, for n from 1 to kMaxMachines; any other n throws "Subscript
  // out of range".
  std::string& MachineName(int n);

  std::array<std::string, kMaxMachines> MachineNames;
  int32_t Countdown = 0;
  int16_t SymbolSelector = 0;  // the symbol set of this start, for the navigator rows too
};

}  // namespace startscreen
