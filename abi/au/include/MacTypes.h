#pragma once

// Stand-in for the platform's basic scalar types and the classic status codes, with the platform's names
// and values (LP64: SInt32 is int, 64-bit types are long long). Linux builds only; on macOS the system's
// own header takes this one's place.

#include <cstdint>

using UInt8 = unsigned char;
using SInt8 = signed char;
using UInt16 = unsigned short;
using SInt16 = short;
using UInt32 = unsigned int;
using SInt32 = int;
using UInt64 = unsigned long long;
using SInt64 = long long;
using Float32 = float;
using Float64 = double;
using Boolean = unsigned char;
using UniChar = UInt16;
using OSErr = SInt16;
using OSStatus = SInt32;
using FourCharCode = UInt32;
using OSType = FourCharCode;
using ItemCount = unsigned long;
using ByteCount = unsigned long;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

enum : OSStatus {
    noErr = 0,
    eofErr = -39,
    paramErr = -50,
    memFullErr = -108,
};

// Component errors are 32-bit; their 16-bit (OSErr) form is what many Audio Unit selectors report:
// static_cast<OSErr>(badComponentInstance) is -32767, static_cast<OSErr>(badComponentSelector) -32766.
enum : OSStatus {
    badComponentInstance = static_cast<OSStatus>(0x80008001u),
    badComponentSelector = static_cast<OSStatus>(0x80008002u),
};

static_assert(sizeof(UInt32) == 4 && sizeof(SInt64) == 8 && sizeof(Float64) == 8 && sizeof(Boolean) == 1);
static_assert(static_cast<OSErr>(badComponentInstance) == -32767);
static_assert(static_cast<OSErr>(badComponentSelector) == -32766);
