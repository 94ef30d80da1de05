#pragma once

#include <memory>
#include <string>

// The application's own top-level X11 window, titled "Calvane", in which the editor opens its panel as
// a child, as it does in a host's plug-in window. Its size is the panel's and only the editor changes it
// (a zoom step, or the panel's window taking another size); the window manager's close button
// (WM_DELETE_WINDOW) or the window's destruction ask the application to quit. A display connection of its own, served by pump(); Xlib stays in the .cpp.
// [ui-thread]: the application's main thread.
class StandaloneWindow {
public:
    // Null with the reason when no display can be opened.
    static std::unique_ptr<StandaloneWindow> create(int width, int height, std::string& problem);
    ~StandaloneWindow();
    StandaloneWindow(const StandaloneWindow&) = delete;
    StandaloneWindow& operator=(const StandaloneWindow&) = delete;

    // The id the editor opens in.
    unsigned long id() const;
    // The connection's descriptor: readable when events wait for pump().
    int descriptor() const;
    // Handles waiting events; true once the window was asked to close or is gone.
    bool pump();
    // A new fixed size (the editor's zoom step).
    bool resize(int width, int height);

    // [any-thread] Called when the display connection breaks (the X server ended): Xlib ends the process
    // right after, so this is the last chance to keep the user's work. One function for the process.
    using LostDisplay = void (*)();
    static void onLostDisplay(LostDisplay handler);

private:
    struct Native;
    explicit StandaloneWindow(std::unique_ptr<Native> native);
    void fit(int width, int height);

    std::unique_ptr<Native> native;
};
