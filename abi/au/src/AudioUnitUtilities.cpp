// Stand-in listener notifications: each call is kept, in order, for a test to read.

#include "PlatformStandIn.h"

#include <atomic>
#include <mutex>

namespace {

// The mutex guards the list, so the stored order is the order in which callers got the lock.
struct Recorder {
    std::mutex mutex;
    std::vector<PlatformStandIn::Notification> notifications;
};

Recorder& recorder() {
    static auto* state = new Recorder; // never destroyed: components may notify from static destructors
    return *state;
}

// Holds a failure for one parameter notification; noErr means none is waiting.
std::atomic<OSStatus> nextParameterNotifyFailure{noErr};

void record(const PlatformStandIn::Notification& notification) {
    Recorder& state = recorder();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.notifications.push_back(notification);
}

} // namespace

extern "C" {

OSStatus AUParameterListenerNotify(AUParameterListenerRef inSendingListener, void* inSendingObject,
                                   const AudioUnitParameter* inParameter) {
    // Checked before the waiting failure is taken, so a null parameter does not use it up.
    if (inParameter == nullptr) return kAudio_ParamError;
    // Reads and disarms in one atomic step, so only one call gets the failure even when several
    // threads notify. The failed call is not recorded.
    const OSStatus failure = nextParameterNotifyFailure.exchange(noErr);
    if (failure != noErr) return failure;
    PlatformStandIn::Notification notification{};
    notification.kind = PlatformStandIn::Notification::Kind::parameter;
    notification.sendingListener = inSendingListener;
    notification.sendingObject = inSendingObject;
    // Stored by value, so the caller's struct need not outlive the call.
    notification.parameter = *inParameter;
    record(notification);
    return noErr;
}

// Ignores failNextParameterListenerNotify; a failure waiting there stays armed for the next
// parameter notification.
OSStatus AUEventListenerNotify(AUEventListenerRef inSendingListener, void* inSendingObject,
                               const AudioUnitEvent* inEvent) {
    if (inEvent == nullptr) return kAudio_ParamError;
    PlatformStandIn::Notification notification{};
    notification.kind = PlatformStandIn::Notification::Kind::event;
    notification.sendingListener = inSendingListener;
    notification.sendingObject = inSendingObject;
    notification.event = *inEvent;
    record(notification);
    return noErr;
}

} // extern "C"

namespace PlatformStandIn {

// Returns a copy made under the lock, so later notifications or a clear do not affect it.
std::vector<Notification> recordedNotifications() {
    Recorder& state = recorder();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.notifications;
}

// Empties the list only. An armed failure survives.
void clearRecordedNotifications() {
    Recorder& state = recorder();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.notifications.clear();
}

// A second call before the next notification replaces the first status, and noErr cancels it.
void failNextParameterListenerNotify(OSStatus status) {
    nextParameterNotifyFailure.store(status);
}

} // namespace PlatformStandIn
