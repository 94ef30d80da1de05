#pragma once

#include "MeteringData.h"
#include "Parameters.h"
#include "PluginFactory.h"
#include "PluginProperties.h"
#include "VstSynth.h"

#include <cstddef>
#include <memory>
#include <new>

class Vesper_TapPlugin;

// The concrete factory. The engine carries its delay memories, so the object is large and always
// heap-allocated through PluginFactory::create.
class Vesper_TapPluginFactory : public PluginFactory {
public:
    Vesper_TapPluginFactory();
    // The instance goes first; members then go in reverse order (engine before parameters).
    ~Vesper_TapPluginFactory() override;
    Vesper_TapPluginFactory(const Vesper_TapPluginFactory&) = delete;
    Vesper_TapPluginFactory& operator=(const Vesper_TapPluginFactory&) = delete;

    // Its megabytes come resident and are reused (Platform::acquireResidentBlock): the first instance
    // does not fault page by page, and the next one a host makes reuses the last one's.
    static void* operator new(std::size_t bytes);
    static void* operator new(std::size_t bytes, std::align_val_t alignment);
    static void operator delete(void* block, std::size_t bytes) noexcept;
    static void operator delete(void* block, std::size_t bytes, std::align_val_t alignment) noexcept;

    DspEngine& getDspEngine() override { return engine; }
    PluginCore* getPluginInstance() override;

    const PluginProperties& getProperties() const override { return properties; }
    Parameters& getParameters() override { return parameters; }
    MeteringData& getMeteringData() override { return meteringData; }

    static const PluginProperties kProperties;

private:
    PluginProperties properties;
    Parameters parameters;
    MeteringData meteringData;
    VstSynth engine;
    Vesper_TapPlugin* instance = nullptr;
};
