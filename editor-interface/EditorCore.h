#pragma once

// The editor as the plug-in core and the host adapters see it. The object lives as long as the plug-in
// instance, whether or not a window is open; its owner destroys it.
//
// Threads: open, close, idle, getWidth and getHeight come on the UI thread. refreshParameter and
// programChanged come on whatever thread the change happened on (the audio thread for a host automation
// or a MIDI program change): an implementation must not touch window objects there, only store the
// change and apply it at its next idle tick.
class EditorCore {
public:
    // [ui-thread]
    virtual bool open(void* parentWindow) = 0;
    virtual void close() = 0;
    virtual void idle() = 0;
    // [any-thread]
    virtual void refreshParameter(int index, float value) = 0;
    virtual void programChanged(unsigned long categoryIndex, unsigned long programIndex) = 0;
    virtual void setDisplayParameterInt(int what, int value) = 0;
    // [ui-thread]
    virtual void displayStaticMessage(const char* message, const char* title) = 0;
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;

protected:
    ~EditorCore() = default;
};
