#pragma once

// Stand-in for the platform's Audio Unit umbrella header (Linux builds only): everything a version 2
// Audio Unit component and its host use of the component interface.

#include <AudioUnit/AUComponent.h>
#include <AudioUnit/AudioComponent.h>
#include <AudioUnit/AudioUnitProperties.h>
#include <AudioUnit/MusicDevice.h>
