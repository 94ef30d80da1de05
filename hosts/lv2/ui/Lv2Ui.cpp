#include "Lv2Ui.h"

#include "EditorCore.h"
#include "Lv2PortLayout.h"
#include "Lv2UiWindow.h"
#include "MeteringData.h"
#include "Platform.h"
#include "PluginCore.h"
#include "PluginFactory.h"
#include "PresetManager.h"
#include "Program.h"
#include "ProgramFactory.h"

#include <lv2/atom/forge.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

// Index: creation · host to UI · plug-in's program · idle · HostPluginInterface

using namespace Lv2PortLayout;

Lv2Ui* Lv2Ui::create(const char* bundlePath, const Host& host, LV2UI_Widget* widget) {
    if (host.write == nullptr || host.parentWindow == nullptr || widget == nullptr) return nullptr;
    // The editor's font, images, presets and themes travel inside the bundle, as the plug-in's do.
    if (bundlePath != nullptr && bundlePath[0] != 0)
        Platform::setResourceDirectory(
            Platform::appendPathComponent(bundlePath, Lv2PortLayout::kResourceFolder));
    std::unique_ptr<PluginFactory, void (*)(PluginFactory*)> factory(PluginCore::entry(),
                                                                     PluginFactory::destroy);
    std::unique_ptr<Lv2Ui> ui(new Lv2Ui(*factory, host));
    factory.release(); // from here the UI ends the instance
    // Pushes the first program to the private core and the panel; the ports are not written, because
    // the UI is attached as the core's host only afterwards. The host's values come as port events.
    ui->core->connectHostAdapter(ui.get());
    if (ui->editor == nullptr || !ui->editor->open(host.parentWindow)) return nullptr;
    ui->editorOpen = true;
    ui->window = Lv2UiWindow::newestChild(reinterpret_cast<std::uintptr_t>(host.parentWindow));
    if (ui->window == 0) return nullptr;
    const int width = ui->editor->getWidth();
    const int height = ui->editor->getHeight();
    Lv2UiWindow::setFixedSize(ui->window, width, height);
    if (host.resize != nullptr && host.resize->ui_resize != nullptr)
        host.resize->ui_resize(host.resize->handle, width, height);
    *widget = reinterpret_cast<LV2UI_Widget>(static_cast<std::uintptr_t>(ui->window));
    return ui.release();
}

Lv2Ui::Lv2Ui(PluginFactory& factory, const Host& host)
    : core(factory.getPluginInstance()), meter(&factory.getMeteringData()), host(host) {
    if (host.map != nullptr && host.map->map != nullptr) uris = Lv2PanelMessages::Uris(*host.map);
}

// The window goes before the instance: shutdown destroys the editor with everything else.
Lv2Ui::~Lv2Ui() {
    if (editorOpen && editor != nullptr) editor->close();
    core->shutdown();
}

float Lv2Ui::coreValue(std::uint32_t port) const {
    const Program* program = core->getPresetManager().getCurrentProgram();
    return program != nullptr ? program->getParameterValue(port) : 0.0f;
}

void Lv2Ui::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer) {
    if (buffer == nullptr) return;
    if (format != 0) {
        if (port != kPanelOut || uris.eventTransfer == 0 || format != uris.eventTransfer ||
            size < sizeof(LV2_Atom))
            return;
        const Lv2PanelMessages::Message message =
            Lv2PanelMessages::read(uris, static_cast<const LV2_Atom*>(buffer), size);
        if (message.kind == Lv2PanelMessages::Kind::Program) takePluginProgram(message);
        return;
    }
    if (size != sizeof(float)) return;
    float value = 0.0f;
    std::memcpy(&value, buffer, sizeof value);
    if (port == kMeter1 || port == kMeter2) {
        levels[port - kMeter1] = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
        ticksSinceLevels = 0;
        return;
    }
    if (port >= Lv2UiPorts::kCount) return;
    // As host automation: the program takes it and the panel shows it at the next idle.
    if (const auto taken = ports.fromHost(port, value, coreValue(port)))
        core->setParameterFromHost(port, *taken);
}

// The plug-in's program becomes the private core's: selected from the same list when it is there, else
// (a restored state, filed under «Project presets» in the plug-in) taken as the same kind of document.
// Its values then reach the private core as host values, except on a port an edit gesture holds, and
// every control port that lags behind them (after a MIDI program change the host's ports keep the old
// values) is written, so the host shows and saves what plays.
void Lv2Ui::takePluginProgram(const Lv2PanelMessages::Message& program) {
    const Program* current = core->getPresetManager().getCurrentProgram();
    const bool same = current != nullptr && current->getCategory() == program.category &&
                      current->getName() == program.name;
    if (!same && !core->selectProgramByName(program.category, program.name)) {
        Program document(Lv2UiPorts::kCount, false);
        document.setName(std::string(program.name));
        document.setCategory(std::string(program.category));
        for (std::uint32_t i = 0; i < Lv2UiPorts::kCount && i < program.valueCount; ++i)
            if (std::isfinite(program.values[i]))
                document.setInitialParameterValue(i, std::clamp(program.values[i], 0.0f, 1.0f));
        core->loadYamlChunk(core->getProgramFactory().getYamlForProgram(&document, true));
    }
    for (std::uint32_t i = 0; i < Lv2UiPorts::kCount && i < program.valueCount; ++i) {
        const float value = program.values[i];
        if (!std::isfinite(value) || ports.isTouched(i)) continue;
        const float reading = std::clamp(value, 0.0f, 1.0f);
        if (std::bit_cast<std::uint32_t>(presentedValue(i, reading)) !=
            std::bit_cast<std::uint32_t>(presentedValue(i, coreValue(i))))
            core->setParameterFromHost(i, reading);
        if (const auto written = ports.toHost(i, reading, false)) write(i, *written);
    }
}

// select: name the private core's current program; otherwise ask for the plug-in's.
void Lv2Ui::sendToPlugin(bool select) {
    if (uris.eventTransfer == 0) return;
    alignas(LV2_Atom) std::uint8_t buffer[2 * Lv2PanelMessages::kMaxTextBytes + 256];
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, const_cast<LV2_URID_Map*>(host.map));
    lv2_atom_forge_set_buffer(&forge, buffer, sizeof buffer);
    const Program* current = core->getPresetManager().getCurrentProgram();
    const bool written =
        select ? current != nullptr &&
                     Lv2PanelMessages::writeSelect(forge, uris, current->getCategory(), current->getName())
               : Lv2PanelMessages::writeRequest(forge, uris);
    if (!written) return;
    const auto* atom = reinterpret_cast<const LV2_Atom*>(buffer);
    host.write(host.controller, kPanelIn, static_cast<std::uint32_t>(lv2_atom_total_size(atom)),
               uris.eventTransfer, buffer);
}

int Lv2Ui::idle() {
    // Not from instantiate: a host may not take writes before the UI is set up.
    if (!askedForProgram) {
        askedForProgram = true;
        sendToPlugin(false);
    }
    showLevels();
    if (editor != nullptr) editor->idle();
    return 0;
}

// The panel polls the metering record at its idle, as in the VST module; the private engine never runs,
// so this is its only writer. A level the host stopped refreshing counts as silence after a few ticks,
// and the meters fall back from it as they do from the engine's; once they rest, nothing is published.
void Lv2Ui::showLevels() {
    if (++ticksSinceLevels > kLevelHoldTicks) levels[0] = levels[1] = 0.0f;
    ticksAtRest = levels[0] > 0.0f || levels[1] > 0.0f ? 0 : ticksAtRest + 1;
    // A tenth of the height per redraw: ten redraws take a full bar to rest.
    if (ticksAtRest > 12) return;
    meter->publish(levels[0], levels[1]);
}

void Lv2Ui::refreshDisplay() {
    sendToPlugin(true);
}

void Lv2Ui::write(std::uint32_t port, float value) {
    host.write(host.controller, port, sizeof value, 0, &value);
}

void Lv2Ui::automate(int index, float value) {
    if (index < 0) return;
    const auto port = static_cast<std::uint32_t>(index);
    if (const auto written = ports.toHost(port, value, true)) write(port, *written);
}

void Lv2Ui::beginGesture(int index) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= Lv2UiPorts::kCount) return;
    ports.setTouched(static_cast<std::uint32_t>(index), true);
    if (host.touch != nullptr && host.touch->touch != nullptr)
        host.touch->touch(host.touch->handle, static_cast<std::uint32_t>(index), true);
}

void Lv2Ui::endGesture(int index) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= Lv2UiPorts::kCount) return;
    ports.setTouched(static_cast<std::uint32_t>(index), false);
    if (host.touch != nullptr && host.touch->touch != nullptr)
        host.touch->touch(host.touch->handle, static_cast<std::uint32_t>(index), false);
}

bool Lv2Ui::canResizeEditor() {
    return host.resize != nullptr && host.resize->ui_resize != nullptr;
}

bool Lv2Ui::resizeEditor(int width, int height) {
    if (!canResizeEditor() || host.resize->ui_resize(host.resize->handle, width, height) != 0) return false;
    Lv2UiWindow::setFixedSize(window, width, height);
    return true;
}
