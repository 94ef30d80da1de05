// The built module, loaded with dlopen and driven through the VST 2.4 interface exactly as a host does.

#include "EchoParameters.h"
#include "EchoProbe.h"
#include "NonRegularFiles.h"
#include "VstTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace {

using vsthost::Instance;
using vsthost::Module;

std::shared_ptr<Module> module() {
    static std::shared_ptr<Module> loaded = [] {
        std::string error;
        auto m = Module::load(CALVANE_MODULE_PATH, error);
        if (!m) ADD_FAILURE() << "cannot load " << CALVANE_MODULE_PATH << ": " << error;
        return m;
    }();
    return loaded;
}

// Renders `seconds` of silence with one impulse at `impulseAt` samples; returns the left output.
std::vector<float> renderImpulse(Instance& host, int sampleRate, double seconds, std::size_t impulseAt,
                                 int block = 256) {
    const std::size_t frames = static_cast<std::size_t>(seconds * sampleRate);
    std::vector<float> inL(frames, 0.0f), inR(frames, 0.0f), outL(frames, 0.0f), outR(frames, 0.0f);
    inL[impulseAt] = inR[impulseAt] = 1.0f;
    for (std::size_t start = 0; start < frames; start += static_cast<std::size_t>(block)) {
        const int n = static_cast<int>(std::min<std::size_t>(block, frames - start));
        host.process(&inL[start], &inR[start], &outL[start], &outR[start], n);
    }
    return outL;
}

void applyEchoSetting(Instance& host) {
    for (const auto& [index, value] : echoprobe::kLineOneQuarterBeat)
        host.setParameter(index, value);
}

class Vst2Module : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module());
        host = std::make_unique<Instance>(module());
        ASSERT_TRUE(host->valid());
    }
    std::unique_ptr<Instance> host;
};

TEST_F(Vst2Module, StartUpAsksTheHostOnlyForItsVersion) {
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_EQ(host->calls[0].opcode, audioMasterVersion);
    AEffect* e = host->effect();
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->numParams, 39);
    EXPECT_EQ(e->numPrograms, 1);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->uniqueID, vstFourCC('C', 'v', 'q', 't'));
    EXPECT_EQ(e->flags & (effFlagsProgramChunks | effFlagsCanReplacing),
              effFlagsProgramChunks | effFlagsCanReplacing);
    EXPECT_EQ(e->flags & (effFlagsIsSynth | effFlagsCanDoubleReplacing), 0);
    EXPECT_EQ(e->initialDelay, 0);
}

// The editor's own opcodes are covered by tests/editor; here only whether the module reports one: a
// module built without the GUI has none.
TEST_F(Vst2Module, TheEffectReportsAnEditorExactlyWhenBuiltWithTheGui) {
    ERect* rect = nullptr;
    if (CALVANE_WITH_GUI) {
        EXPECT_NE(host->effect()->flags & effFlagsHasEditor, 0);
        ASSERT_EQ(host->dispatch(effEditGetRect, 0, 0, &rect), 1);
        ASSERT_NE(rect, nullptr);
        EXPECT_GT(rect->right - rect->left, 0);
        EXPECT_GT(rect->bottom - rect->top, 0);
    } else {
        EXPECT_EQ(host->effect()->flags & effFlagsHasEditor, 0);
        EXPECT_EQ(host->dispatch(effEditGetRect, 0, 0, &rect), 0);
        EXPECT_EQ(host->dispatch(effEditOpen, 0, 0, nullptr), 0);
    }
}

TEST(Vst2ModuleEntry, AHostWithoutVersionGetsNothing) {
    ASSERT_TRUE(module());
    std::shared_ptr<Module> m = module();
    // A host answering 0 to the version query: the entry must return null and build nothing.
    struct Silent {
        static VstIntPtr callback(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) { return 0; }
    };
    EXPECT_EQ(m->entry()(&Silent::callback), nullptr);
    EXPECT_EQ(m->entry()(nullptr), nullptr);
    ASSERT_NE(m->legacyEntry(), nullptr);
    Instance legacy(m, true);
    EXPECT_TRUE(legacy.valid());
}

// A FIFO at the preferences path (a hostile or broken set-up) once held up the host's scan for good: the
// instance read it as its preferences before looking at what it was.
TEST(Vst2ModuleEntry, AFifoAtThePreferencesPathDoesNotHoldUpCreation) {
    ASSERT_TRUE(module());
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    const std::filesystem::path preferences =
        std::filesystem::path(config) / "Quillmark" / "com.Quillmark.Calvane.yaml";
    testsupport::makeFifo(preferences);
    bool valid = false;
    EXPECT_TRUE(testsupport::finishesWithoutWaitingOn(preferences, [&] {
        Instance instance(module());
        valid = instance.valid();
    }));
    EXPECT_TRUE(valid);
    std::filesystem::remove(preferences);
}

TEST_F(Vst2Module, NamesAndCapabilities) {
    EXPECT_EQ(host->text(effGetEffectName), "Calvane by Quillmark");
    EXPECT_EQ(host->text(effGetProductString), "Calvane by Quillmark");
    EXPECT_EQ(host->text(effGetVendorString), "quillmark.com");
    EXPECT_EQ(host->dispatch(effGetVendorVersion), 1);
    EXPECT_EQ(host->dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(host->dispatch(effGetNumMidiInputChannels), 1);
    EXPECT_EQ(host->dispatch(effGetNumMidiOutputChannels), 0);
    EXPECT_EQ(host->dispatch(effGetTailSize), 0);
    EXPECT_EQ(host->dispatch(effGetPlugCategory), kPlugCategEffect); // 1: an effect, not an instrument
    EXPECT_EQ(host->dispatch(effCopyProgram, 0), 0);
    EXPECT_EQ(host->dispatch(effStartProcess), 0);
    EXPECT_EQ(host->dispatch(effStopProcess), 0);

    struct CanDo {
        const char* text;
        VstIntPtr answer;
    };
    for (const CanDo& c :
         {CanDo{"receiveVstEvents", 1}, CanDo{"receiveVstMidiEvent", 1}, CanDo{"receiveVstTimeInfo", 1},
          CanDo{"sendVstMidiEvent", -1}, CanDo{"sendVstEvents", -1}, CanDo{"offline", -1}, CanDo{"", -1}}) {
        std::string text = c.text;
        EXPECT_EQ(host->dispatch(effCanDo, 0, 0, text.data()), c.answer) << c.text;
    }
}

TEST_F(Vst2Module, OutputPins) {
    struct PinCase {
        VstInt32 index;
        VstIntPtr result;
        VstInt32 flags;
    };
    for (const PinCase& c : {PinCase{0, 1, 3}, PinCase{1, 1, 3}, PinCase{2, 1, 1}, PinCase{4, 1, 1},
                             PinCase{5, 1, 1}, PinCase{6, 0, -1}}) {
        VstPinProperties pin;
        std::memset(&pin, 0x55, sizeof pin);
        EXPECT_EQ(host->dispatch(effGetOutputProperties, c.index, 0, &pin), c.result) << c.index;
        if (c.result == 1) {
            EXPECT_EQ(pin.flags, c.flags) << c.index;
            EXPECT_STREQ(pin.label, "Cvq");
        } else {
            EXPECT_EQ(pin.flags, 0x55555555) << "nothing written for pin " << c.index;
        }
    }
    VstPinProperties input{};
    EXPECT_EQ(host->dispatch(effGetInputProperties, 0, 0, &input), 0);
}

TEST_F(Vst2Module, ParameterNamesLabelsAndTexts) {
    // The loaded module's names and units are the table's (whose facts its own test checks).
    for (int i = 0; i < EchoParameters::kCount; ++i) {
        const EchoParameters::Row& row = EchoParameters::row(i);
        EXPECT_EQ(host->parameterName(i), row.name) << i;
        EXPECT_EQ(host->parameterLabel(i), row.label != nullptr ? row.label : "") << i;
    }
    struct TextCase {
        int index;
        float value;
        const char* text;
    };
    host->setParameter(3, 1.0f);  // sync 1 on
    host->setParameter(37, 0.0f); // 32nds
    for (const TextCase& c :
         {TextCase{0, 0.786f, "0.79"}, TextCase{2, 10.0f / 96.0f, "4/32"}, TextCase{5, 0.5f, "26.5"},
          TextCase{9, 1.0f, "20000.0"}, TextCase{10, 0.1f, "35.4"}, TextCase{11, 0.5f, "0.0"},
          TextCase{11, 1.0f, " 12.0"}, TextCase{14, 0.0f, "1.00"}, TextCase{35, 0.52f, "bend up"}}) {
        host->setParameter(c.index, c.value);
        EXPECT_EQ(host->parameterDisplay(c.index), c.text) << c.index << " = " << c.value;
        EXPECT_LT(host->parameterDisplay(c.index).size(), 8u);
    }
}

TEST_F(Vst2Module, OutOfRangeIndexesAndHostileValuesAreHarmless) {
    for (VstInt32 index : {-1, 39, 40, 1 << 30}) {
        EXPECT_EQ(host->getParameter(index), 0.0f);
        host->setParameter(index, 0.5f);
        EXPECT_EQ(host->parameterName(index), "");
        EXPECT_EQ(host->parameterDisplay(index), "");
        EXPECT_EQ(host->parameterLabel(index), "");
        EXPECT_EQ(host->dispatch(effCanBeAutomated, index), 0);
    }
    host->start(44100.0f, 256);
    for (int i = 0; i < 39; ++i)
        host->setParameter(i, std::nanf(""));
    for (int i = 0; i < 39; ++i)
        EXPECT_TRUE(std::isfinite(host->getParameter(i))) << i;
    host->setParameter(8, 7.0f);
    EXPECT_EQ(host->getParameter(8), 1.0f);
    host->setParameter(8, -5.0f);
    EXPECT_EQ(host->getParameter(8), 0.0f);
    host->setParameter(0, INFINITY);
    const std::vector<float> out = renderImpulse(*host, 44100, 1.0, 100);
    for (float v : out)
        ASSERT_TRUE(std::isfinite(v));
}

TEST_F(Vst2Module, ChunkRoundTripRestoresValuesAsProjectPreset) {
    host->start(44100.0f, 256);
    host->setParameter(8, 0.25f);
    host->setParameter(31, 0.125f);
    const std::string chunk = host->getChunk();
    ASSERT_EQ(chunk.rfind("---", 0), 0u);
    EXPECT_NE(chunk.find("Params:"), std::string::npos);
    const std::string name = host->text(effGetProgramName);

    host->setParameter(8, 0.9f);
    host->setParameter(31, 0.9f);
    // Hosts send a program number before the chunk on reload; it must change nothing.
    host->dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(host->setChunk(chunk), 1);
    EXPECT_FLOAT_EQ(host->getParameter(8), 0.25f);
    EXPECT_FLOAT_EQ(host->getParameter(31), 0.125f);
    EXPECT_EQ(host->text(effGetProgramName), name);
    EXPECT_EQ(host->text(effGetProgramNameIndexed, 7, 3), name);
    EXPECT_EQ(host->getChunk(), chunk);
    // Program and bank chunks are the same document, both ways.
    EXPECT_EQ(host->getChunk(true), chunk);
    host->setParameter(8, 0.9f);
    EXPECT_EQ(host->setChunk(chunk, true), 1);
    EXPECT_FLOAT_EQ(host->getParameter(8), 0.25f);
}

TEST_F(Vst2Module, ChunksThatAreNotPresetsChangeNothing) {
    host->setParameter(8, 0.33f);
    const std::string before = host->getChunk();
    for (const std::string& bad : {std::string("abc"), std::string("---\nnot: a preset\n"), std::string("--"),
                                   std::string(3, '\0'), std::string("---\nPreset: [\n")}) {
        EXPECT_EQ(host->setChunk(bad), 0) << bad;
        EXPECT_EQ(host->getChunk(), before);
    }
    char data[] = "---";
    EXPECT_EQ(host->dispatch(effSetChunk, 0, -4, data), 0);
    EXPECT_EQ(host->dispatch(effSetChunk, 0, 0, data), 0);
    EXPECT_EQ(host->dispatch(effSetChunk, 0, VstIntPtr{1} << 33, data), 0);
    EXPECT_FLOAT_EQ(host->getParameter(8), 0.33f);
}

TEST_F(Vst2Module, ProgramNamesAreCutTo23Characters) {
    std::string chunk = host->getChunk();
    const std::string longName = "A Name Of Forty Characters For Testing!!";
    ASSERT_EQ(longName.size(), 40u);
    const std::size_t at = chunk.find("  name: ");
    ASSERT_NE(at, std::string::npos);
    chunk.replace(at, chunk.find('\n', at) - at, "  name: " + longName);
    ASSERT_EQ(host->setChunk(chunk), 1);
    EXPECT_EQ(host->text(effGetProgramName), longName.substr(0, 23));
    EXPECT_EQ(host->text(effGetProgramNameIndexed, 0, 0), longName.substr(0, 23));
    // The host's program calls leave everything as it is.
    char other[] = "Other";
    host->dispatch(effSetProgramName, 0, 0, other);
    EXPECT_EQ(host->text(effGetProgramName), longName.substr(0, 23));
}

// The first category's programs in menu order, read from the factory preset files.
std::vector<std::string> firstCategoryProgramNames() {
    namespace fs = std::filesystem;
    const fs::path presets =
        fs::path(CALVANE_MODULE_PATH).parent_path().parent_path() / "Resources" / "Presets";
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(presets))
        if (entry.is_directory()) folders.push_back(entry.path().filename().string());
    if (folders.empty()) return {};
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    std::vector<std::string> names;
    for (const auto& file : fs::directory_iterator(presets / folders.front())) {
        std::ifstream in(file.path());
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("  name: ", 0) == 0) names.push_back(line.substr(8));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

TEST_F(Vst2Module, MidiProgramChangeSelectsWithinTheCurrentCategory) {
    const std::vector<std::string> names = firstCategoryProgramNames();
    ASSERT_GE(names.size(), 2u);
    host->start(44100.0f, 256);
    EXPECT_EQ(host->text(effGetProgramName), names[0].substr(0, 23));
    std::vector<float> in(256, 0.0f), out(256, 0.0f), out2(256, 0.0f);

    host->sendMidi({{10, 0xC0, 1, 0}});
    host->process(in.data(), in.data(), out.data(), out2.data(), 256);
    EXPECT_EQ(host->text(effGetProgramName), names[1].substr(0, 23));
    const float saved = host->getParameter(8);
    EXPECT_TRUE(host->callsWith(audioMasterUpdateDisplay).empty());

    // Beyond the category's last program: the program stays, its unsaved edits go.
    host->setParameter(8, saved > 0.5f ? 0.1f : 0.9f);
    host->sendMidi({{0, 0xC3, 127, 0}});
    host->process(in.data(), in.data(), out.data(), out2.data(), 256);
    EXPECT_EQ(host->text(effGetProgramName), names[1].substr(0, 23));
    EXPECT_FLOAT_EQ(host->getParameter(8), saved);
}

TEST_F(Vst2Module, ResumeAsksForMidiAndBlocksAskForTime) {
    host->start(44100.0f, 64);
    EXPECT_EQ(host->callsWith(audioMasterWantMidi).size(), 1u);
    std::vector<float> in(64, 0.0f), outL(64), outR(64);
    host->provideTime = true;
    host->timeInfo = VstTimeInfo{}; // transport stopped
    host->process(in.data(), in.data(), outL.data(), outR.data(), 64);
    EXPECT_EQ(host->timeFilters, (std::vector<VstInt32>{3}));
    vsthost::setPlaying(host->timeInfo, 90.0, 4.0, 44100.0);
    host->process(in.data(), in.data(), outL.data(), outR.data(), 64);
    EXPECT_EQ(host->timeFilters, (std::vector<VstInt32>{3, 3, 0x600}));
    host->provideTime = false;
    host->process(in.data(), in.data(), outL.data(), outR.data(), 64);
    EXPECT_EQ(host->timeFilters.size(), 4u);
}

struct TempoCase {
    const char* name;
    int sampleRate;
    VstInt32 transport; // the transport bits of the host's time flags
    double hostTempo;
    double expectedDelaySeconds;
};

class Vst2ModuleTempo : public testing::TestWithParam<TempoCase> {};

TEST_P(Vst2ModuleTempo, EchoFollowsTheTransportTempo) {
    const TempoCase& c = GetParam();
    Instance host(module());
    host.start(static_cast<float>(c.sampleRate), 256);
    applyEchoSetting(host);
    // Valid tempo and position either way: only the transport bits decide whether they are taken.
    vsthost::setPlaying(host.timeInfo, c.hostTempo, 0.0, c.sampleRate);
    host.timeInfo.flags =
        (host.timeInfo.flags & ~(kVstTransportChanged | kVstTransportPlaying)) | c.transport;
    const std::size_t impulse = static_cast<std::size_t>(c.sampleRate) * 4; // after the delay glide settled
    const std::vector<float> out = renderImpulse(host, c.sampleRate, 5.5, impulse);
    const double expected = c.expectedDelaySeconds * c.sampleRate;
    const std::size_t echo = echoprobe::loudest(out, impulse + static_cast<std::size_t>(expected / 2),
                                                impulse + static_cast<std::size_t>(expected * 1.5));
    // Within a tenth of a millisecond: the delay glide is still creeping at the highest rates.
    EXPECT_NEAR(static_cast<double>(echo - impulse), expected, std::max(3.0, 1e-4 * c.sampleRate)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Transport, Vst2ModuleTempo,
    testing::Values(TempoCase{"Playing120", 44100, kVstTransportPlaying, 120.0, 0.25},
                    TempoCase{"Playing90", 44100, kVstTransportPlaying, 90.0, 1.0 / 3.0},
                    TempoCase{"Stopped90KeepsDefault120", 44100, 0, 90.0, 0.25},
                    TempoCase{"ChangedWhileStopped90", 44100, kVstTransportChanged, 90.0, 1.0 / 3.0},
                    TempoCase{"Playing120At48k", 48000, kVstTransportPlaying, 120.0, 0.25},
                    TempoCase{"Playing140At96k", 96000, kVstTransportPlaying, 140.0, 0.5 * 60.0 / 140.0}),
    [](const testing::TestParamInfo<TempoCase>& info) { return info.param.name; });

TEST(Vst2ModuleInstances, TwoInstancesAreIndependent) {
    Instance first(module());
    Instance second(module());
    ASSERT_TRUE(first.valid() && second.valid());
    first.start(44100.0f, 256);
    second.start(48000.0f, 256);
    first.setParameter(8, 0.1f);
    second.setParameter(8, 0.7f);
    EXPECT_FLOAT_EQ(first.getParameter(8), 0.1f);
    EXPECT_FLOAT_EQ(second.getParameter(8), 0.7f);
    first.close();
    applyEchoSetting(second);
    vsthost::setPlaying(second.timeInfo, 120.0, 0.0, 48000.0);
    const std::size_t impulse = 4 * 48000; // once the delay glide has settled
    const std::vector<float> out = renderImpulse(second, 48000, 5.0, impulse);
    EXPECT_NEAR(static_cast<double>(echoprobe::loudest(out, impulse + 6000, impulse + 18000) - impulse),
                12000.0, 3.0);
}

TEST(Vst2ModuleInstances, SampleRateChangeWhileSuspended) {
    Instance host(module());
    host.start(44100.0f, 256);
    applyEchoSetting(host);
    host.dispatch(effMainsChanged, 0, 0);
    host.dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
    host.dispatch(effMainsChanged, 0, 1);
    vsthost::setPlaying(host.timeInfo, 120.0, 0.0, 96000.0);
    const std::size_t impulse = 4 * 96000;
    const std::vector<float> out = renderImpulse(host, 96000, 5.0, impulse);
    EXPECT_NEAR(static_cast<double>(echoprobe::loudest(out, impulse + 12000, impulse + 36000) - impulse),
                24000.0, 9.6);
}

} // namespace
