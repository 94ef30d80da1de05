#pragma once

class EditorCore;

// The host as the plug-in core sees it, in the core's own terms: what the host should hear of a change and
// the editor hand-over. Each format's adapter turns these into its own calls; none of them carries a word
// of any format. Every operation is silent (or false) while the adapter has no host to tell.
class HostPluginInterface {
public:
    virtual ~HostPluginInterface() = default;

    // [ui-thread] The host records this value as an edit (automation); the core has already routed it.
    virtual void automate(int index, float value) = 0;
    // [ui-thread] A gesture on one parameter (a drag, a typed entry) begins or ends.
    virtual void beginGesture(int index) = 0;
    virtual void endGesture(int index) = 0;
    // [ui-thread] The program or many values changed at once: the host shows its name and values again.
    virtual void refreshDisplay() = 0;
    // [main-thread] The host's state load replaced every value: the host reads them back.
    virtual void valuesReloaded() = 0;
    // [audio-thread] Inside the block being processed (a MIDI program change) every value changed; the
    // values stand in the current program.
    virtual void valuesChangedInBlock() = 0;

    // [ui-thread] Whether the host follows a new editor size, and the request itself (true when accepted).
    virtual bool canResizeEditor() = 0;
    virtual bool resizeEditor(int width, int height) = 0;
    // [main-thread] Presents the editor to the host (the host then sees an editor); no editor from then on.
    virtual void connectEditor(EditorCore& editor) = 0;
    virtual void detachEditor() = 0;
};

// The adapter of a format with no host to tell (a renderer, a plug-in whose host reads every value from
// its ports): every notice is dropped.
class SilentHost : public HostPluginInterface {
public:
    void automate(int, float) override {}
    void beginGesture(int) override {}
    void endGesture(int) override {}
    void refreshDisplay() override {}
    void valuesReloaded() override {}
    void valuesChangedInBlock() override {}
    bool canResizeEditor() override { return false; }
    bool resizeEditor(int, int) override { return false; }
    void connectEditor(EditorCore&) override {}
    void detachEditor() override {}
};
