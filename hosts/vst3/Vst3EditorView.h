#pragma once

#include "Vst3View.h"

#include <atomic>

class EditorCore;
class Vst3Plugin;

// The editor as a VST 3 view on X11: embedded in the window the host attaches it to, at the editor's size
// for its zoom step (the size it reports; no free resizing), served by a 30 Hz timer on the host's run
// loop (the editor pumps its X events and repaints there). A zoom step asks the host's frame for the new
// size. Holds a reference to its plug-in, so the instance lives as long as the view. [ui-thread]
class Vst3EditorView final : public vst3::IPlugView {
public:
    Vst3EditorView(Vst3Plugin& plugin, EditorCore& editor);
    Vst3EditorView(const Vst3EditorView&) = delete;
    Vst3EditorView& operator=(const Vst3EditorView&) = delete;

    // FUnknown
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 addRef() override;
    vst3::uint32 release() override;

    // IPlugView
    vst3::tresult isPlatformTypeSupported(vst3::FIDString type) override;
    vst3::tresult attached(void* parent, vst3::FIDString type) override;
    vst3::tresult removed() override;
    vst3::tresult onWheel(float) override { return vst3::kResultFalse; }
    // Keys reach the editor's own window as X events; none comes through the host.
    vst3::tresult onKeyDown(vst3::char16, vst3::int16, vst3::int16) override { return vst3::kResultFalse; }
    vst3::tresult onKeyUp(vst3::char16, vst3::int16, vst3::int16) override { return vst3::kResultFalse; }
    vst3::tresult getSize(vst3::ViewRect* size) override;
    vst3::tresult onSize(vst3::ViewRect* newSize) override;
    vst3::tresult onFocus(vst3::TBool) override { return vst3::kResultOk; }
    vst3::tresult setFrame(vst3::IPlugFrame* newFrame) override;
    vst3::tresult canResize() override { return vst3::kResultFalse; }
    vst3::tresult checkSizeConstraint(vst3::ViewRect* rect) override;

    // The editor's zoom: whether the host can be asked, and the request (true when the host took the size).
    bool canAskForSize() const { return isOpen && frame != nullptr; }
    bool askForSize(int width, int height);

private:
    class Timer final : public vst3::ITimerHandler {
    public:
        explicit Timer(Vst3EditorView& view) : view(view) {}
        vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
        vst3::uint32 addRef() override { return view.addRef(); }
        vst3::uint32 release() override { return view.release(); }
        void onTimer() override;

    private:
        Vst3EditorView& view;
    };

    ~Vst3EditorView();
    vst3::IRunLoop* findRunLoop() const;
    void closeEditor();

    std::atomic<vst3::uint32> references{1};
    Vst3Plugin& plugin;
    EditorCore& editor;
    // The host's frame is not referenced: it outlives the view (setFrame(null) comes first).
    vst3::IPlugFrame* frame = nullptr;
    vst3::IRunLoop* runLoop = nullptr;
    bool isOpen = false;
    Timer timer{*this};
};
