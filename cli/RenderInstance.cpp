#include "RenderInstance.h"

#include "DspEngine.h"
#include "EchoLine.h"
#include "EchoParameters.h"
#include "Parameters.h"
#include "PluginCore.h"
#include "PluginFactory.h"
#include "PresetManager.h"
#include "PresetNames.h"
#include "Program.h"
#include "TerminalText.h"
#include "VstSynth.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace {

bool equalIgnoringCase(const std::string& left, const std::string& right) {
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(),
                      [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

} // namespace

RenderInstance::RenderInstance() : factory(PluginCore::entry()), core(factory->getPluginInstance()) {
    // Sends the start-up program to the engine, as at a host's instantiation.
    core->connectHostAdapter(&host);
}

RenderInstance::~RenderInstance() {
    core->shutdown(); // destroys the factory and the whole instance
}

std::vector<std::string> RenderInstance::presetFullNames() const {
    return PresetNames(core->getPresetManager()).fullNames();
}

bool RenderInstance::selectPreset(const std::string& name, std::string& error) {
    PresetManager& presets = core->getPresetManager();
    const std::optional<PresetNames::Position> found = PresetNames(presets).find(name, error);
    if (!found) return false;
    presets.selectProgram(found->category, found->program);
    core->setActiveProgram(presets.getCurrentProgram(), PluginCore::ProgramSelect);
    return true;
}

bool RenderInstance::loadPresetFile(const std::string& path, std::string& error) {
    std::error_code status;
    if (!std::filesystem::exists(path, status)) {
        error = "no such file";
        return false;
    }
    if (!std::filesystem::is_regular_file(path, status)) {
        error = "not a regular file";
        return false;
    }
    std::unique_ptr<Program> program = core->getProgramFactory().loadYamlPreset(path);
    if (program == nullptr) {
        error = "not a Calvane preset document";
        return false;
    }
    PresetManager& presets = core->getPresetManager();
    presets.addProgram(std::move(program), true);
    core->setActiveProgram(presets.getCurrentProgram(), PluginCore::ProgramSelect);
    return true;
}

std::optional<std::size_t> RenderInstance::findParameter(const std::string& name) const {
    return core->getProgramFactory().findParameterIndex(name);
}

std::optional<std::string> RenderInstance::similarParameterName(const std::string& name) const {
    const Parameters& parameters = core->getParameters();
    for (std::size_t i = 0; i < parameters.getCount(); ++i)
        if (equalIgnoringCase(parameters.getFullName(i), name)) return parameters.getFullName(i);
    return std::nullopt;
}

void RenderInstance::setParameter(std::size_t index, float value) {
    core->setParameterFromHost(index, value);
}

double RenderInstance::longestEchoSeconds(double tempoBpm, double sampleRate) const {
    auto& engine = dynamic_cast<VstSynth&>(core->getEngine());
    double longest = 0.0;
    for (int line = 0; line < 2; ++line) {
        if (!EchoParameters::isOn(engine.DmVal(EchoParameters::kLines[static_cast<std::size_t>(line)].on)))
            continue;
        longest = std::max(longest, std::min(engine.delayTargetSamples(line, tempoBpm, sampleRate),
                                             EchoLine::kLongestDelay));
    }
    return longest / sampleRate;
}

std::vector<RenderInstance::ParameterRow> RenderInstance::parameterRows() {
    const Parameters& parameters = core->getParameters();
    const Program* current = core->getPresetManager().getCurrentProgram();
    std::vector<ParameterRow> rows;
    for (std::size_t i = 0; i < parameters.getCount(); ++i) {
        char text[64] = {};
        core->requestForFormattedParameterString(static_cast<int>(i), text, sizeof text);
        rows.push_back(
            {i, parameters.getFullName(i), parameters.getNormalisedDefaultValue(i),
             current != nullptr ? current->getParameterValue(i) : parameters.getNormalisedDefaultValue(i),
             text});
    }
    return rows;
}

std::vector<std::string> RenderInstance::takeMessages() {
    const std::vector<std::string>& all = core->getLogger().getMessages();
    std::vector<std::string> fresh(
        all.begin() + static_cast<std::ptrdiff_t>(std::min(messagesTaken, all.size())), all.end());
    messagesTaken = all.size();
    return fresh;
}

void RenderInstance::setSampleRate(double sampleRate) {
    core->getEngine().setSampleRate(static_cast<float>(sampleRate));
}

void RenderInstance::resume() {
    core->getEngine().resume();
}

void RenderInstance::process(float** inputs, float** outputs, int frames, double ppqPosition,
                             double tempoBpm) {
    core->getEngine().processReplacing(inputs, outputs, frames, ppqPosition, tempoBpm);
}
