#pragma once

#include "AmbrelException.h"

// Data ended before a field or a block it announces; the selector guard reports eofErr (-39), a
// class-info set kAudioUnitErr_InvalidPropertyValue.
class EOFException : public AmbrelException {
public:
    using AmbrelException::AmbrelException;
};
