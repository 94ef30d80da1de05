#pragma once

#include "ClapAbi.h"

#include <string>
#include <string_view>

// The presets a host's browser lists: one provider whose one location is the plug-in itself (a container:
// hosts ask it for its presets and load one through preset-load with its key). It lists every preset of
// the toolbar's menus, category by category in the toolbar's order, factory and user presets flagged as
// such, the category as the preset's feature. The lists come from a private instance built for the
// question, so what a host lists is what the toolbar shows.
namespace ClapPresetDiscovery {

extern const clap_preset_discovery_factory kFactory;

// A preset's load key: its category, '/', its name. Category names come from folder names (or are the
// plug-in's own guillemet names), so the first '/' ends the category.
std::string loadKey(std::string_view category, std::string_view name);

} // namespace ClapPresetDiscovery
