// The images in resources/Docs+PNGs that resources/tools/ImageGenerator.cpp draws are its output as
// committed: the generator, built with the layout table it reads (the reference size the images' pixels
// per unit follow), redraws them into a temporary folder and every pixel agrees. (The manual's pictures of
// the panel are the editor's own render; ManualPictures in editor_tests holds them to it.)

#include "TestEnvironment.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kResources = fs::path(CALVANE_CONTENT_RESOURCES_DIR);

int runGenerator(const fs::path& resources) {
    const std::string program = CALVANE_IMAGE_GENERATOR;
    const std::string folder = resources.string();
    const char* arguments[] = {program.c_str(), folder.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Pixels that differ by more than 2 on some channel; -1 when the images cannot be read or differ in size.
int differingPixels(const fs::path& expectedFile, const fs::path& actualFile) {
    cairo_surface_t* expected = cairo_image_surface_create_from_png(expectedFile.c_str());
    cairo_surface_t* actual = cairo_image_surface_create_from_png(actualFile.c_str());
    int differing = -1;
    if (cairo_surface_status(expected) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_status(actual) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_width(expected) == cairo_image_surface_get_width(actual) &&
        cairo_image_surface_get_height(expected) == cairo_image_surface_get_height(actual) &&
        cairo_image_surface_get_format(expected) == cairo_image_surface_get_format(actual)) {
        differing = 0;
        const int width = cairo_image_surface_get_width(expected);
        const int height = cairo_image_surface_get_height(expected);
        for (int y = 0; y < height; ++y) {
            const unsigned char* e =
                cairo_image_surface_get_data(expected) + y * cairo_image_surface_get_stride(expected);
            const unsigned char* a =
                cairo_image_surface_get_data(actual) + y * cairo_image_surface_get_stride(actual);
            for (int x = 0; x < width; ++x) {
                bool same = true;
                for (int c = 0; c < 4; ++c)
                    same = same && std::abs(e[4 * x + c] - a[4 * x + c]) <= 2;
                differing += same ? 0 : 1;
            }
        }
    }
    cairo_surface_destroy(expected);
    cairo_surface_destroy(actual);
    return differing;
}

TEST(GeneratedImages, AreWhatTheGeneratorDrawsFromTheLayoutTable) {
    // The generator reads the panel font and writes into Docs+PNGs.
    const fs::path resources = testsupport::makeTemporaryFolder("generated-images");
    fs::copy(kResources / "Fonts", resources / "Fonts", fs::copy_options::recursive);
    ASSERT_EQ(runGenerator(resources), 0);

    std::vector<fs::path> drawn;
    for (const auto& entry : fs::directory_iterator(resources / "Docs+PNGs"))
        if (entry.path().extension() == ".png") drawn.push_back(entry.path());
    std::sort(drawn.begin(), drawn.end());
    EXPECT_GE(drawn.size(), 10u);
    for (const fs::path& file : drawn) {
        SCOPED_TRACE(file.filename().string());
        const fs::path committed = kResources / "Docs+PNGs" / file.filename();
        ASSERT_TRUE(fs::exists(committed)) << "drawn by the generator but not committed";
        EXPECT_EQ(differingPixels(committed, file), 0)
            << "redraw the images with resources/tools/generate-images.sh";
    }
}

} // namespace
