#pragma once

// Controls of the Linux stand-in platform layer that the real platform does not have: what a test or a
// stand-in Audio Unit host uses to set the scene (main bundle identity, failures to inject), to move
// the main event loop's clock, to drain autorelease pools as a host's event loop would, and to inspect
// what a component did (notifications, live CF and Objective-C objects, timers, open instances). Component
// code never includes this header; on macOS it does not exist.
//
// All state is process-wide: a test that inspects it clears what it reads first. Functions are
// [main-thread] unless tagged otherwise.

#include <AudioToolbox/AudioUnitUtilities.h>
#include <Carbon/Carbon.h>
#include <CoreFoundation/CoreFoundation.h>

#include <cstddef>
#include <vector>

namespace PlatformStandIn {

// ---- CoreFoundation

// [any-thread] CF objects alive now, CFSTR constants and the main bundle object not included. Compare
// two readings around a piece of work to find leaks or over-releases.
long liveCFObjectCount();

// ---- main bundle (what CFBundleGetMainBundle describes; used for host identification)

// The main bundle exists, with identifier and "CFBundleShortVersionString" set to these texts; a null
// text leaves that key out. Other info values are removed.
void setMainBundle(const char* identifier, const char* shortVersion);
// Sets (value non-null, retained) or removes (null) one info value, e.g. a version that is not a string.
void setMainBundleInfoValue(CFStringRef key, CFTypeRef value);
// CFBundleGetMainBundle returns null until the next setMainBundle.
void removeMainBundle();

// ---- listener notifications (AUParameterListenerNotify, AUEventListenerNotify)

struct Notification {
    enum class Kind { parameter, event };
    Kind kind;
    AUParameterListenerRef sendingListener;
    void* sendingObject;
    AudioUnitParameter parameter; // kind parameter
    AudioUnitEvent event;         // kind event
};

// [any-thread] in call order, both kinds in one list.
std::vector<Notification> recordedNotifications();
void clearRecordedNotifications();
// [any-thread] the next AUParameterListenerNotify returns status (non-zero) and records nothing.
void failNextParameterListenerNotify(OSStatus status);

// ---- main event loop timers

// Seconds on the virtual clock since the process started (0 until the first advance).
EventTime eventLoopTime();
// Moves the clock forward and fires every timer that falls due meanwhile; returns the number of firings.
int advanceMainEventLoop(EventTimerInterval seconds);
// Fires one installed timer now, leaving its schedule alone; paramErr for a timer that is not installed.
OSStatus fireEventLoopTimer(EventLoopTimerRef timer);
std::size_t installedEventLoopTimerCount();
// The next InstallEventLoopTimer returns status (non-zero) and installs nothing.
void failNextEventLoopTimerInstall(OSStatus status);

// ---- audio components

// Component instances made by AudioComponentInstanceNew and not yet disposed.
std::size_t openAudioComponentInstanceCount();
// Forgets every registration (AudioComponentRegister), releasing the names; false, and nothing
// forgotten, while an instance is open (it still points at its registration's description).
bool resetAudioComponents();

// ---- Objective-C run time

// [any-thread] Instances not yet deallocated (classes, protocols and bundles, which live for the whole
// process, not included). Compare two readings around a piece of work.
long liveObjCObjectCount();

// [any-thread, per thread] An autorelease pool, as a host's event loop keeps one around each event: objects
// autoreleased on this thread until the matching pop are released then, last first. Pools nest; popping
// one pops the pools pushed after it. An object autoreleased with no pool in place is never released
// (reported on stderr, as the platform does).
void* pushAutoreleasePool();
void popAutoreleasePool(void* pool);

class AutoreleasePool {
public:
    AutoreleasePool() : pool(pushAutoreleasePool()) {}
    ~AutoreleasePool() { popAutoreleasePool(pool); }
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

private:
    void* pool;
};

} // namespace PlatformStandIn
