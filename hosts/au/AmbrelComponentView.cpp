// AmbrelComponent: the Cocoa view. The host gets a view from the view factory (AmbrelCocoaView); the
// view is the parent the effect's editor opens on, follows the editor's size requests, and closes the
// editor when the host releases it or asks for another one.

#include "AmbrelCocoaView.h"
#include "AmbrelComponent.h"

#include "AmbrelException.h"
#include "ObjCMessage.h"

#include <CoreGraphics/CGGeometry.h>

#include <new>

bool AmbrelComponent::hasEditor() const {
    return vstPlugIn != nullptr && (vstPlugIn->getFlags() & effFlagsHasEditor) != 0;
}

id AmbrelComponent::createView() noexcept {
    try {
        // One editor per instance: a host asking again gets a new view on a freshly opened editor.
        if (view != nullptr) dropView();
        int width = 0;
        int height = 0;
        vstPlugIn->getEditorDimensions(width, height);

        view = class_createInstance(AmbrelCocoaView::classes().view, 0);
        if (view == nullptr) throw std::bad_alloc();
        object_setInstanceVariable(view, AmbrelCocoaView::kComponentVariable, this);
        // An initialiser that fails releases its receiver; one may also answer another object.
        id initialised = ObjC::send<id, CGRect>(view, "initWithFrame:", CGRectMake(0, 0, width, height));
        if (initialised != view) {
            view = initialised;
            if (view == nullptr) throw AmbrelException("Cannot initialise the editor view");
            object_setInstanceVariable(view, AmbrelCocoaView::kComponentVariable, this);
        }

        vstPlugIn->openEditor(view);
        return ObjC::send<id>(view, "autorelease");
    } catch (...) {
        // Nothing of a failed attempt stays: no editor marked open (it would be idled), no view the host
        // never received.
        if (view != nullptr) {
            id failed = view;
            dropView();
            ObjC::send<void>(failed, "release");
        }
        return nullptr;
    }
}

void AmbrelComponent::dropView() noexcept {
    try {
        vstPlugIn->closeEditor();
    } catch (...) {
        // the view goes whatever the effect does
    }
    detachView();
}

void AmbrelComponent::detachView() noexcept {
    if (view == nullptr) return;
    object_setInstanceVariable(view, AmbrelCocoaView::kComponentVariable, nullptr);
    view = nullptr;
}

// The editor's size requests (its zoom) reach the view through the VST host callback.
void AmbrelComponent::resizeWindow(VSTPlugIn&, int width, int height) {
    if (view == nullptr) return;
    ObjC::send<void, CGSize>(view, "setFrameSize:", CGSizeMake(width, height));
}
