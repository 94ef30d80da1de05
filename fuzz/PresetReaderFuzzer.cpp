// The preset reader on any bytes, both ways it meets them: as a host chunk text and as a preset file.
// Properties: nothing crashes or leaks; both ways give the same program or both fail; every value read
// is finite and inside 0..1; a program read once is written and read back to the same name and document.
// Names that are not UTF-8 are the exception: YAML cannot hold their bytes, the writer escapes them and
// the reader decodes the escapes as characters, so such a name settles after one more round.

#include "FuzzCheck.h"
#include "FuzzEnvironment.h"
#include "FuzzText.h"

#include "Logger.h"
#include "MeteringData.h"
#include "Parameters.h"
#include "Program.h"
#include "ProgramFactory.h"
#include "VstSynth.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

Parameters* parameters = nullptr;

void checkValues(const Program& program) {
    FUZZ_CHECK(program.getNumParameters() == parameters->getCount(), "a program holds every parameter");
    for (std::size_t i = 0; i < program.getNumParameters(); ++i) {
        const float value = program.getParameterValue(i);
        FUZZ_CHECK(std::isfinite(value) && value >= 0.0f && value <= 1.0f, "stored values are normalised");
    }
}

void checkSameProgram(const Program& a, const Program& b) {
    FUZZ_CHECK(a.getName() == b.getName(), "chunk and file give the same name");
    for (std::size_t i = 0; i < a.getNumParameters(); ++i)
        FUZZ_CHECK(a.getParameterValue(i) == b.getParameterValue(i), "chunk and file give the same values");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::setUpFuzzEnvironment();
    static MeteringData meter;
    static auto engine = std::make_unique<VstSynth>(meter);
    static Parameters definitions;
    engine->defineParameters(definitions);
    parameters = &definitions;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (parameters == nullptr) LLVMFuzzerInitialize(nullptr, nullptr);
    // A fresh log per input: the log only ever grows.
    Platform::Logger log;
    ProgramFactory factory(*parameters, "Calvane", "1.0.0", log);
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::unique_ptr<Program> fromChunk = factory.loadYamlChunk(text);
    const std::string path = fuzzing::writeScratchFile("preset.yaml", data, size);
    const std::unique_ptr<Program> fromFile = factory.loadYamlPreset(path);
    FUZZ_CHECK((fromChunk == nullptr) == (fromFile == nullptr), "chunk and file agree on success");
    if (fromChunk == nullptr) return 0;
    checkValues(*fromChunk);
    checkSameProgram(*fromChunk, *fromFile);
    FUZZ_CHECK(fromChunk->isFactoryPreset(), "a chunk program is read-only");
    FUZZ_CHECK(fromFile->getFilePath() == path, "a file program knows its file");

    // Written once, the document is a fixed point of read and write.
    std::string written = factory.getYamlForProgram(fromChunk.get(), true);
    std::unique_ptr<Program> reread = factory.loadYamlChunk(written);
    FUZZ_CHECK(reread != nullptr, "a written document reads back");
    checkValues(*reread);
    if (!fuzzing::isUtf8(fromChunk->getName())) {
        written = factory.getYamlForProgram(reread.get(), true);
        reread = factory.loadYamlChunk(written);
        FUZZ_CHECK(reread != nullptr, "a written document reads back");
    } else {
        FUZZ_CHECK(reread->getName() == fromChunk->getName(), "a written name reads back");
    }
    FUZZ_CHECK(factory.getYamlForProgram(reread.get(), true) == written, "written documents are stable");
    return 0;
}
