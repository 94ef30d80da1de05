// Replays a fuzz target's seed corpus (and the inputs of past findings kept in it) through its harness
// in an ordinary test binary, so every build, the sanitizer build included, runs them. A broken property
// aborts the binary with the harness's message and the input's file name.

#include "FuzzCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

TEST(CALVANE_FUZZ_REPLAY_SUITE, EverySeedRunsClean) {
    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(nullptr, nullptr);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(CALVANE_FUZZ_CORPUS))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no seeds in " << CALVANE_FUZZ_CORPUS;
    for (const std::filesystem::path& file : files) {
        std::ifstream stream(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(stream)),
                                      std::istreambuf_iterator<char>());
        fuzzing::setCurrentInputName(file.c_str());
        // An exactly sized copy, as libFuzzer hands it over, so a read past the end is caught.
        const auto copy = std::make_unique<std::uint8_t[]>(bytes.size() + (bytes.empty() ? 1 : 0));
        std::copy(bytes.begin(), bytes.end(), copy.get());
        EXPECT_EQ(LLVMFuzzerTestOneInput(copy.get(), bytes.size()), 0) << file;
    }
    fuzzing::setCurrentInputName(nullptr);
}

} // namespace
