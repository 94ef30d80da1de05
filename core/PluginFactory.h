#pragma once

class DspEngine;
class MeteringData;
class Parameters;
class PluginCore;
struct PluginProperties;

// Owner of one instance's parts: properties, parameters, metering record, engine and the plug-in core.
// One factory per instance; nothing is shared between instances.
class PluginFactory {
public:
    virtual ~PluginFactory() = default;
    virtual DspEngine& getDspEngine() = 0;
    // Builds the core on the first call; later calls return the same one.
    virtual PluginCore* getPluginInstance() = 0;
    // Accessors for the host adapters; declared last so the slots above keep their fixed order.
    virtual Parameters& getParameters() = 0;
    virtual const PluginProperties& getProperties() const = 0;
    // The level hand-over the engine writes and the editor reads; an adapter whose instance's engine never
    // runs (a UI beside the plug-in it shows) publishes levels into it itself.
    virtual MeteringData& getMeteringData() = 0;

    static PluginFactory* create();
    // [any-thread] The identity every instance has, known without building one: a host lists the plug-in
    // (name, version) before it asks for an instance.
    static const PluginProperties& identity();
    static void destroy(PluginFactory* factory) { delete factory; }
};
