#include "Vesper_TapPluginFactory.h"

#include "EchoParameters.h"
#include "ResidentBlocks.h"
#include "Vesper_TapPlugin.h"
#include "VstAbi.h"

const PluginProperties Vesper_TapPluginFactory::kProperties = {
    /* numPrograms */ 1,
    /* numParams */ EchoParameters::kCount,
    /* numInputs */ 2,
    /* numOutputs */ 2,
    /* uniqueId */ vstFourCC('C', 'v', 'q', 't'),
    /* pluginName */ "Calvane by Quillmark",
    /* pluginKey */ "Calvane",
    /* version */ "1.0.0",
    /* shortCode */ "Cvq",
    /* isSynth */ false,
    /* oldProgramsPerBank */ 0,
    /* oldParameterCount */ 0,
    /* bankHeaderBytesPerOldParameter */ 0,
    /* programHeaderBytes */ 0,
};

const PluginProperties& PluginFactory::identity() {
    return Vesper_TapPluginFactory::kProperties;
}

PluginFactory* PluginFactory::create() {
    return new Vesper_TapPluginFactory();
}

// Blocks are page-aligned, which serves every alignment the engine asks for.
void* Vesper_TapPluginFactory::operator new(std::size_t bytes) {
    return Platform::acquireResidentBlock(bytes);
}

void* Vesper_TapPluginFactory::operator new(std::size_t bytes, std::align_val_t) {
    return Platform::acquireResidentBlock(bytes);
}

void Vesper_TapPluginFactory::operator delete(void* block, std::size_t bytes) noexcept {
    Platform::releaseResidentBlock(block, bytes);
}

void Vesper_TapPluginFactory::operator delete(void* block, std::size_t bytes, std::align_val_t) noexcept {
    Platform::releaseResidentBlock(block, bytes);
}

Vesper_TapPluginFactory::Vesper_TapPluginFactory() : properties(kProperties), engine(meteringData) {}

Vesper_TapPluginFactory::~Vesper_TapPluginFactory() {
    delete instance;
}

PluginCore* Vesper_TapPluginFactory::getPluginInstance() {
    if (instance == nullptr)
        instance = new Vesper_TapPlugin(properties, parameters, meteringData, engine, this);
    return instance;
}
