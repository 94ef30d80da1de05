#pragma once

#include "HostPluginInterface.h"

// The renderer as the plug-in core's host: there is no user interface to tell about edits and no editor
// to show, so every notification is dropped.
class RenderHost : public SilentHost {};
