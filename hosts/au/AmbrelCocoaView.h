#pragma once

#include <AudioUnit/AudioUnit.h>
#include <objc/runtime.h>

#include <cstdint>

// The editor's Cocoa view for Audio Unit hosts, made at run time (the module declares no Objective-C
// classes): a view-factory class adopting AUCocoaUIBase, which hands hosts the component's view, and a
// view class whose instances remember their component in the "ambrel" variable and drop it (closing
// the editor) when the host releases them. Both classes are made once per process and shared by every
// instance; their names carry a number, so that another copy of the module in the same process
// (another plug-in built on the same code) makes classes of its own.
//
// Threads: [main-thread] (the host's user-interface thread).
namespace AmbrelCocoaView {

struct Classes {
    Class factory;
    Class view;
};

inline constexpr const char* kComponentVariable = "ambrel";

// The process's pair, made on the first call. Throws AmbrelException when the run time cannot make them.
const Classes& classes();

// A new pair named "AmbrelViewFactory<n>" and "AmbrelView<n + k>" (n from firstNumber on, in lower-case
// hexadecimal), each taking the next number while a name is in use.
Classes createClasses(std::uint64_t firstNumber);

// The answer to kAudioUnitProperty_CocoaUI: the URL of the bundle holding the factory class and the
// factory class's name, both owned by the caller (the host releases them).
AudioUnitCocoaViewInfo createViewInfo();

} // namespace AmbrelCocoaView
