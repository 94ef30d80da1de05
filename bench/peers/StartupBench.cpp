// Start-up cost of one instance, in one process: Calvane's VST 2.4 module (VSTPluginMain, effOpen,
// sample rate, block size, effMainsChanged on = resume) against LSP Artistic Delay through lilv
// (instantiate, activate). Wall-clock time of each step sequence; the first instance of the process,
// then later ones (each created and closed again), then 16 instances alive at once with the process's
// resident memory before and after.
//
// usage: startup_bench CALVANE_SO [LSP_URI] [--rounds N]
// Built and run by bench/peers/startup.sh (needs liblilv-dev); the product never contains it.
#include "VstAbi.h"

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Resident memory of this process in MiB (VmRSS).
double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

extern "C" VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

using MainEntry = AEffect* (*)(audioMasterCallback);

struct Calvane {
    MainEntry entry = nullptr;

    AEffect* open() const {
        AEffect* effect = entry(hostCallback);
        if (effect == nullptr) return nullptr;
        effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
        effect->dispatcher(effect, effSetBlockSize, 0, 256, nullptr, 0.0f);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        return effect;
    }
    static void close(AEffect* effect) {
        effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
};

struct Lsp {
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    // LSP asks for the URID map; a minimal one serves.
    std::vector<std::string> uris;
    LV2_URID_Map map{this, [](LV2_URID_Map_Handle handle, const char* uri) -> LV2_URID {
                         auto* self = static_cast<Lsp*>(handle);
                         for (std::size_t i = 0; i < self->uris.size(); ++i)
                             if (self->uris[i] == uri) return static_cast<LV2_URID>(i + 1);
                         self->uris.emplace_back(uri);
                         return static_cast<LV2_URID>(self->uris.size());
                     }};
    LV2_Feature mapFeature{LV2_URID__map, &map};
    const LV2_Feature* features[2] = {&mapFeature, nullptr};

    LilvInstance* open() const {
        LilvInstance* instance = lilv_plugin_instantiate(plugin, 48000.0, features);
        if (instance != nullptr) lilv_instance_activate(instance);
        return instance;
    }
    static void close(LilvInstance* instance) {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_bench CALVANE_SO [LSP_URI] [--rounds N]\n");
        return 64;
    }
    const char* modulePath = argv[1];
    std::string lspUri = "http://lsp-plug.in/plugins/lv2/art_delay_stereo";
    int rounds = 20;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            lspUri = argv[i];
    }

    void* module = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "startup_bench: %s\n", dlerror());
        return 1;
    }
    Calvane calvane;
    calvane.entry = reinterpret_cast<MainEntry>(dlsym(module, "VSTPluginMain"));
    if (calvane.entry == nullptr) {
        std::fprintf(stderr, "startup_bench: no VSTPluginMain in %s\n", modulePath);
        return 1;
    }

    Lsp lsp;
    lsp.world = lilv_world_new();
    lilv_world_load_all(lsp.world);
    LilvNode* uri = lilv_new_uri(lsp.world, lspUri.c_str());
    lsp.plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(lsp.world), uri);
    lilv_node_free(uri);
    if (lsp.plugin == nullptr) {
        std::fprintf(stderr, "startup_bench: %s is not installed\n", lspUri.c_str());
        return 1;
    }

    const double rssStart = residentMiB();
    // The first instance of each, in this order: everything the process reads once happens here.
    Clock::time_point start = Clock::now();
    AEffect* first = calvane.open();
    const double calvaneFirst = millisecondsSince(start);
    start = Clock::now();
    LilvInstance* lspFirst = lsp.open();
    const double lspFirstMs = millisecondsSince(start);
    if (first == nullptr || lspFirst == nullptr) {
        std::fprintf(stderr, "startup_bench: an instance failed to open\n");
        return 1;
    }
    Calvane::close(first);
    Lsp::close(lspFirst);

    // Later instances, interleaved: each opened and closed again.
    std::vector<double> calvaneLater, lspLater, ratios;
    for (int round = 0; round < rounds; ++round) {
        start = Clock::now();
        AEffect* effect = calvane.open();
        const double ours = millisecondsSince(start);
        Calvane::close(effect);
        start = Clock::now();
        LilvInstance* instance = lsp.open();
        const double theirs = millisecondsSince(start);
        Lsp::close(instance);
        calvaneLater.push_back(ours);
        lspLater.push_back(theirs);
        ratios.push_back(ours / theirs);
    }

    // Sixteen of ours alive at once.
    const double rssBefore = residentMiB();
    std::vector<AEffect*> alive;
    start = Clock::now();
    for (int i = 0; i < 16; ++i)
        alive.push_back(calvane.open());
    const double sixteenMs = millisecondsSince(start);
    const double rssSixteen = residentMiB();
    for (AEffect* effect : alive)
        Calvane::close(effect);

    std::printf("process resident memory at start: %.1f MiB\n", rssStart);
    std::printf("first instance:  Calvane %.2f ms, LSP Artistic Delay %.2f ms\n", calvaneFirst, lspFirstMs);
    std::printf(
        "later instances (median of %d, min-max): Calvane %.2f ms (%.2f-%.2f), LSP %.2f ms (%.2f-%.2f), "
        "per-round ratio %.2f\n",
        rounds, median(calvaneLater), *std::min_element(calvaneLater.begin(), calvaneLater.end()),
        *std::max_element(calvaneLater.begin(), calvaneLater.end()), median(lspLater),
        *std::min_element(lspLater.begin(), lspLater.end()),
        *std::max_element(lspLater.begin(), lspLater.end()), median(ratios));
    std::printf("16 Calvane instances alive: %.1f ms to open all, resident memory %.1f -> %.1f MiB (%.2f MiB "
                "each)\n",
                sixteenMs, rssBefore, rssSixteen, (rssSixteen - rssBefore) / 16.0);
    lilv_world_free(lsp.world);
    dlclose(module);
    return 0;
}
