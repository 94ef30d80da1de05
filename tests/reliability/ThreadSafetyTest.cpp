// One instance driven by four threads at once, as VST 2.4 hosts drive it:
//   - the audio thread processes blocks with a MIDI program change in every one (some to programs that do
//     not exist), and now and then stops and restarts processing as a host's main thread does while the
//     audio is off;
//   - an automation thread sets parameters (values outside 0..1 and not-a-number among them);
//   - a reader asks for every value, value text, unit label and the program name, as a host's generic
//     panel does, and now and then for the state chunk;
//   - the editor runs on a fourth thread: opened headless, idled, knobs dragged, compare toggled, presets
//     stepped, randomised, zoomed, closed and opened again.
// scripts/test.sh runs it in the ThreadSanitizer build, where any value handed between the threads
// without an atomic is reported; in every build it checks what each thread was given, and that afterwards
// every program still holds its saved values.

#include "LeanVstHost.h"

#include "CKickPreviousNext.h"
#include "CRandWidget.h"
#include "CSimpleLabel.h"
#include "EchoParameters.h"
#include "EditorContentView.h"
#include "Platform.h"
#include "PluginCore.h"
#include "PluginFactory.h"
#include "PresetManager.h"
#include "Program.h"
#include "ToolBar.h"
#include "Vst2Plugin.h"
#include "ZoomableEditorController.h"
#include "ZoomableEditorView.h"
#include "platform/headless/HeadlessFrame.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kParameters = EchoParameters::kCount;
constexpr int kBlockFrames = 256;
constexpr auto kRunTime = std::chrono::seconds(2);

// The host's side, shared by all four threads: it answers from constants and counts with atomics.
struct Host {
    VstTimeInfo time{};
    std::atomic<long> automations{0};
    std::atomic<long> displayUpdates{0};
    std::atomic<long> sizeRequests{0};
};
Host host;

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    switch (opcode) {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterGetTime:
        return reinterpret_cast<VstIntPtr>(&host.time);
    case audioMasterAutomate:
        host.automations.fetch_add(1, std::memory_order_relaxed);
        return 1;
    case audioMasterUpdateDisplay:
        host.displayUpdates.fetch_add(1, std::memory_order_relaxed);
        return 1;
    case audioMasterCanDo:
        return ptr != nullptr && std::strcmp(static_cast<const char*>(ptr), "sizeWindow") == 0 ? 1 : 0;
    case audioMasterSizeWindow:
        host.sizeRequests.fetch_add(1, std::memory_order_relaxed);
        return 1;
    default:
        return 0;
    }
}

std::uint32_t nextRandom(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// A text answer read from a buffer filled with a marker first, so that a missing terminator shows.
std::string askText(AEffect* effect, VstInt32 opcode, VstInt32 index) {
    char buffer[256];
    std::memset(buffer, 0x7f, sizeof buffer);
    buffer[sizeof buffer - 1] = 0;
    effect->dispatcher(effect, opcode, index, 0, buffer, 0.0f);
    return buffer;
}

// What the threads saw that they should not have; checked once all have stopped.
struct Findings {
    std::atomic<long> valuesOutOfRange{0};
    std::atomic<long> textsTooLong{0};
    std::atomic<long> emptyChunks{0};
    std::atomic<long> outputsNotFinite{0};
    std::atomic<long> editorOpenFailures{0};
};

class ThreadSafety : public testing::Test {
protected:
    void SetUp() override {
        Platform::setResourceDirectory(CALVANE_SOURCE_RESOURCES);
        host.time.sampleRate = 48000.0;
        host.time.tempo = 120.0;
        host.time.timeSigNumerator = 4;
        host.time.timeSigDenominator = 4;
        host.time.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;

        // Built as the module's entry builds it, with this file's host callback.
        PluginFactory* factory = PluginCore::entry();
        core = factory->getPluginInstance();
        auto* adapter = new Vst2Plugin(factory->getProperties(), *core, factory->getDspEngine(),
                                       core->getPresetManager());
        core->connectVst2Plugin(adapter);
        adapter->connectHost(&hostCallback);
        editor = static_cast<ZoomableEditorController*>(core->getEditor());
        ASSERT_NE(editor, nullptr);
        editor->setPlatformType(PlatformType::kHeadless);
        effect = adapter->getAeffect();
        dispatch(effOpen);
        dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        dispatch(effSetBlockSize, 0, kBlockFrames);
        dispatch(effMainsChanged, 0, 1);
    }
    void TearDown() override {
        if (effect != nullptr) dispatch(effClose); // deletes the adapter, which ends the instance
    }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // One block of a sine through the effect, after the events (if any).
    void processBlock(leanhost::MidiEventList<4>* events, float phase) {
        for (int i = 0; i < kBlockFrames; ++i) {
            inL[i] = 0.5f * std::sin(phase + 0.05f * static_cast<float>(i));
            inR[i] = inL[i];
        }
        if (events != nullptr) dispatch(effProcessEvents, 0, 0, events->list());
        float* inputs[2] = {inL.data(), inR.data()};
        float* outputs[2] = {outL.data(), outR.data()};
        effect->processReplacing(effect, inputs, outputs, kBlockFrames);
    }

    void runAudio(std::uint32_t programsInCategory) {
        std::uint32_t seed = 1;
        leanhost::MidiEventList<4> events;
        for (long block = 0; !stop.load(std::memory_order_relaxed); ++block) {
            events.clear();
            const auto program = static_cast<unsigned char>(nextRandom(seed) % (programsInCategory + 2));
            events.add(static_cast<VstInt32>(nextRandom(seed) % kBlockFrames), 0xC0, program, 0);
            processBlock(&events, static_cast<float>(block));
            for (int i = 0; i < kBlockFrames; ++i)
                if (!std::isfinite(outL[i]) || !std::isfinite(outR[i]))
                    findings.outputsNotFinite.fetch_add(1, std::memory_order_relaxed);
            if (block % 16 == 15) {
                dispatch(effMainsChanged, 0, 0);
                dispatch(effMainsChanged, 0, 1);
            }
            blocks.fetch_add(1, std::memory_order_relaxed);
        }
    }

    void runAutomation() {
        std::uint32_t seed = 2;
        for (long n = 0; !stop.load(std::memory_order_relaxed); ++n) {
            float value = static_cast<float>(nextRandom(seed) % 10001) / 10000.0f;
            if (n % 97 == 0) value = std::numeric_limits<float>::quiet_NaN();
            if (n % 89 == 0) value = 1.5f;
            effect->setParameter(effect, static_cast<VstInt32>(nextRandom(seed) % kParameters), value);
            automations.fetch_add(1, std::memory_order_relaxed);
            // Bursts at a host's pace, not a flood that leaves the audio thread recomputing coefficients.
            if (n % 4 == 3) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    void runReader() {
        for (long round = 0; !stop.load(std::memory_order_relaxed); ++round) {
            for (VstInt32 i = 0; i < kParameters; ++i) {
                const float value = effect->getParameter(effect, i);
                if (!(value >= 0.0f && value <= 1.0f))
                    findings.valuesOutOfRange.fetch_add(1, std::memory_order_relaxed);
                if (askText(effect, effGetParamDisplay, i).size() >= kVstMaxParamStrLen ||
                    askText(effect, effGetParamLabel, i).size() >= kVstMaxProgNameLen)
                    findings.textsTooLong.fetch_add(1, std::memory_order_relaxed);
            }
            if (askText(effect, effGetProgramName, 0).size() >= kVstMaxProgNameLen)
                findings.textsTooLong.fetch_add(1, std::memory_order_relaxed);
            if (round % 16 == 0) {
                void* chunk = nullptr;
                if (dispatch(effGetChunk, 0, 0, &chunk) <= 0 || chunk == nullptr)
                    findings.emptyChunks.fetch_add(1, std::memory_order_relaxed);
            }
            reads.fetch_add(1, std::memory_order_relaxed);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    // The editor's thread: everything a user does in the window, through the window's injected input.
    void runEditor() {
        static constexpr float kZoomSteps[] = {1.0f, 4.0f, 0.0f, 3.0f};
        static constexpr int kKnobs[] = {EchoParameters::kFeed1, EchoParameters::kMix,
                                         EchoParameters::kFeed2};
        for (int round = 0; !stop.load(std::memory_order_relaxed); ++round) {
            if (dispatch(effEditOpen) != 1) {
                findings.editorOpenFailures.fetch_add(1, std::memory_order_relaxed);
                return;
            }
            Toolkit::HeadlessFrame& window = *Toolkit::HeadlessFrame::of(*editor->getView()->getFrame());
            auto& content = *static_cast<EditorContentView*>(editor->getContentView());
            ToolBar& toolBar = editor->getToolBar();
            for (int step = 0; step < 10 && !stop.load(std::memory_order_relaxed); ++step) {
                dispatch(effEditIdle);
                switch (step % 5) {
                case 0: {
                    const CPoint centre = content.getControl(kKnobs[round % 3])->getViewSize().getCenter();
                    window.drag(centre, centre + CPoint(0, step % 2 == 0 ? -30 : 30));
                    break;
                }
                case 1:
                case 2:
                    window.click(toolBar.getCompareLabel()->getViewSize().getCenter());
                    break;
                case 3: {
                    const CRect stepper = toolBar.getPresetStepper()->getViewSize();
                    window.click(CPoint(stepper.right - stepper.getWidth() / 4, stepper.getCenter().y));
                    break;
                }
                default: {
                    const CRect strip = toolBar.getRandomiser()->getViewSize();
                    window.drag(CPoint(strip.left + 2, strip.getCenter().y),
                                CPoint(strip.left + 0.3 * strip.getWidth(), strip.getCenter().y));
                    break;
                }
                }
            }
            window.render();
            editor->getToolBarListener().handleZoom(kZoomSteps[round % 4]);
            dispatch(effEditIdle);
            dispatch(effEditClose);
            editorRounds.fetch_add(1, std::memory_order_relaxed);
        }
    }

    PluginCore* core = nullptr;
    ZoomableEditorController* editor = nullptr;
    AEffect* effect = nullptr;
    std::array<float, kBlockFrames> inL{}, inR{}, outL{}, outR{};
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0}, automations{0}, reads{0}, editorRounds{0};
    Findings findings;
};

TEST_F(ThreadSafety, AudioAutomationReaderAndEditorThreadsTogether) {
    PresetManager& presets = core->getPresetManager();
    const std::string category = presets.getCategories().at(presets.getCurrentCategoryIndex());
    const std::vector<Program*> listed = presets.getProgramsInCategory(category.c_str());
    ASSERT_GE(listed.size(), 2u) << "the first category needs programs to switch between";
    // Nothing is edited yet: each program's values are its saved ones.
    std::vector<Program> saved;
    for (const Program* program : listed)
        saved.emplace_back(*program);

    std::thread audio([&] { runAudio(static_cast<std::uint32_t>(listed.size())); });
    std::thread automation([&] { runAutomation(); });
    std::thread reader([&] { runReader(); });
    std::thread ui([&] { runEditor(); });
    std::this_thread::sleep_for(kRunTime);
    stop.store(true);
    ui.join();
    reader.join();
    automation.join();
    audio.join();

    EXPECT_GT(blocks.load(), 0);
    EXPECT_GT(automations.load(), 0);
    EXPECT_GT(reads.load(), 0);
    EXPECT_GT(editorRounds.load(), 0);
    EXPECT_GT(host.automations.load(), 0) << "the editor's edits reach the host";
    EXPECT_EQ(findings.valuesOutOfRange.load(), 0);
    EXPECT_EQ(findings.textsTooLong.load(), 0);
    EXPECT_EQ(findings.emptyChunks.load(), 0);
    EXPECT_EQ(findings.outputsNotFinite.load(), 0);
    EXPECT_EQ(findings.editorOpenFailures.load(), 0);

    // Edits, compares and randomising only ever changed edited values: a MIDI program change to each
    // program of the category gives the host exactly the values it was saved with.
    leanhost::MidiEventList<4> events;
    for (std::size_t n = 0; n < saved.size(); ++n) {
        SCOPED_TRACE(saved[n].getName());
        events.clear();
        events.add(0, 0xC0, static_cast<unsigned char>(n), 0);
        processBlock(&events, 0.0f);
        EXPECT_EQ(askText(effect, effGetProgramName, 0),
                  saved[n].getName().substr(0, kVstMaxProgNameLen - 1));
        for (VstInt32 i = 0; i < kParameters; ++i)
            EXPECT_EQ(effect->getParameter(effect, i),
                      saved[n].getParameterValue(static_cast<std::size_t>(i)))
                << "parameter " << i;
    }
}

} // namespace
