#pragma once

// Stand-in for the part of the platform's Carbon event loop the Audio Unit component uses: repeating
// timers on the main event loop. Linux builds only; on macOS the system framework takes this one's place.
//
// Linux behaviour: there is no running loop. Time is a virtual clock that starts at 0 and moves only
// when a test calls PlatformStandIn::advanceMainEventLoop(seconds), which fires every timer that falls
// due, in time order, the n-th firing at fire delay + (n - 1) × interval after installation; an
// interval of 0 fires once. PlatformStandIn::fireEventLoopTimer fires one timer at once. A fire delay
// of kEventDurationForever never falls due. Procs run on the thread that advances or fires; they may
// install and remove timers, their own included.

#include <MacTypes.h>

extern "C" {

using EventTime = double; // seconds
using EventTimeout = EventTime;
using EventTimerInterval = EventTime;

constexpr EventTime kEventDurationSecond = 1.0;
constexpr EventTime kEventDurationMillisecond = kEventDurationSecond / 1000;
constexpr EventTime kEventDurationMicrosecond = kEventDurationSecond / 1000000;
constexpr EventTime kEventDurationNoWait = 0.0;
constexpr EventTime kEventDurationForever = -1.0;

using EventLoopRef = struct OpaqueEventLoopRef*;
using EventLoopTimerRef = struct __EventLoopTimer*;

using EventLoopTimerProcPtr = void (*)(EventLoopTimerRef inTimer, void* inUserData);
using EventLoopTimerUPP = EventLoopTimerProcPtr;

EventLoopTimerUPP NewEventLoopTimerUPP(EventLoopTimerProcPtr userRoutine);
void DisposeEventLoopTimerUPP(EventLoopTimerUPP userUPP);

EventLoopRef GetMainEventLoop(void);
EventLoopRef GetCurrentEventLoop(void);

// [main-thread] paramErr for a null loop, proc or outTimer, or a negative delay other than
// kEventDurationForever, or a negative interval.
OSStatus InstallEventLoopTimer(EventLoopRef inEventLoop, EventTimerInterval inFireDelay,
                               EventTimerInterval inInterval, EventLoopTimerUPP inTimerProc,
                               void* inTimerData, EventLoopTimerRef* outTimer);
// [main-thread] paramErr for a timer that is not installed.
OSStatus RemoveEventLoopTimer(EventLoopTimerRef inTimer);
// [main-thread] the next firing comes inNextFire seconds from now; the interval then continues from it.
OSStatus SetEventLoopTimerNextFireTime(EventLoopTimerRef inTimer, EventTimerInterval inNextFire);

} // extern "C"
