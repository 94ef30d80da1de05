// The plug-in core in process: routing by source walked as a table with recording fakes for engine,
// editor and host adapter; chunks, randomise, formatted strings and size requests; instance start-up.

#include "PluginCore.h"
#include "DspEngine.h"
#include "EchoParameters.h"
#include "EditorCore.h"
#include "LogLine.h"
#include "Parameters.h"
#include "Platform.h"
#include "PluginFactory.h"
#include "Program.h"
#include "Vesper_TapPlugin.h"
#include "Vesper_TapPluginFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Recorder {
    std::vector<std::pair<int, float>> engineValues;
    std::vector<std::pair<int, float>> editorRefreshes;
    std::vector<std::pair<unsigned long, unsigned long>> editorProgramChanges;
    std::vector<std::pair<int, float>> hostAutomations;
    std::vector<std::string> hostCalls;
    void clear() { *this = Recorder{}; }
};

class FakeEngine : public DspEngine {
public:
    explicit FakeEngine(Recorder& record) : record(record) {}
    void defineParameters(Parameters& set) override {
        for (int i = 0; i < 39; ++i) {
            std::string name = "p";
            name += std::to_string(i);
            if (i == 5)
                set.define(i, "rate 1", 0.5f, "Hz");
            else if (i == 7)
                set.define(i, "dyn", 0.25f, true);
            else
                set.define(i, name.c_str(), 0.5f, false);
        }
    }
    void initProcess() override {}
    void resume() override {}
    void suspend() override {}
    void handleNewProgram() override {}
    void setParameter(int index, float value) override {
        record.engineValues.push_back({index, value});
        if (index >= 0 && index < 39) values[index] = value;
    }
    void getParameterLabel(int, char* text, unsigned long maxLen) override {
        std::strncpy(text, "dB", maxLen);
        text[maxLen - 1] = 0;
    }
    void getParameterDisplay(int index, char* text, unsigned long maxLen) override {
        std::snprintf(text, maxLen, "%1.2f", static_cast<double>(values[index]));
    }
    void DoProcess(float**, float**, int frames) override {
        for (int i = 0; i < frames; ++i)
            EventsTick(i);
    }
    void onStartRenderingNextBlock() override {}
    void EventsTickSynth(char status, char data1, char) override {
        if ((status & 0xF0) == 0xC0 && coreLink != nullptr)
            coreLink->setProgram(static_cast<unsigned char>(data1));
    }
    void setNote(int, int, bool) override {}
    float DmVal(long index) override { return values[index]; }
    void handleSampleRateChanged() override {
        if (coreLink != nullptr) coreLink->reloadCurrentProgram();
    }
    float values[39] = {};

private:
    Recorder& record;
};

class FakeEditor : public EditorCore {
public:
    explicit FakeEditor(Recorder& record) : record(record) {}
    bool open(void*) override { return true; }
    void close() override {}
    void idle() override {}
    void refreshParameter(int index, float value) override {
        record.editorRefreshes.push_back({index, value});
    }
    void programChanged(unsigned long category, unsigned long program) override {
        record.editorProgramChanges.push_back({category, program});
    }
    void setDisplayParameterInt(int, int) override {}
    void displayStaticMessage(const char*, const char*) override {}
    int getWidth() override { return 752; }
    int getHeight() override { return 464; }

private:
    Recorder& record;
};

class FakeHost : public HostPluginInterface {
public:
    explicit FakeHost(Recorder& record) : record(record) {}
    void automate(int index, float value) override { record.hostAutomations.push_back({index, value}); }
    void beginGesture(int index) override { note("begin " + std::to_string(index)); }
    void endGesture(int index) override { note("end " + std::to_string(index)); }
    void refreshDisplay() override { note("refreshDisplay"); }
    void valuesReloaded() override { note("valuesReloaded"); }
    void valuesChangedInBlock() override { note("valuesChangedInBlock"); }
    bool canResizeEditor() override {
        note("canResize");
        return canSize;
    }
    bool resizeEditor(int w, int h) override {
        note("size " + std::to_string(w) + "x" + std::to_string(h));
        return true;
    }
    void connectEditor(EditorCore&) override { note("connectEditor"); }
    void detachEditor() override { note("detachEditor"); }
    bool canSize = true;

private:
    void note(const std::string& text) { record.hostCalls.push_back(text); }
    Recorder& record;
};

const PluginProperties kTestProperties = {
    1, 39, 2, 2, 1, "Calvane by Quillmark", "Calvane", "1.0.0", "Cvq", false, 0, 0, 0, 0};

class TestCore : public PluginCore {
public:
    TestCore(Parameters& parameters, FakeEngine& engine, FakeEditor* editor)
        : PluginCore(kTestProperties, parameters, engine, nullptr), editor(editor) {}
    EditorCore* getEditor() override { return editor; }
    void randomiseParameters(int, int) override {}
    FakeEditor* editor;
};

class PluginCoreRouting : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Platform::init("Calvane by Quillmark", "Calvane");
        Platform::setResourceDirectory(CALVANE_RESOURCES_DIR);
    }
    void SetUp() override {
        engine.defineParameters(parameters);
        core = std::make_unique<TestCore>(parameters, engine, &editor);
        core->setEditorCore(core->getEditor());
        core->connectVst2Plugin(&host);
        record.clear();
    }
    void TearDown() override { core.reset(); }
    Program& current() { return *core->getPresetManager().getCurrentProgram(); }

    Recorder record;
    Parameters parameters;
    FakeEngine engine{record};
    FakeEditor editor{record};
    FakeHost host{record};
    std::unique_ptr<TestCore> core;
};

TEST_F(PluginCoreRouting, ConnectingSendsTheFirstProgramToEngineAndEditorButNotTheHost) {
    Recorder fresh;
    FakeEngine engine2(fresh);
    Parameters set;
    engine2.defineParameters(set);
    FakeEditor editor2(fresh);
    FakeHost host2(fresh);
    TestCore other(set, engine2, &editor2);
    other.setEditorCore(&editor2);
    other.connectVst2Plugin(&host2);
    EXPECT_EQ(fresh.engineValues.size(), 39u);
    EXPECT_EQ(fresh.editorRefreshes.size(), 39u);
    ASSERT_EQ(fresh.editorProgramChanges.size(), 1u);
    EXPECT_EQ(fresh.editorProgramChanges[0], (std::pair<unsigned long, unsigned long>{0, 0}));
    EXPECT_EQ(fresh.hostCalls, (std::vector<std::string>{"connectEditor"}));
    EXPECT_TRUE(fresh.hostAutomations.empty());
}

TEST_F(PluginCoreRouting, EditorEditTellsTheHostOnceAndDoesNotRefreshTheEditor) {
    core->paramValueChanged(8, 0.375f);
    EXPECT_EQ(record.hostAutomations, (std::vector<std::pair<int, float>>{{8, 0.375f}}));
    EXPECT_EQ(record.engineValues, (std::vector<std::pair<int, float>>{{8, 0.375f}}));
    EXPECT_TRUE(record.editorRefreshes.empty());
    EXPECT_FLOAT_EQ(current().getParameterValue(8), 0.375f);
    EXPECT_TRUE(current().isDirty());
    core->paramValueChanged(39, 0.5f);
    EXPECT_EQ(record.hostAutomations.size(), 1u);
}

TEST_F(PluginCoreRouting, HostAutomationRefreshesTheEditorOnceAndIsNotEchoedToTheHost) {
    core->setParameterFromHost(13, 0.625f);
    EXPECT_EQ(record.editorRefreshes, (std::vector<std::pair<int, float>>{{13, 0.625f}}));
    EXPECT_EQ(record.engineValues, (std::vector<std::pair<int, float>>{{13, 0.625f}}));
    EXPECT_TRUE(record.hostAutomations.empty());
    EXPECT_FLOAT_EQ(current().getParameterValue(13), 0.625f);
}

TEST_F(PluginCoreRouting, HostValuesOutsideTheContractNeverReachProgramOrEngine) {
    const float before = current().getParameterValue(8);
    core->setParameterFromHost(8, std::nanf(""));
    core->setParameterFromHost(8, INFINITY);
    EXPECT_FLOAT_EQ(current().getParameterValue(8), before);
    EXPECT_TRUE(record.engineValues.empty());
    core->setParameterFromHost(8, 4.0f);
    core->setParameterFromHost(9, -1.0f);
    EXPECT_EQ(record.engineValues, (std::vector<std::pair<int, float>>{{8, 1.0f}, {9, 0.0f}}));
}

// Every source, walked against the routing table: program storage, engine, editor refresh, editor told,
// and what the host hears.
struct SourceCase {
    PluginCore::ParamValueSource source;
    bool stored;
    bool refreshed;
    bool programChangedTold;
    bool hostToldEachValue;
    std::vector<std::string> hostCalls;
};

class PluginCoreSources : public PluginCoreRouting, public testing::WithParamInterface<SourceCase> {};

TEST_P(PluginCoreSources, SetActiveProgramRoutesByItsSource) {
    const SourceCase& c = GetParam();
    Program copy = current();
    copy.changeParameterValue(4, 0.0f);
    copy.changeParameterValue(4, 0.111f);
    const float stored = current().getParameterValue(4);
    core->setActiveProgram(&copy, c.source);
    EXPECT_EQ(record.engineValues.size(), 39u);
    EXPECT_EQ(record.editorRefreshes.size(), c.refreshed ? 39u : 0u);
    EXPECT_EQ(record.editorProgramChanges.size(), c.programChangedTold ? 1u : 0u);
    EXPECT_FLOAT_EQ(current().getParameterValue(4), c.stored ? 0.111f : stored);
    EXPECT_EQ(record.hostCalls, c.hostCalls);
    ASSERT_EQ(record.hostAutomations.size(), c.hostToldEachValue ? 39u : 0u);
    for (std::size_t i = 0; i < record.hostAutomations.size(); ++i) {
        EXPECT_EQ(record.hostAutomations[i].first, static_cast<int>(i));
        EXPECT_FLOAT_EQ(record.hostAutomations[i].second, copy.getParameterValue(i));
    }
}

using Calls = std::vector<std::string>;
INSTANTIATE_TEST_SUITE_P(
    Table, PluginCoreSources,
    testing::Values(
        SourceCase{PluginCore::HostAutomation, true, true, false, false, {}},
        SourceCase{PluginCore::ProgramSelect, false, true, true, false, {}},
        SourceCase{PluginCore::HostChunk, false, true, true, false, Calls{"valuesReloaded"}},
        SourceCase{PluginCore::EditorProgramChange, false, true, false, true, Calls{"refreshDisplay"}},
        SourceCase{PluginCore::EditorEdit, true, false, false, true, {}},
        SourceCase{PluginCore::MidiProgramChange, false, true, true, false, Calls{"valuesChangedInBlock"}},
        SourceCase{PluginCore::ReloadProgram, false, false, false, false, {}},
        SourceCase{PluginCore::CompareValueSet, false, true, false, true, Calls{"refreshDisplay"}},
        SourceCase{PluginCore::Randomise, true, false, false, true, {}},
        SourceCase{PluginCore::HostPresetSelect, false, true, true, true, Calls{"refreshDisplay"}}));

TEST(PluginCoreRoutingTable, HasARowForEverySource) {
    EXPECT_EQ(PluginCore::kSourceCount, PluginCore::HostPresetSelect + 1);
}

// The compare toggle: engine, panel and host all take the value set now selected (the host's saved
// parameters would otherwise contradict the state it saves).
TEST_F(PluginCoreRouting, CompareTellsEngineEditorAndHostTheSelectedValues) {
    core->paramValueChanged(8, 0.4f);
    record.clear();
    current().selectValueSet(Program::Original);
    core->paramValueSetChanged();
    const float saved = current().getParameterValue(8);
    EXPECT_NE(saved, 0.4f);
    EXPECT_EQ(record.engineValues.size(), 39u);
    EXPECT_EQ(record.editorRefreshes.size(), 39u);
    EXPECT_EQ(record.hostCalls, (std::vector<std::string>{"refreshDisplay"}));
    ASSERT_EQ(record.hostAutomations.size(), 39u);
    EXPECT_FLOAT_EQ(record.hostAutomations[8].second, saved);
}

// A preset the host picks from its own list: selected as by the toolbar, and the panel and the host hear
// of it; a choice beyond the lists changes nothing.
TEST_F(PluginCoreRouting, HostPresetSelectionSelectsAndTellsEveryone) {
    PresetManager& presets = core->getPresetManager();
    ASSERT_GE(presets.numCategories(), 2u);
    const auto programs = presets.getProgramsInCategory(presets.getCategories()[1].c_str());
    ASSERT_FALSE(programs.empty());
    EXPECT_TRUE(core->selectProgramFromHost(1, 0));
    EXPECT_EQ(presets.getCurrentProgram(), programs[0]);
    EXPECT_EQ(record.editorProgramChanges, (std::vector<std::pair<unsigned long, unsigned long>>{{1, 0}}));
    EXPECT_EQ(record.hostAutomations.size(), 39u);
    record.clear();
    EXPECT_FALSE(core->selectProgramFromHost(1, programs.size()));
    EXPECT_FALSE(core->selectProgramFromHost(presets.numCategories(), 0));
    EXPECT_EQ(presets.getCurrentProgram(), programs[0]);
    EXPECT_TRUE(record.engineValues.empty());
    EXPECT_TRUE(record.hostCalls.empty());
}

TEST_F(PluginCoreRouting, MidiProgramChangeInsideABlock) {
    PresetManager& presets = core->getPresetManager();
    const std::size_t category = presets.getCurrentCategoryIndex();
    const auto programs = presets.getProgramsInCategory(presets.getCategories()[category].c_str());
    ASSERT_GE(programs.size(), 2u);

    VstMidiEvent change{};
    change.type = kVstMidiType;
    change.deltaFrames = 10;
    change.midiData[0] = static_cast<char>(0xC0);
    change.midiData[1] = 1;
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&change);
    engine.processEvents(&events);
    float* none[2] = {nullptr, nullptr};
    engine.processReplacing(none, none, 64);

    EXPECT_EQ(presets.getCurrentProgram(), programs[1]);
    EXPECT_EQ(record.editorRefreshes.size(), 39u);
    EXPECT_EQ(record.editorProgramChanges,
              (std::vector<std::pair<unsigned long, unsigned long>>{{category, 1}}));
    // No display update for the host: only the notice that the block changed every value.
    EXPECT_EQ(record.hostCalls, (std::vector<std::string>{"valuesChangedInBlock"}));
    EXPECT_TRUE(record.hostAutomations.empty());
}

TEST_F(PluginCoreRouting, MidiProgramBeyondTheCategoryKeepsTheProgramAndDropsItsEdits) {
    Program* before = core->getPresetManager().getCurrentProgram();
    const float saved = before->getParameterValue(8);
    core->setParameterFromHost(8, saved > 0.5f ? 0.0f : 1.0f);
    core->midiProgramChange(500);
    EXPECT_EQ(core->getPresetManager().getCurrentProgram(), before);
    EXPECT_FLOAT_EQ(before->getParameterValue(8), saved);
    EXPECT_FALSE(before->isDirty());
}

TEST_F(PluginCoreRouting, EditorProgramChangeUpdatesTheHostDisplayAndTellsTheHostEveryValue) {
    core->programChanged();
    EXPECT_EQ(record.engineValues.size(), 39u);
    EXPECT_EQ(record.editorRefreshes.size(), 39u);
    EXPECT_TRUE(record.editorProgramChanges.empty());
    EXPECT_EQ(record.hostCalls, (std::vector<std::string>{"refreshDisplay"}));
    // A host that does not re-read its parameters on a display update still learns the new preset.
    const Program* current = core->getPresetManager().getCurrentProgram();
    ASSERT_EQ(record.hostAutomations.size(), 39u);
    for (std::size_t i = 0; i < record.hostAutomations.size(); ++i) {
        EXPECT_EQ(record.hostAutomations[i].first, static_cast<int>(i));
        EXPECT_FLOAT_EQ(record.hostAutomations[i].second, current->getParameterValue(i));
    }
}

TEST_F(PluginCoreRouting, SampleRateChangeReloadsTheEngineOnly) {
    engine.setSampleRate(96000.0f);
    EXPECT_EQ(record.engineValues.size(), 39u);
    EXPECT_TRUE(record.editorRefreshes.empty());
    EXPECT_TRUE(record.hostCalls.empty());
}

TEST_F(PluginCoreRouting, ChunkRoundTripLandsInProjectPresets) {
    core->setParameterFromHost(21, 0.3125f);
    void* data = nullptr;
    const std::int32_t size = core->getChunk(&data, false);
    ASSERT_GT(size, 0);
    std::string chunk(static_cast<const char*>(data), static_cast<std::size_t>(size));
    core->setParameterFromHost(21, 0.75f);
    record.clear();
    const std::size_t messagesBefore = core->getLogger().getMessages().size();
    EXPECT_EQ(core->setChunk(chunk.data(), size, false), 1);
    EXPECT_FLOAT_EQ(current().getParameterValue(21), 0.3125f);
    EXPECT_EQ(current().getCategory(), "«Project presets»");
    EXPECT_EQ(record.engineValues.size(), 39u);
    EXPECT_EQ(record.editorProgramChanges.size(), 1u);
    EXPECT_EQ(core->getLogger().getMessages().size(), messagesBefore);
}

TEST_F(PluginCoreRouting, ChunkMessages) {
    struct ChunkCase {
        std::string text;
        const char* message;
    };
    for (const ChunkCase& c :
         {ChunkCase{"abc", "Host chunk apparently does not contain a YAML header: a b c"},
          ChunkCase{"ab", "Host chunk apparently does not contain a YAML header: a b"},
          ChunkCase{"{\"json\": 1}", "Host chunk apparently does not contain a YAML header: { \" j"},
          ChunkCase{"---\nsomething: else\n", "Failed to convert host YAML chunk to program"}}) {
        const std::size_t before = core->getLogger().getMessages().size();
        std::string text = c.text;
        EXPECT_EQ(core->setChunk(text.data(), static_cast<std::int32_t>(text.size()), false), 0);
        const auto& messages = core->getLogger().getMessages();
        ASSERT_GT(messages.size(), before) << c.text;
        EXPECT_EQ(messages.back(), c.message) << c.text;
    }
    std::string big(PluginCore::kMaxChunkBytes + 1, ' ');
    big.replace(0, 3, "---");
    EXPECT_EQ(core->setChunk(big.data(), static_cast<std::int32_t>(big.size()), false), 0);
    EXPECT_EQ(core->setChunk(big.data(), -1, false), 0);
}

TEST_F(PluginCoreRouting, FormattedStringsAddTheUnitWhenItFits) {
    engine.values[5] = 0.5f;
    engine.values[0] = 0.25f;
    char text[32];
    core->requestForFormattedParameterString(5, text, sizeof text);
    EXPECT_STREQ(text, "0.50 Hz");
    core->requestForFormattedParameterString(0, text, sizeof text);
    EXPECT_STREQ(text, "0.25");
    core->requestForFormattedParameterString(7, text, sizeof text); // dynamic label from the engine
    EXPECT_STREQ(text, "0.25 dB");
    core->requestForFormattedParameterString(5, text, 7); // "0.50", the blank, no room for "Hz"
    EXPECT_STREQ(text, "0.50 ");
    core->requestForFormattedParameterString(5, text, 6);
    EXPECT_STREQ(text, "0.50");
    core->requestForFormattedParameterString(-1, text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_FLOAT_EQ(core->requestDefaultValue(7), 0.25f);
}

TEST_F(PluginCoreRouting, EditsAndSizeRequestsNeedTheHost) {
    core->notifyBeginEdit(3);
    core->notifyEndEdit(3);
    core->notifyBeginEdit(39);
    EXPECT_TRUE(core->notifySizeChange(900, 560));
    host.canSize = false;
    EXPECT_FALSE(core->notifySizeChange(900, 560));
    EXPECT_EQ(record.hostCalls,
              (std::vector<std::string>{"begin 3", "end 3", "canResize", "size 900x560", "canResize"}));
}

// The real instance: factory, engine, presets and randomise.
class PluginInstance : public testing::Test {
protected:
    static void SetUpTestSuite() { Platform::setResourceDirectory(CALVANE_RESOURCES_DIR); }
};

TEST_F(PluginInstance, EntryBuildsACompleteInstanceOnce) {
    PluginFactory* factory = PluginCore::entry();
    ASSERT_NE(factory, nullptr);
    PluginCore* core = factory->getPluginInstance();
    EXPECT_EQ(factory->getPluginInstance(), core);
    EXPECT_EQ(factory->getParameters().getCount(), 39u);
    EXPECT_STREQ(Platform::getPluginKey(), "Calvane");
    EXPECT_EQ(core->getEditorCore(), core->getEditor());
    EXPECT_TRUE(core->getPresetManager().areAllPresetFilesLoaded());
    EXPECT_TRUE(core->getLogger().getMessages().empty());
    PluginFactory::destroy(factory);
}

class RecordingAdapter : public FakeHost {
public:
    explicit RecordingAdapter(Recorder& r) : FakeHost(r) {}
};

TEST_F(PluginInstance, RandomiseActsOnlyWithItsKeyAndKeepsTheSkippedParameters) {
    PluginFactory* factory = PluginCore::entry();
    auto* core = static_cast<Vesper_TapPlugin*>(factory->getPluginInstance());
    Recorder record;
    RecordingAdapter adapter(record);
    core->connectVst2Plugin(&adapter);
    DspEngine& engine = factory->getDspEngine();

    core->randomiseParameters(kRandomiseKey + 1, 1000);
    EXPECT_TRUE(record.hostAutomations.empty());

    // At amount 0 the blend is the engine's own value; each parameter's rule (kept or its shape, checked
    // against the product's values in the table's own test) then decides what the host hears.
    std::vector<float> before(EchoParameters::kCount);
    for (int i = 0; i < EchoParameters::kCount; ++i)
        before[i] = engine.DmVal(i);
    core->randomiseParameters(kRandomiseKey, 0);
    std::vector<int> randomised;
    for (int i = 0; i < EchoParameters::kCount; ++i)
        if (!EchoParameters::row(i).randomise.kept) randomised.push_back(i);
    ASSERT_EQ(record.hostAutomations.size(), randomised.size());
    for (std::size_t n = 0; n < randomised.size(); ++n) {
        const auto& [index, value] = record.hostAutomations[n];
        ASSERT_EQ(index, randomised[n]) << "in index order, the kept ones skipped";
        const float v = before[index] < 0.000001f ? 0.0f : std::min(before[index], 1.0f);
        EXPECT_FLOAT_EQ(value, EchoParameters::randomisedValue(index, v)) << index;
    }

    record.clear();
    core->randomiseParameters(kRandomiseKey, 1000);
    for (const auto& [index, value] : record.hostAutomations) {
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
    PluginFactory::destroy(factory);
}

} // namespace
