// The theme reader on any bytes, as a theme file, and the theme's way on to the drawing colours and the
// remembered choice. Properties: nothing crashes or leaks; a theme read has one colour per role and a
// known decoration; selecting it fills every style record and remembers its file and name exactly
// (checked for UTF-8 names that are not plain words, the ones a preferences document could mangle).

#include "FuzzCheck.h"
#include "FuzzEnvironment.h"
#include "FuzzText.h"

#include "AppearanceController.h"
#include "AppearanceFactory.h"
#include "AppearanceManager.h"
#include "Logger.h"
#include "Platform.h"
#include "PreferencesRegistry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// The appearance side of one instance, made afresh for every input: the log and the theme list only grow.
struct ThemeBench {
    Platform::Logger log;
    PreferencesRegistry preferences{"FuzzThemes"};
    AppearanceFactory factory{log};
    AppearanceManager manager{factory};
    AppearanceController controller{factory, manager, preferences};
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::setUpFuzzEnvironment();
    Platform::init("Calvane by Quillmark", "Calvane");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (fuzzing::fuzzHome().empty()) LLVMFuzzerInitialize(nullptr, nullptr);
    const auto bench = std::make_unique<ThemeBench>();

    const std::string path = fuzzing::writeScratchFile("theme.yaml", data, size);
    std::unique_ptr<Appearance> theme = bench->factory.loadYamlRepresentation(path);
    if (!theme) return 0;
    FUZZ_CHECK(theme->numColours() == AppearanceController::kNumColourItems, "one colour per role");
    FUZZ_CHECK(theme->getDecorationType() < AppearanceController::kDecorationNames.size(),
               "a known decoration");
    FUZZ_CHECK(theme->getFilePath() == path, "a theme knows its file");
    const std::string name = theme->getName();

    // Selecting remembers the choice in the preferences, a synced file write: done only for names that
    // could upset the preferences document, so the common input stays fast.
    const bool plainName = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
    });
    bench->manager.addAppearance(std::move(theme), true);
    if (plainName && !name.empty()) return 0;
    bench->controller.selectAppearance(bench->manager.getCurrentIndex());
    const Appearance* selected = bench->controller.getCurrentAppearance();
    FUZZ_CHECK(selected != nullptr && selected->getName() == name, "the theme read is selected");
    for (std::size_t id = 0; id < AppearanceController::kNumColourItems; ++id)
        (void)bench->controller.getColourById(static_cast<AppearanceController::ColourItemId>(id));
    if (fuzzing::isUtf8(name))
        FUZZ_CHECK(bench->preferences.loadAppearanceName() == name, "the theme's name is remembered exactly");
    FUZZ_CHECK(bench->preferences.loadAppearanceFileName() == path, "the theme's file is remembered exactly");
    return 0;
}
