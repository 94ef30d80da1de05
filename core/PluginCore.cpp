#include "PluginCore.h"

#include "OldBankConverter.h"

#include "DspEngine.h"
#include "EditorCore.h"
#include "LogLine.h"
#include "Parameters.h"
#include "PluginFactory.h"
#include "Program.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Index: links · construction and wiring · routing · editor requests · state chunks

void DspToPlugin::setProgram(unsigned long index) {
    core.midiProgramChange(index);
}

void DspToPlugin::reloadCurrentProgram() {
    core.reloadCurrentProgram();
}

void DspToEditor::postDisplayParameterInt(int id, int value) {
    if (core.editorCore != nullptr) core.editorCore->setDisplayParameterInt(id, value);
}

PluginCore::PluginCore(const PluginProperties& properties, Parameters& parameters, DspEngine& engine,
                       PluginFactory* factory)
    : properties(&properties), parameters(&parameters),
      parameterCount(static_cast<std::uint64_t>(properties.numParams)),
      programFactory(parameters, properties.pluginKey, properties.version, messageLog),
      presetManager(programFactory), dspToPlugin(*this), dspToEditor(*this), engine(&engine),
      factory(factory) {
    engine.connectToCore(&dspToPlugin, &dspToEditor);
    engine.globalInit();
    engine.initProcess();
    presetManager.loadPresets();
    presetManager.selectProgram(0, 0);
}

PluginCore::~PluginCore() = default;

void PluginCore::connectHostAdapter(HostPluginInterface* adapter) {
    if (editorCore != nullptr && adapter != nullptr) adapter->connectEditor(*editorCore);
    setActiveProgram(presetManager.getCurrentProgram(), ProgramSelect);
    hostPlugin = adapter;
}

void PluginCore::shutdown() {
    if (hostPlugin != nullptr) hostPlugin->detachEditor();
    editorCore = nullptr;
    PluginFactory::destroy(factory); // destroys this core: nothing may follow
}

void PluginCore::setActiveProgram(Program* program, ParamValueSource source) {
    const Routing& routing = kRouting[source];
    if (routing.newProgram) engine->handleNewProgram();
    if (program != nullptr)
        for (std::uint64_t i = 0; i < parameterCount; ++i)
            notifyParameterChange(i, program->getParameterValue(i), source);
    if (routing.tellEditorProgramChanged && editorCore != nullptr)
        editorCore->programChanged(presetManager.getCurrentCategoryIndex(),
                                   presetManager.getCurrentProgramIndex());
    tellHost(routing.host, program);
}

void PluginCore::notifyParameterChange(unsigned long index, float value, ParamValueSource source) {
    if (index >= parameterCount) return;
    const Routing& routing = kRouting[source];
    if (routing.host == HostNotice::Edit && hostPlugin != nullptr)
        hostPlugin->automate(static_cast<int>(index), value);
    if (routing.storeInProgram) {
        if (Program* current = presetManager.getCurrentProgram()) current->changeParameterValue(index, value);
    }
    engine->setParameter(static_cast<int>(index), value);
    if (routing.refreshEditor && editorCore != nullptr)
        editorCore->refreshParameter(static_cast<int>(index), value);
}

// Program-wide notices, once every value has been routed.
void PluginCore::tellHost(HostNotice notice, const Program* program) {
    if (hostPlugin == nullptr) return;
    switch (notice) {
    case HostNotice::ProgramSwitch:
        hostPlugin->refreshDisplay();
        // Hosts such as Ardour only repaint on a display update and keep the values they were last told:
        // each value goes to the host as an automate notification too, or its parameters (and its
        // generic panel, automation lanes and saved session) would stay on the previous values.
        if (program != nullptr)
            for (std::uint64_t i = 0; i < parameterCount; ++i)
                hostPlugin->automate(static_cast<int>(i), program->getParameterValue(i));
        break;
    case HostNotice::InBlockSwitch:
        hostPlugin->valuesChangedInBlock();
        break;
    case HostNotice::StateReload:
        hostPlugin->valuesReloaded();
        break;
    case HostNotice::None:
    case HostNotice::Edit:
        break;
    }
}

// Host values are normalised by contract; anything else would end up in the program and the project.
void PluginCore::setParameterFromHost(unsigned long index, float value) {
    if (!std::isfinite(value)) return;
    notifyParameterChange(index, std::clamp(value, 0.0f, 1.0f), HostAutomation);
}

// The plug-in announces a single program; the host's program number means nothing here.
void PluginCore::setProgramFromHost(unsigned long) {}

void PluginCore::selectFactoryProgramByIndex(unsigned long index) {
    presetManager.selectFactoryProgramByIndex(index);
    setActiveProgram(presetManager.getCurrentProgram(), ProgramSelect);
}

bool PluginCore::selectProgramFromHost(unsigned long category, unsigned long program) {
    const std::vector<std::string> categories = presetManager.getCategories();
    if (category >= categories.size() ||
        program >= presetManager.getProgramsInCategory(categories[category].c_str()).size())
        return false;
    presetManager.selectProgram(category, program);
    setActiveProgram(presetManager.getCurrentProgram(), HostPresetSelect);
    return true;
}

bool PluginCore::selectProgramByName(std::string_view category, std::string_view name) {
    std::size_t categoryIndex = 0;
    std::size_t programIndex = 0;
    if (!presetManager.findProgram(category, name, categoryIndex, programIndex)) return false;
    presetManager.selectProgram(categoryIndex, programIndex);
    setActiveProgram(presetManager.getCurrentProgram(), ProgramSelect);
    return true;
}

void PluginCore::midiProgramChange(unsigned long program) {
    presetManager.selectProgram(presetManager.getCurrentCategoryIndex(), program);
    setActiveProgram(presetManager.getCurrentProgram(), MidiProgramChange);
}

void PluginCore::reloadCurrentProgram() {
    setActiveProgram(presetManager.getCurrentProgram(), ReloadProgram);
}

Program* PluginCore::getProgramForProjectSave() {
    return presetManager.getCurrentProgram();
}

void PluginCore::programChanged() {
    setActiveProgram(presetManager.getCurrentProgram(), EditorProgramChange);
}

// The compare toggle swapped the program's value sets: the engine, the panel and the host take the values
// now selected, so the host's parameters never contradict the state it saves.
void PluginCore::paramValueSetChanged() {
    Program* current = presetManager.getCurrentProgram();
    if (current == nullptr) return;
    setActiveProgram(current, CompareValueSet);
}

void PluginCore::routeEdit(unsigned long index, float value, ParamValueSource source) {
    if (hostPlugin == nullptr || index >= static_cast<unsigned long>(properties->numParams)) return;
    notifyParameterChange(index, value, source);
}

void PluginCore::paramValueChanged(unsigned long index, float value) {
    routeEdit(index, value, EditorEdit);
}

void PluginCore::randomisedValueChanged(unsigned long index, float value) {
    routeEdit(index, value, Randomise);
}

bool PluginCore::notifySizeChange(unsigned int width, unsigned int height) {
    if (hostPlugin == nullptr || !hostPlugin->canResizeEditor()) return false;
    return hostPlugin->resizeEditor(static_cast<int>(width), static_cast<int>(height));
}

void PluginCore::notifyBeginEdit(unsigned long index) {
    if (hostPlugin != nullptr && index < static_cast<unsigned long>(properties->numParams))
        hostPlugin->beginGesture(static_cast<int>(index));
}

void PluginCore::notifyEndEdit(unsigned long index) {
    if (hostPlugin != nullptr && index < static_cast<unsigned long>(properties->numParams))
        hostPlugin->endGesture(static_cast<int>(index));
}

void PluginCore::requestForFormattedParameterString(int index, char* text, unsigned long maxLen) {
    if (text == nullptr || maxLen == 0) return;
    text[0] = 0;
    if (index < 0 || static_cast<std::uint64_t>(index) >= parameterCount) return;
    engine->getParameterDisplay(index, text, maxLen);
    text[maxLen - 1] = 0;
    const unsigned long len = std::strlen(text);
    if (!parameters->hasLabel(index) || len + 2 >= maxLen) return;
    text[len] = ' ';
    text[len + 1] = 0;
    if (parameters->labelIsDynamic(index)) {
        engine->getParameterLabel(index, text + len + 1, maxLen - len - 1);
        text[maxLen - 1] = 0;
        return;
    }
    const std::string& label = parameters->getLabel(index);
    if (label.size() < maxLen - len - 2) std::memcpy(text + len + 1, label.c_str(), label.size() + 1);
}

float PluginCore::requestDefaultValue(int index) {
    if (index < 0 || static_cast<std::uint64_t>(index) >= parameterCount) return 0.0f;
    return parameters->getNormalisedDefaultValue(index);
}

std::int32_t PluginCore::getChunk(void** data, bool /*isPreset*/) {
    *data = nullptr;
    chunkText = programFactory.getYamlForProgram(getProgramForProjectSave(), true);
    *data = chunkText.data();
    return static_cast<std::int32_t>(chunkText.size());
}

std::int32_t PluginCore::setChunk(void* data, std::int32_t byteSize, bool /*isPreset*/) {
    if (byteSize < 0 || (data == nullptr && byteSize > 0)) {
        Platform::LogLine(messageLog) << "Host chunk has an invalid size (" << byteSize << " bytes)";
        return 0;
    }
    if (byteSize > kMaxChunkBytes) {
        Platform::LogLine(messageLog) << "Host chunk is too large to be a preset (" << byteSize << " bytes)";
        return 0;
    }
    const std::string text =
        byteSize > 0 ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(byteSize))
                     : std::string();
    return loadYamlChunk(text) != nullptr ? 1 : 0;
}

Program* PluginCore::loadYamlChunk(const std::string& text) {
    if (text.compare(0, 3, "---") == 0) {
        Program* program = presetManager.loadYamlChunk(text);
        if (program != nullptr) {
            setActiveProgram(program, HostChunk);
            return program;
        }
        messageLog.addMessage("Failed to convert host YAML chunk to program");
        return nullptr;
    }
    Platform::LogLine line(messageLog);
    line << "Host chunk apparently does not contain a YAML header: ";
    for (std::size_t i = 0; i < text.size() && i < 3; ++i) {
        if (i > 0) line << ' ';
        line << text[i];
    }
    return nullptr;
}

void PluginCore::requestPresetsFileConversion(const char* path, Platform::Logger& log) {
    const OldBankConverter::Description description{
        properties->oldProgramsPerBank, properties->oldParameterCount,
        properties->bankHeaderBytesPerOldParameter, properties->programHeaderBytes};
    OldBankConverter converter(presetManager, programFactory, parameterIdMap, description,
                               [this](Program& program) { adjustConvertedProgram(&program); });
    converter.requestPresetsFileConversion(path, log);
}
