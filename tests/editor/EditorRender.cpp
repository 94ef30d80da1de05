// Renders the editor headless, as a host would show it right after opening: for looking at the panel
// and as the picture a real host's screenshot is compared with.
//
//   editor_render [--preset "CATEGORY: NAME"] [--set INDEX=VALUE,...] OUT_DIR [THEME ZOOM_INDEX]...
//
// Without pairs: the themes pure, midnight and daylight at zoom indexes 0, 1 and 3. Files are named
// panel-<theme>-z<index>.png. --preset selects a factory preset by its full name (the first otherwise);
// --set then changes parameters of it (as host automation) before the editor opens. The user folders
// point into a fresh temporary folder.

#include "EditorTestBench.h"
#include "PresetManager.h"
#include "UserFolders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::pair<int, float>> settings;
    std::string preset;
    const char* program = argv[0];
    while (argc >= 3 && (std::string(argv[1]) == "--set" || std::string(argv[1]) == "--preset")) {
        if (std::string(argv[1]) == "--preset") {
            preset = argv[2];
        } else {
            for (const char* item = argv[2]; *item != '\0';) {
                char* end = nullptr;
                const long index = std::strtol(item, &end, 10);
                if (*end != '=') break;
                const float value = std::strtof(end + 1, &end);
                settings.emplace_back(static_cast<int>(index), value);
                item = *end == ',' ? end + 1 : end;
            }
        }
        argv += 2;
        argc -= 2;
    }
    if (argc < 2 || argc % 2 != 0) {
        std::fprintf(
            stderr,
            "usage: %s [--preset \"CATEGORY: NAME\"] [--set INDEX=VALUE,...] OUT_DIR [THEME ZOOM_INDEX]...\n",
            program);
        return 64;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    char pattern[] = "/tmp/calvane-render-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 2;
    testsupport::pointUserFoldersInto(pattern);

    std::vector<std::pair<std::string, int>> renders;
    for (int i = 2; i + 1 < argc; i += 2)
        renders.emplace_back(argv[i], std::atoi(argv[i + 1]));
    if (renders.empty())
        for (const char* theme : {"pure", "midnight", "daylight"})
            for (int zoom : {0, 1, 3})
                renders.emplace_back(theme, zoom);

    int failures = 0;
    for (const auto& [theme, zoom] : renders) {
        editortest::preferLook(theme.c_str(), zoom);
        editortest::InstanceBench bench;
        if (!preset.empty()) {
            PresetManager& presets = bench.core->getPresetManager();
            const auto& names = presets.getIndexedFactoryProgramNames();
            const auto found = std::find(names.begin(), names.end(), preset);
            if (found == names.end()) {
                std::fprintf(stderr, "no factory preset named \"%s\"\n", preset.c_str());
                return 64;
            }
            presets.selectFactoryProgramByIndex(static_cast<std::size_t>(found - names.begin()));
        }
        for (const auto& [index, value] : settings)
            bench.core->setParameterFromHost(static_cast<unsigned long>(index), value);
        if (!bench.open()) {
            std::fprintf(stderr, "cannot open the editor for %s at %d\n", theme.c_str(), zoom);
            ++failures;
            continue;
        }
        bench.editor->idle();
        const std::filesystem::path file = out / ("panel-" + theme + "-z" + std::to_string(zoom) + ".png");
        if (!bench.window().savePng(file.string())) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            ++failures;
            continue;
        }
        std::printf("%s %dx%d\n", file.c_str(), bench.editor->getWidth(), bench.editor->getHeight());
    }
    std::filesystem::remove_all(pattern);
    return failures == 0 ? 0 : 1;
}
