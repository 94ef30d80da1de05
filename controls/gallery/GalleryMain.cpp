// Renders the controls gallery: every control of the panel in its notable states, one PNG sheet per
// group at zoom 1.0 and 1.98, in the factory themes.
//   calvane-controls-gallery [--resources <folder>] [--fonts <DejaVu folder>] [--zoom <factor>]... <output
//   folder>
// The user folders point into a private temporary folder while it runs, so no user theme changes the
// sheets and no preference is written.

#include "GallerySheets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// HOME and the XDG folders in a temporary folder while the program runs; removed at the end.
class PrivateHome {
public:
    bool make() {
        std::string pattern = (std::filesystem::temp_directory_path() / "calvane-gallery-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return false;
        home = pattern;
        for (const char* relative : {".local/share", ".config"})
            std::filesystem::create_directories(home / relative);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        return true;
    }
    ~PrivateHome() {
        std::error_code ignored;
        if (!home.empty()) std::filesystem::remove_all(home, ignored);
    }

private:
    std::filesystem::path home;
};

int usage(const char* program) {
    std::fprintf(
        stderr,
        "usage: %s [--resources <folder>] [--fonts <DejaVu folder>] [--zoom <factor>]... <output folder>\n",
        program);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string resources = CALVANE_SOURCE_RESOURCES_DIR;
    std::string fonts = "/usr/share/fonts/truetype/dejavu";
    std::vector<double> zooms;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--resources") == 0 && i + 1 < argc) {
            resources = argv[++i];
        } else if (std::strcmp(argv[i], "--fonts") == 0 && i + 1 < argc) {
            fonts = argv[++i];
        } else if (std::strcmp(argv[i], "--zoom") == 0 && i + 1 < argc) {
            const double zoom = std::atof(argv[++i]);
            if (!(zoom > 0.1 && zoom < 8.0)) return usage(argv[0]);
            zooms.push_back(zoom);
        } else if (argv[i][0] != '-' && output.empty()) {
            output = argv[i];
        } else {
            return usage(argv[0]);
        }
    }
    if (output.empty()) return usage(argv[0]);
    if (zooms.empty()) zooms = {1.0, 1.98};
    PrivateHome privateHome;
    if (!privateHome.make()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    if (!ControlsGallery::registerFonts(resources, fonts))
        std::fprintf(stderr,
                     "some fonts did not load (panel font from %s, DejaVu from %s); texts use fallbacks\n",
                     resources.c_str(), fonts.c_str());
    const auto palettes = ControlsGallery::loadPalettes(resources);
    if (!palettes) {
        std::fprintf(stderr, "the factory themes %s, %s and %s are not all in %s/Appearance\n",
                     ControlsGallery::kStandardTheme, ControlsGallery::kDarkTheme,
                     ControlsGallery::kLightTheme, resources.c_str());
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(output, error);
    int status = 0;
    for (const std::string& name : ControlsGallery::sheetNames()) {
        for (const double zoom : zooms) {
            const auto sheet = ControlsGallery::renderSheet(name, zoom, *palettes, resources);
            const std::string path =
                (std::filesystem::path(output) / ControlsGallery::sheetFileName(name, zoom)).string();
            if (!sheet || !sheet->savePng(path)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                status = 1;
            } else {
                std::printf("%s\n", path.c_str());
            }
        }
    }
    return status;
}
