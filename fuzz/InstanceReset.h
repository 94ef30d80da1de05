#pragma once

#include "FuzzPluginInstance.h"

#include <memory>

namespace fuzzing {

// One instance reused across inputs (building one loads every factory preset), brought back to the same
// state before each input so that an input replays alike: processing off and on (clears every memory),
// 48 kHz, the first program of the first category, time information on at 120 BPM. Inputs may grow the
// instance (project programs, log messages), so it is rebuilt after `inputsPerInstance` inputs.
FuzzPluginInstance& resetInstance(std::unique_ptr<FuzzPluginInstance>& instance, int& inputsOnInstance,
                                  int inputsPerInstance);

} // namespace fuzzing
