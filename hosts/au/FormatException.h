#pragma once

#include "AmbrelException.h"

// Data from a host or a project file that does not have the expected structure, type or value. A
// class-info set reports it as kAudioUnitErr_InvalidPropertyValue.
class FormatException : public AmbrelException {
public:
    using AmbrelException::AmbrelException;
};
