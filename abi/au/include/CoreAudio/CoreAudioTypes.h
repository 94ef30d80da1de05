/*
 * Declares the records and flag words through which audio code describes a stream, passes sample
 * memory and stamps a moment in time. A stream description fixes how the bytes behind each
 * AudioBuffer are to be read, so the two only make sense together. The time stamp embeds an
 * SMPTETime, and each of the two carries its own flag word. Everything is plain data with no
 * constructors or ownership, and the assertions at the end pin the binary layout that separately
 * built code relies on.
 */
#pragma once

// Stand-in for the platform's audio base types: stream descriptions, buffer lists, time stamps and
// their flags, with the platform's names, values and 64-bit layouts. Linux builds only; on macOS the
// system header takes this one's place.

#include <MacTypes.h>

#include <cstddef>

using AudioFormatID = UInt32;
using AudioFormatFlags = UInt32;

enum : AudioFormatID {
    kAudioFormatLinearPCM = 0x6C70636D, // 'lpcm'
};

enum : AudioFormatFlags {
    kAudioFormatFlagIsFloat = 1u << 0,
    kAudioFormatFlagIsBigEndian = 1u << 1,
    kAudioFormatFlagIsSignedInteger = 1u << 2,
    kAudioFormatFlagIsPacked = 1u << 3,
    kAudioFormatFlagIsAlignedHigh = 1u << 4,
    kAudioFormatFlagIsNonInterleaved = 1u << 5,
    kAudioFormatFlagIsNonMixable = 1u << 6,
    // A separate top bit lets a description say explicitly that no flag applies, which a plain 0
    // could not tell apart from a field left unset.
    kAudioFormatFlagsAreAllClear = 0x80000000u,

    // These are the same bits under linear PCM names, so either spelling can be tested against
    // mFormatFlags.
    kLinearPCMFormatFlagIsFloat = kAudioFormatFlagIsFloat,
    kLinearPCMFormatFlagIsBigEndian = kAudioFormatFlagIsBigEndian,
    kLinearPCMFormatFlagIsSignedInteger = kAudioFormatFlagIsSignedInteger,
    kLinearPCMFormatFlagIsPacked = kAudioFormatFlagIsPacked,
    kLinearPCMFormatFlagIsAlignedHigh = kAudioFormatFlagIsAlignedHigh,
    kLinearPCMFormatFlagIsNonInterleaved = kAudioFormatFlagIsNonInterleaved,
    kLinearPCMFormatFlagIsNonMixable = kAudioFormatFlagIsNonMixable,

    kAudioFormatFlagsNativeEndian = 0, // little-endian machines
    // Works out to 1 | 0 | 8 = 9; the zero endian term changes no bits and only records the byte
    // order.
    kAudioFormatFlagsNativeFloatPacked =
        kAudioFormatFlagIsFloat | kAudioFormatFlagsNativeEndian | kAudioFormatFlagIsPacked,
};

// Generic status codes shared by the audio frameworks.
enum : OSStatus {
    kAudio_UnimplementedError = -4,
    kAudio_FileNotFoundError = -43,
    kAudio_ParamError = -50,
    kAudio_MemFullError = -108,
};

// For linear PCM the sizes must agree: mBytesPerPacket is mBytesPerFrame times mFramesPerPacket.
// With the non-interleaved flag, mBytesPerFrame covers one channel, so stereo 32-bit float has 4
// bytes per frame, against 8 when interleaved.
struct AudioStreamBasicDescription {
    Float64 mSampleRate;
    AudioFormatID mFormatID;
    AudioFormatFlags mFormatFlags;
    UInt32 mBytesPerPacket;
    UInt32 mFramesPerPacket;
    UInt32 mBytesPerFrame;
    UInt32 mChannelsPerFrame;
    UInt32 mBitsPerChannel;
    UInt32 mReserved;
};

struct AudioBuffer {
    UInt32 mNumberChannels;
    UInt32 mDataByteSize;
    // Untyped, since the sample format is known only from the stream description; mDataByteSize
    // counts bytes, not frames.
    void* mData;
};

// mBuffers really holds mNumberBuffers entries; hosts allocate
// offsetof(AudioBufferList, mBuffers) + n * sizeof(AudioBuffer) bytes.
struct AudioBufferList {
    UInt32 mNumberBuffers;
    // Because sizeof(AudioBufferList) covers one entry, copying the struct by value drops the
    // rest. Two buffers need 8 + 2 * 16 = 40 bytes, not 24.
    AudioBuffer mBuffers[1];
};

using SMPTETimeType = UInt32;
using SMPTETimeFlags = UInt32;

enum : SMPTETimeFlags {
    kSMPTETimeUnknown = 0,
    kSMPTETimeValid = 1u << 0,
    kSMPTETimeRunning = 1u << 1,
};

struct SMPTETime {
    SInt16 mSubframes;
    SInt16 mSubframeDivisor;
    UInt32 mCounter;
    SMPTETimeType mType;
    SMPTETimeFlags mFlags;
    SInt16 mHours;
    SInt16 mMinutes;
    SInt16 mSeconds;
    SInt16 mFrames;
};

using AudioTimeStampFlags = UInt32;

enum : AudioTimeStampFlags {
    kAudioTimeStampNothingValid = 0,
    kAudioTimeStampSampleTimeValid = 1u << 0,
    kAudioTimeStampHostTimeValid = 1u << 1,
    kAudioTimeStampRateScalarValid = 1u << 2,
    kAudioTimeStampWordClockTimeValid = 1u << 3,
    kAudioTimeStampSMPTETimeValid = 1u << 4,
    // Equals 3, so a test for both times must compare the masked result with this constant; a
    // non-zero result proves only one of them.
    kAudioTimeStampSampleHostTimeValid = kAudioTimeStampSampleTimeValid | kAudioTimeStampHostTimeValid,
};

// A time field is meaningful only while its bit in mFlags is set, so check the flag before
// reading; zero can be a genuine sample time.
struct AudioTimeStamp {
    Float64 mSampleTime;
    UInt64 mHostTime;
    Float64 mRateScalar;
    UInt64 mWordClockTime;
    SMPTETime mSMPTETime;
    AudioTimeStampFlags mFlags;
    UInt32 mReserved;
};

#if defined(__x86_64__)
static_assert(sizeof(AudioStreamBasicDescription) == 40);
static_assert(offsetof(AudioStreamBasicDescription, mFormatID) == 8);
static_assert(offsetof(AudioStreamBasicDescription, mFormatFlags) == 12);
static_assert(offsetof(AudioStreamBasicDescription, mBytesPerPacket) == 16);
static_assert(offsetof(AudioStreamBasicDescription, mFramesPerPacket) == 20);
static_assert(offsetof(AudioStreamBasicDescription, mBytesPerFrame) == 24);
static_assert(offsetof(AudioStreamBasicDescription, mChannelsPerFrame) == 28);
static_assert(offsetof(AudioStreamBasicDescription, mBitsPerChannel) == 32);
static_assert(offsetof(AudioStreamBasicDescription, mReserved) == 36);

static_assert(sizeof(AudioBuffer) == 16);
static_assert(offsetof(AudioBuffer, mDataByteSize) == 4);
static_assert(offsetof(AudioBuffer, mData) == 8);
static_assert(sizeof(AudioBufferList) == 24);
// The pointer in AudioBuffer forces 8-byte alignment, which leaves 4 bytes of padding after
// mNumberBuffers.
static_assert(offsetof(AudioBufferList, mBuffers) == 8);

static_assert(sizeof(SMPTETime) == 24);
static_assert(offsetof(SMPTETime, mSubframeDivisor) == 2);
static_assert(offsetof(SMPTETime, mCounter) == 4);
static_assert(offsetof(SMPTETime, mType) == 8);
static_assert(offsetof(SMPTETime, mFlags) == 12);
static_assert(offsetof(SMPTETime, mHours) == 16);
static_assert(offsetof(SMPTETime, mMinutes) == 18);
static_assert(offsetof(SMPTETime, mSeconds) == 20);
static_assert(offsetof(SMPTETime, mFrames) == 22);

// Four 8-byte fields take 32 bytes, SMPTETime brings that to 56, and mFlags with mReserved fill it
// to 64.
static_assert(sizeof(AudioTimeStamp) == 64);
static_assert(offsetof(AudioTimeStamp, mHostTime) == 8);
static_assert(offsetof(AudioTimeStamp, mRateScalar) == 16);
static_assert(offsetof(AudioTimeStamp, mWordClockTime) == 24);
static_assert(offsetof(AudioTimeStamp, mSMPTETime) == 32);
static_assert(offsetof(AudioTimeStamp, mFlags) == 56);
static_assert(offsetof(AudioTimeStamp, mReserved) == 60);
#endif
