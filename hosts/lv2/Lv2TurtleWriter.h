#pragma once

#include "PluginProperties.h"

#include <string>
#include <vector>

class Parameters;

// Writes the bundle's Turtle files from the parameter set and the factory presets, so port names,
// symbols, defaults and presets come from the same tables as everything else. Build-time only.
//
//   manifest.ttl  the plug-in, its binary, its UI with its features, and every preset (pointing at
//                 presets.ttl)
//   Calvane.ttl   the plug-in: ports, features, extension data
//   CalvaneUI.ttl the X11 UI's label
//   presets.ttl   one pv:Preset per factory preset (all 39 port values) and one pv:Bank per category
class Lv2TurtleWriter {
public:
    struct Preset {
        std::string category;
        std::string name;
        std::vector<float> values; // normalised, one per parameter
    };

    Lv2TurtleWriter(const PluginProperties& properties, const Parameters& parameters);

    // withUi: the bundle carries the UI module (builds with a GUI).
    std::string manifest(const std::vector<Preset>& presets, bool withUi) const;
    // defaults: the port defaults, normalised, one per parameter: the program an instance starts with,
    // so a host that sets every port to its default at instantiation keeps that program's sound.
    std::string plugin(const std::vector<float>& defaults) const;
    std::string ui() const;
    std::string presets(const std::vector<Preset>& presets) const;

    // Empty when every symbol is valid and unique and every preset has a full value set and a unique
    // URI; otherwise what is wrong.
    std::string check(const std::vector<Preset>& presets) const;

    static std::string presetUri(const Preset& preset);
    static std::string bankUri(const std::string& category);
    // Shortest text that reads back as the same float; always with a "." or exponent, so Turtle
    // reads a decimal or double, never an integer.
    static std::string number(float value);
    // A Turtle string literal with its quotes.
    static std::string literal(const std::string& text);

private:
    const PluginProperties& properties;
    const Parameters& parameters;
};
