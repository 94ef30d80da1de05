#pragma once

// The few window facts the LV2 UI needs beyond the editor: its window's id (the UI's widget, which the
// host's embedding resizes and sends keys to) and the size hints that tell the embedding the window's
// size and that it grows no further. Xlib stays inside the .cpp. [ui-thread]
namespace Lv2UiWindow {

// The topmost child of parent (the window the editor's open just made there), 0 when there is none.
unsigned long newestChild(unsigned long parent);

// Base and largest size; no smallest (the size the UI asks with ui:resize stands for it).
void setFixedSize(unsigned long window, int width, int height);

} // namespace Lv2UiWindow
