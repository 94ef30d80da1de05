#include "StandaloneApplication.h"

#include "DspEngine.h"
#include "EditorCore.h"
#include "JackAudio.h"
#include "Platform.h"
#include "PluginCore.h"
#include "PluginFactory.h"
#include "PresetManager.h"
#include "PresetNames.h"
#include "QuitSignals.h"
#include "ResourceLocator.h"
#include "SavedState.h"
#include "StandaloneHost.h"
#include "StandaloneOptions.h"
#include "StandaloneWindow.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <poll.h>

// Index: the instance · resources · the session (window, main loop, the end) · run · the saved program

namespace {

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// The editor's periodic work (meters, pending messages, its own window's events) runs this often.
constexpr auto kIdlePeriod = std::chrono::milliseconds(25);

// ------------------------------------------------------------------------------------------ the instance

// One plug-in instance as a host makes it, with the application as its host.
struct Instance {
    StandaloneHost host;
    PluginCore* core = nullptr;
    DspEngine* engine = nullptr;

    Instance() {
        std::unique_ptr<PluginFactory, void (*)(PluginFactory*)> factory(PluginCore::entry(),
                                                                         PluginFactory::destroy);
        core = factory->getPluginInstance();
        engine = &factory->getDspEngine();
        factory.release(); // from here shutdown ends the instance
        core->connectHostAdapter(&host);
    }
    ~Instance() { core->shutdown(); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
};

// ----------------------------------------------------------------------------------------- resources

// The renderer's rule for a program outside the bundle, then the bundle scripts/install.sh puts in the
// user's VST folder (the installed program lives in ~/.local/bin).
std::vector<std::string> resourceCandidates() {
    std::vector<std::string> candidates = ResourceLocator::candidates(ResourceLocator::runningProgramPath());
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        candidates.push_back(std::string(home) + "/.vst/Calvane.vst/Contents/Resources");
    return candidates;
}

// Empty when the factory content was found; else the warning to give.
std::string setUpResources() {
    const std::vector<std::string> candidates = resourceCandidates();
    for (const std::string& folder : candidates)
        if (ResourceLocator::hasPresetsFolder(folder)) {
            Platform::setResourceDirectory(folder);
            return {};
        }
    Platform::setResourceDirectory("");
    std::string looked;
    for (const std::string& folder : candidates)
        looked += (looked.empty() ? "" : ", ") + folder;
    return "no factory presets, themes or panel font: no Presets folder in " +
           (looked.empty() ? std::string("(unknown)") : looked);
}

// ---------------------------------------------------------------------------------------- the session

// What runs until the application ends, and the order it ends in: the panel, the window, the audio, then
// the program is saved (nothing else changes it by then).
class Session {
public:
    Session(Instance& instance, const SavedState& state, std::ostream& err)
        : instance(instance), state(state), err(err) {}
    ~Session() { end(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Instance& instance;
    const SavedState& state;
    std::ostream& err;
    std::unique_ptr<JackAudio> audio;
    std::unique_ptr<StandaloneWindow> window;
    EditorCore* editor = nullptr; // while open in the window
    // A saved file that could not be read and could not be set aside either stays as it is.
    bool keepStateFile = false;

    // The panel in a window of its own; without one (no display, no editor in this build) a warning,
    // and the application runs on without.
    void openWindow() {
        EditorCore* shown = instance.host.getEditor();
        std::string problem = "this build has no panel";
        if (shown != nullptr)
            window = StandaloneWindow::create(shown->getWidth(), shown->getHeight(), problem);
        if (window != nullptr) {
            instance.host.setWindow(window.get());
            if (shown->open(reinterpret_cast<void*>(static_cast<std::uintptr_t>(window->id())))) {
                editor = shown;
                return;
            }
            problem = "the panel could not be opened";
            instance.host.setWindow(nullptr);
            window.reset();
        }
        err << StandaloneApplication::kProgramName << ": warning: " << problem
            << "; running without a window\n";
    }

    // Until the window is closed, a quit signal arrives or the server ends the client; the editor's idle
    // runs in between. The exit status so far.
    int loop(QuitSignals& quitSignals) {
        auto nextIdle = std::chrono::steady_clock::now();
        while (true) {
            pollfd waiting[3] = {{quitSignals.descriptor(), POLLIN, 0},
                                 {audio->notificationDescriptor(), POLLIN, 0},
                                 {window ? window->descriptor() : -1, POLLIN, 0}};
            int timeout = -1;
            if (editor != nullptr) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    nextIdle - std::chrono::steady_clock::now());
                timeout = static_cast<int>(std::max<std::int64_t>(0, left.count()));
            }
            if (poll(waiting, 3, timeout) < 0 && errno != EINTR) {
                err << StandaloneApplication::kProgramName << ": error: waiting for events failed\n";
                return StandaloneApplication::kFailure;
            }
            if ((waiting[0].revents & POLLIN) != 0 && quitSignals.take() != 0)
                return StandaloneApplication::kSuccess;
            if ((waiting[1].revents & POLLIN) != 0) {
                if (const std::optional<std::string> reason = audio->serverGone()) {
                    err << StandaloneApplication::kProgramName << ": error: the JACK server ended the client"
                        << (reason->empty() ? std::string() : " (" + *reason + ")") << "; quitting\n";
                    return StandaloneApplication::kFailure;
                }
            }
            if (window && window->pump()) return StandaloneApplication::kSuccess;
            if (editor != nullptr && std::chrono::steady_clock::now() >= nextIdle) {
                editor->idle();
                nextIdle = std::chrono::steady_clock::now() + kIdlePeriod;
            }
        }
    }

    // False (with the message written) when the program could not be saved.
    bool end() {
        if (ended) return saved;
        ended = true;
        if (editor != nullptr) editor->close();
        editor = nullptr;
        instance.host.setWindow(nullptr);
        window.reset();
        audio.reset();
        saved = save();
        return saved;
    }

    // The current program into the saved file; false with the message written.
    bool save() {
        if (keepStateFile) return true;
        void* data = nullptr;
        const std::int32_t size = instance.core->getChunk(&data, false);
        std::string problem;
        if (size > 0 && data != nullptr &&
            state.write(std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)), problem))
            return true;
        if (problem.empty()) problem = "the program gave no document";
        err << StandaloneApplication::kProgramName << ": error: the program could not be saved in "
            << quoted(state.path()) << ": " << problem << '\n';
        return false;
    }

private:
    bool ended = false;
    bool saved = true;
};

// Xlib ends the process when the display goes; the program is saved first. Main thread only.
Session* activeSession = nullptr;

// Also when the display goes while the session ends.
void saveBeforeLosingTheDisplay() {
    if (activeSession == nullptr) return;
    activeSession->editor = nullptr; // its window went with the display
    activeSession->window.release(); // as did ours: nothing to close
    activeSession->audio.reset();
    const bool saved = activeSession->save();
    activeSession->err << StandaloneApplication::kProgramName
                       << ": error: the connection to the X display broke"
                       << (saved ? "; the program is saved\n" : "\n");
    activeSession->err.flush();
}

} // namespace

StandaloneApplication::StandaloneApplication(std::ostream& out, std::ostream& err) : out(out), err(err) {}

// ------------------------------------------------------------------------------------------------ run

int StandaloneApplication::run(const std::vector<std::string>& words, QuitSignals& quitSignals) {
    const StandaloneOptions::Parsed parsed = StandaloneOptions::parse(words);
    if (parsed.action == StandaloneOptions::Action::error) {
        err << kProgramName << ": error: " << parsed.error << '\n';
        return kUsage;
    }
    const StandaloneOptions& options = parsed.options;
    const std::string resourceProblem = setUpResources();
    Instance instance;
    const SavedState state(SavedState::defaultPath());
    switch (parsed.action) {
    case StandaloneOptions::Action::help:
        out << StandaloneOptions::helpText(state.path());
        return kSuccess;
    case StandaloneOptions::Action::version:
        out << kProgramName << ' ' << instance.core->getProperties().version << " ("
            << instance.core->getProperties().pluginName << ")\n";
        return kSuccess;
    default:
        break;
    }
    if (!resourceProblem.empty()) err << kProgramName << ": warning: " << resourceProblem << '\n';
    if (parsed.action == StandaloneOptions::Action::listPresets) {
        for (const std::string& name : PresetNames(instance.core->getPresetManager()).fullNames())
            out << name << '\n';
        return kSuccess;
    }

    std::string problem;
    std::optional<PresetNames::Position> preset;
    if (options.presetName) {
        preset = PresetNames(instance.core->getPresetManager()).find(*options.presetName, problem);
        if (!preset) {
            err << kProgramName << ": error: " << problem << '\n';
            return kFailure;
        }
    }

    // The server first: the engine runs at its rate before the program arrives, as in a host. Without a
    // server nothing has changed, and the saved program stays as it is.
    std::unique_ptr<JackAudio> audio =
        JackAudio::open(options.clientName, *instance.engine, options.tempoBpm, problem);
    if (audio == nullptr) {
        err << kProgramName << ": error: " << problem << '\n';
        return kFailure;
    }
    if (preset) {
        PresetManager& presets = instance.core->getPresetManager();
        presets.selectProgram(preset->category, preset->program);
        instance.core->setActiveProgram(presets.getCurrentProgram(), PluginCore::ProgramSelect);
    }

    Session session(instance, state, err);
    session.audio = std::move(audio);
    if (!preset && restoreProgram(*instance.core, state, err) == Restored::unreadableKept)
        session.keepStateFile = true;
    if (!session.audio->activate(problem)) {
        err << kProgramName << ": error: " << problem << '\n';
        session.end();
        return kFailure;
    }
    if (options.connectToSystem)
        for (const std::string& note : session.audio->connectToSystem())
            err << kProgramName << ": warning: --connect: " << note << '\n';

    // From the first connection to the display on, its loss saves the program.
    activeSession = &session;
    StandaloneWindow::onLostDisplay(saveBeforeLosingTheDisplay);
    if (options.window) session.openWindow();
    out << "Calvane runs as JACK client " << quoted(session.audio->clientName()) << " ("
        << session.audio->sampleRate() << " Hz, " << session.audio->periodFrames() << " frames a period)"
        << (session.window ? "; closing the window or Ctrl-C quits" : "; Ctrl-C quits") << std::endl;

    int status = session.loop(quitSignals);
    if (!session.end()) status = kFailure;
    StandaloneWindow::onLostDisplay(nullptr);
    activeSession = nullptr;
    return status;
}

// ---------------------------------------------------------------------------------- the saved program

StandaloneApplication::Restored
StandaloneApplication::restoreProgram(PluginCore& core, const SavedState& state, std::ostream& err) {
    const SavedState::Reading reading = state.read();
    if (reading.kind == SavedState::Reading::Kind::absent) return Restored::nothing;
    std::string problem = reading.problem;
    if (reading.kind == SavedState::Reading::Kind::document) {
        const std::size_t logged = core.getLogger().getMessages().size();
        std::string text = reading.text;
        if (core.setChunk(text.data(), static_cast<std::int32_t>(text.size()), false) == 1)
            return Restored::program;
        // The reader's own first message says why.
        const std::vector<std::string>& messages = core.getLogger().getMessages();
        problem = "not a Calvane program document" +
                  (messages.size() > logged ? ": " + messages[logged] : std::string());
    }
    std::string aside;
    std::string asideProblem;
    const bool setAside = state.setAside(aside, asideProblem);
    const std::string message = "the saved program " + quoted(state.path()) + " could not be read (" +
                                problem + "); starting on the default program" +
                                (setAside ? "; the file is kept as " + quoted(aside)
                                          : "; the file could not be set aside (" + asideProblem +
                                                "), so it is left as it is and not saved over");
    core.getLogger().addMessage("Saved program: " + message);
    err << kProgramName << ": warning: " << message << '\n';
    return setAside ? Restored::defaultProgram : Restored::unreadableKept;
}
