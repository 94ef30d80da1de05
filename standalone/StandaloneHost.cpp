/*
 * Passes the editor's size request on to the window, if any.
 */
#include "StandaloneHost.h"

#include "StandaloneWindow.h"

bool StandaloneHost::resizeEditor(int width, int height) {
    return window != nullptr && window->resize(width, height);
}
