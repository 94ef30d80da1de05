#include "Vst3EditorView.h"

#include "EditorCore.h"
#include "Vst3Factory.h"
#include "Vst3Plugin.h"

#include <cstdint>
#include <cstring>

using namespace vst3;

Vst3EditorView::Vst3EditorView(Vst3Plugin& plugin, EditorCore& editor) : plugin(plugin), editor(editor) {
    plugin.addRef();
}

// A host that releases the view without removing it first still gets the editor closed.
Vst3EditorView::~Vst3EditorView() {
    closeEditor();
    plugin.viewGone(this);
    plugin.release();
}

tresult Vst3EditorView::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (FUnknown::iid.matches(iid) || IPlugView::iid.matches(iid))
        *obj = static_cast<IPlugView*>(this);
    else
        return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 Vst3EditorView::addRef() {
    return references.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 Vst3EditorView::release() {
    const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

tresult Vst3EditorView::isPlatformTypeSupported(FIDString type) {
    return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue
                                                                                    : kResultFalse;
}

// The run loop comes with the frame (a host may answer only once its window exists, so it is asked here),
// or with the factory's or the instance's host context.
IRunLoop* Vst3EditorView::findRunLoop() const {
    for (FUnknown* offer :
         {static_cast<FUnknown*>(frame), Vst3Factory::instance().getHostContext(), plugin.getHostContext()}) {
        void* found = nullptr;
        if (offer != nullptr && offer->queryInterface(IRunLoop::iid.raw(), &found) == kResultOk &&
            found != nullptr)
            return static_cast<IRunLoop*>(found);
    }
    return nullptr;
}

// The parent is the X window id itself, carried in the pointer.
tresult Vst3EditorView::attached(void* parent, FIDString type) {
    if (isOpen) return kResultFalse;
    if (parent == nullptr || isPlatformTypeSupported(type) != kResultTrue) return kInvalidArgument;
    // Without a run loop nothing would ever idle the editor.
    runLoop = findRunLoop();
    if (runLoop == nullptr) return kResultFalse;
    try {
        if (!editor.open(parent)) {
            runLoop->release();
            runLoop = nullptr;
            return kResultFalse;
        }
    } catch (...) {
        runLoop->release();
        runLoop = nullptr;
        return kInternalError;
    }
    isOpen = true;
    if (runLoop->registerTimer(&timer, Vst3Plugin::kUiTickMs) != kResultOk) {
        closeEditor();
        return kResultFalse;
    }
    return kResultOk;
}

tresult Vst3EditorView::removed() {
    if (!isOpen) return kResultFalse;
    closeEditor();
    return kResultOk;
}

void Vst3EditorView::closeEditor() {
    if (runLoop != nullptr) {
        runLoop->unregisterTimer(&timer);
        runLoop->release();
        runLoop = nullptr;
    }
    if (isOpen) {
        isOpen = false;
        try {
            editor.close();
        } catch (...) {
        }
    }
}

tresult Vst3EditorView::getSize(ViewRect* size) {
    if (size == nullptr) return kInvalidArgument;
    *size = ViewRect{0, 0, editor.getWidth(), editor.getHeight()};
    return kResultOk;
}

// The editor takes only the size of its zoom step; a host following a zoom request passes just that.
tresult Vst3EditorView::onSize(ViewRect* newSize) {
    if (newSize == nullptr) return kInvalidArgument;
    return newSize->getWidth() == editor.getWidth() && newSize->getHeight() == editor.getHeight()
               ? kResultOk
               : kResultFalse;
}

tresult Vst3EditorView::setFrame(IPlugFrame* newFrame) {
    frame = newFrame;
    return kResultOk;
}

tresult Vst3EditorView::checkSizeConstraint(ViewRect* rect) {
    if (rect == nullptr) return kInvalidArgument;
    rect->right = rect->left + editor.getWidth();
    rect->bottom = rect->top + editor.getHeight();
    return kResultTrue;
}

bool Vst3EditorView::askForSize(int width, int height) {
    if (!canAskForSize()) return false;
    ViewRect size{0, 0, width, height};
    return frame->resizeView(this, &size) == kResultOk;
}

tresult Vst3EditorView::Timer::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (!FUnknown::iid.matches(iid) && !ITimerHandler::iid.matches(iid)) return kNoInterface;
    *obj = static_cast<ITimerHandler*>(this);
    addRef();
    return kResultOk;
}

void Vst3EditorView::Timer::onTimer() {
    if (!view.isOpen) return;
    try {
        view.editor.idle();
        view.plugin.uiTick();
    } catch (...) {
    }
}
