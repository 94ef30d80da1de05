#pragma once

#include "EditorCore.h"
#include "EditorToPluginCoreInterface.h"

#include <stdexcept>
#include <vector>

namespace austandin {

// An editor for view tests, standing in for the plug-in's own (componentWithEditor): it records what the
// host side asks of it, reports a size the test sets, and zooms the way the real editor does: new size
// first, then the host is asked through the core.
class RecordingEditor : public EditorCore {
public:
    enum class Kind { open, close };
    struct Call {
        Kind kind;
        void* parent; // open only
        bool operator==(const Call&) const = default;
    };
    enum class OpenOutcome { opens, refuses, throws };

    bool open(void* parentWindow) override {
        calls.push_back({Kind::open, parentWindow});
        if (sizeAfterOpen.width != 0) size = sizeAfterOpen;
        if (outcome == OpenOutcome::throws) throw std::runtime_error("no window");
        return outcome == OpenOutcome::opens;
    }
    void close() override { calls.push_back({Kind::close, nullptr}); }
    void idle() override { ++idles; }
    void refreshParameter(int, float) override {}
    void programChanged(unsigned long, unsigned long) override {}
    void setDisplayParameterInt(int, int) override {}
    void displayStaticMessage(const char*, const char*) override {}
    int getWidth() override { return size.width; }
    int getHeight() override { return size.height; }

    bool zoom(int width, int height) {
        size = {width, height};
        return core->notifySizeChange(static_cast<unsigned>(width), static_cast<unsigned>(height));
    }

    static Call opened(void* parent) { return {Kind::open, parent}; }
    static Call closed() { return {Kind::close, nullptr}; }

    struct Size {
        int width;
        int height;
    };
    Size size{752, 464};
    Size sizeAfterOpen{0, 0}; // an editor that takes its stored zoom when it opens
    OpenOutcome outcome = OpenOutcome::opens;
    std::vector<Call> calls;
    int idles = 0;
    EditorToPluginCoreInterface* core = nullptr; // the instance's core, set when the unit opens
};

} // namespace austandin
