#include "RenderInstance.h"

#include "DspEngine.h"
#include "EchoLine.h"
#include "EchoParameters.h"
#include "Parameters.h"
#include "PluginCore.h"
#include "PluginFactory.h"
#include "PresetManager.h"
#include "Program.h"
#include "TerminalText.h"
#include "VstSynth.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

namespace {

bool equalIgnoringCase(const std::string& left, const std::string& right) {
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(),
                      [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

// A preset name as a user may type it: letters in lower case, the guillemets dropped.
std::string folded(const std::string& name) {
    std::string result;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "\xc2\xab") == 0 || name.compare(i, 2, "\xc2\xbb") == 0) {
            ++i;
            continue;
        }
        result += static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    }
    return result;
}

// Levenshtein distance in bytes.
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

struct PresetRef {
    std::size_t category;
    std::size_t program;
    std::string fullName;
    std::string name;
};

std::string quotedList(const std::vector<const PresetRef*>& presets, const char* lastJoin) {
    std::string text;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        if (i > 0) text += i + 1 == presets.size() ? lastJoin : ", ";
        text += "'" + presets[i]->fullName + "'";
    }
    return text;
}

// Only the words of a name, in lower case, one blank apart: "Stereo Images: Ping-Pong Eighths" →
// "stereo images ping pong eighths".
std::string wordsOf(const std::string& name) {
    std::string words;
    bool gap = false;
    for (const char c : folded(name)) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c & 0x80) != 0;
        if (!letter) {
            gap = !words.empty();
            continue;
        }
        if (gap) words += ' ';
        gap = false;
        words += c;
    }
    return words;
}

// How many of the typed words (of three letters or more) the name holds as words.
std::size_t sharedWords(const std::string& typedWords, const std::string& nameWords) {
    const std::string padded = " " + nameWords + " ";
    std::size_t shared = 0;
    std::size_t start = 0;
    while (start < typedWords.size()) {
        std::size_t end = typedWords.find(' ', start);
        if (end == std::string::npos) end = typedWords.size();
        const std::string word = typedWords.substr(start, end - start);
        if (word.size() >= 3 && padded.find(" " + word + " ") != std::string::npos) ++shared;
        start = end + 1;
    }
    return shared;
}

// Close names for a message: the nearest by spelling; else up to three that contain what was typed
// (punctuation aside); else up to three that share the most words with it.
std::vector<const PresetRef*> suggestions(const std::vector<PresetRef>& presets, const std::string& typed) {
    const std::string wanted = folded(typed);
    const std::size_t tolerance = std::max<std::size_t>(2, wanted.size() / 4);
    const PresetRef* nearest = nullptr;
    std::size_t nearestDistance = tolerance + 1;
    for (const PresetRef& preset : presets) {
        const std::size_t distance = std::min(editDistance(wanted, folded(preset.fullName)),
                                              editDistance(wanted, folded(preset.name)));
        if (distance < nearestDistance) {
            nearest = &preset;
            nearestDistance = distance;
        }
    }
    if (nearest != nullptr) return {nearest};
    const std::string typedWords = wordsOf(typed);
    // Names first: "slapback" is rather "Tape Slapback" than any preset of "Doubling and Slapback".
    for (const bool byName : {true, false}) {
        std::vector<const PresetRef*> containing;
        for (const PresetRef& preset : presets)
            if (!typedWords.empty() && containing.size() < 3 &&
                wordsOf(byName ? preset.name : preset.fullName).find(typedWords) != std::string::npos)
                containing.push_back(&preset);
        if (!containing.empty()) return containing;
    }
    std::size_t most = 0;
    for (const PresetRef& preset : presets)
        most = std::max(most, sharedWords(typedWords, wordsOf(preset.fullName)));
    std::vector<const PresetRef*> sharing;
    for (const PresetRef& preset : presets)
        if (most > 0 && sharedWords(typedWords, wordsOf(preset.fullName)) == most && sharing.size() < 3)
            sharing.push_back(&preset);
    return sharing;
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
    std::vector<std::string> names;
    PresetManager& presets = core->getPresetManager();
    for (const std::string& category : presets.getCategories())
        for (const Program* program : presets.getProgramsInCategory(category.c_str()))
            names.push_back(program->getFullName());
    return names;
}

bool RenderInstance::selectPreset(const std::string& name, std::string& error) {
    PresetManager& presets = core->getPresetManager();
    const std::vector<std::string> categories = presets.getCategories();
    std::vector<PresetRef> all;
    for (std::size_t c = 0; c < categories.size(); ++c) {
        const std::vector<Program*> programs = presets.getProgramsInCategory(categories[c].c_str());
        for (std::size_t p = 0; p < programs.size(); ++p)
            all.push_back({c, p, programs[p]->getFullName(), programs[p]->getName()});
    }

    // From the strictest reading of the name to the loosest; the first that finds anything decides.
    const std::string wanted = folded(name);
    const std::function<bool(const PresetRef&)> readings[] = {
        [&](const PresetRef& preset) { return preset.fullName == name; },
        // As --list-presets shows it, control characters escaped.
        [&](const PresetRef& preset) { return TerminalText::escaped(preset.fullName) == name; },
        [&](const PresetRef& preset) { return folded(preset.fullName) == wanted; },
        [&](const PresetRef& preset) { return preset.name == name; },
        [&](const PresetRef& preset) { return folded(preset.name) == wanted; },
    };
    for (const auto& matches : readings) {
        std::vector<const PresetRef*> found;
        for (const PresetRef& preset : all)
            if (matches(preset)) found.push_back(&preset);
        if (found.size() == 1) {
            presets.selectProgram(found[0]->category, found[0]->program);
            core->setActiveProgram(presets.getCurrentProgram(), PluginCore::ProgramSelect);
            return true;
        }
        if (found.size() > 1) {
            error = "more than one preset is named '" + name + "': " + quotedList(found, ", ") +
                    "; give the full name";
            return false;
        }
    }

    const std::vector<const PresetRef*> close = suggestions(all, name);
    error = "unknown preset '" + name + "' (" +
            (close.empty() ? std::string() : "did you mean " + quotedList(close, " or ") + "? ") +
            "see --list-presets)";
    return false;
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
