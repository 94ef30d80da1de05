#pragma once

#include "RenderHost.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class PluginCore;
class PluginFactory;

// One complete plug-in instance, built and wired exactly as a host gets it (PluginCore::entry, then the
// core connected to its host), with this program as the host. Presets are chosen and parameters set
// through the core, so the routing is the plug-in's own; audio goes to the engine's timed block path.
//
// Platform::setResourceDirectory must have been called before construction: the presets load here.
class RenderInstance {
public:
    struct ParameterRow {
        std::size_t index;
        std::string name;
        float defaultValue;
        float value;
        // Value and unit, as a host shows them.
        std::string text;
    };

    RenderInstance();
    ~RenderInstance();
    RenderInstance(const RenderInstance&) = delete;
    RenderInstance& operator=(const RenderInstance&) = delete;

    // "Category: Name" of every program, in menu order.
    std::vector<std::string> presetFullNames() const;
    // A full name, or a bare name that only one program has, in any letter case and with or without the
    // guillemets of the fixed categories ("user presets: mine" is "«User presets»: Mine"); a name that
    // matches exactly wins over one that differs in case. The program becomes current and the engine
    // receives it. false with the reason in error, which suggests close names.
    bool selectPreset(const std::string& name, std::string& error);
    // A preset document; the reader's reasons for refusing it are in the message log.
    bool loadPresetFile(const std::string& path, std::string& error);

    std::optional<std::size_t> findParameter(const std::string& name) const;
    // For a message about an unknown name: a parameter whose name differs only in letter case.
    std::optional<std::string> similarParameterName(const std::string& name) const;
    // A normalised value, routed as host automation: into the current program and the engine.
    void setParameter(std::size_t index, float value);
    // Seconds between an echo and its repeat on the slower of the lines that are on (0 when both are
    // off), at a tempo and rate, as the engine computes it from its values.
    double longestEchoSeconds(double tempoBpm, double sampleRate) const;
    std::vector<ParameterRow> parameterRows();

    // Messages the core's log received since the last call.
    std::vector<std::string> takeMessages();

    // As a host does, and in a host's order: the rate first (the engine reloads the current program),
    // then the program and its values, then resume right before the first block. A program's values can
    // depend on the order they arrive in (a time sent while the previous program's sync is still on is
    // put on the sync grid), so keeping a host's order keeps renders equal to the plug-in's.
    void setSampleRate(double sampleRate);
    void resume();
    // [audio-thread] One block with host time information.
    void process(float** inputs, float** outputs, int frames, double ppqPosition, double tempoBpm);

private:
    RenderHost host;
    PluginFactory* factory = nullptr;
    PluginCore* core = nullptr;
    std::size_t messagesTaken = 0;
};
