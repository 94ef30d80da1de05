#pragma once

// Stand-in for the platform's AudioToolbox umbrella header (Linux builds only): the Audio Unit
// interface and the listener notifications.

#include <AudioToolbox/AudioUnitUtilities.h>
#include <AudioUnit/AudioUnit.h>
