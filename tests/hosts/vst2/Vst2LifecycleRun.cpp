// Load, process, chunk, MIDI and close two instances of the built module: a run for valgrind.

#include "VstTestHost.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main() {
    // Keep the plug-in's user folders out of the real home.
    char pattern[] = "/tmp/calvane-lifecycle-XXXXXX";
    const char* home = mkdtemp(pattern);
    if (home == nullptr) return 2;
    setenv("HOME", home, 1);
    setenv("XDG_DATA_HOME", (std::string(home) + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);

    std::string error;
    auto module = vsthost::Module::load(CALVANE_MODULE_PATH, error);
    if (!module) {
        std::fprintf(stderr, "cannot load module: %s\n", error.c_str());
        return 2;
    }
    int failures = 0;
    {
        vsthost::Instance first(module);
        vsthost::Instance second(module);
        if (!first.valid() || !second.valid()) return 3;
        first.start(44100.0f, 128);
        second.start(48000.0f, 128);
        vsthost::setPlaying(first.timeInfo, 120.0, 0.0, 44100.0);
        std::vector<float> in(128, 0.0f), outL(128), outR(128);
        in[0] = 1.0f;
        for (int block = 0; block < 40; ++block) {
            if (block == 5) first.sendMidi({{3, 0xC0, 1, 0}});
            first.process(in.data(), in.data(), outL.data(), outR.data(), 128);
            second.process(in.data(), in.data(), outL.data(), outR.data(), 128);
            for (float v : outL)
                failures += std::isfinite(v) ? 0 : 1;
        }
        const std::string chunk = first.getChunk();
        failures += second.setChunk(chunk) == 1 ? 0 : 1;
        failures += second.setChunk("abc") == 0 ? 0 : 1;
        first.dispatch(effMainsChanged, 0, 0);
        first.close();
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    std::printf("lifecycle run: %s\n", failures == 0 ? "ok" : "FAILED");
    return failures == 0 ? 0 : 1;
}
