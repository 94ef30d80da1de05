#include "Lv2Ui.h"

#include "EditorCore.h"
#include "Lv2PortLayout.h"
#include "Lv2UiWindow.h"
#include "Platform.h"
#include "PluginCore.h"
#include "PluginFactory.h"
#include "PresetManager.h"
#include "Program.h"

#include <cstdint>
#include <cstring>
#include <memory>

// Index: creation · host to UI · idle · HostPluginInterface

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
    ui->core->connectVst2Plugin(ui.get());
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

Lv2Ui::Lv2Ui(PluginFactory& factory, const Host& host) : core(factory.getPluginInstance()), host(host) {}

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
    if (format != 0 || size != sizeof(float) || buffer == nullptr || port >= Lv2UiPorts::kCount) return;
    float value = 0.0f;
    std::memcpy(&value, buffer, sizeof value);
    // As host automation: the program takes it and the panel shows it at the next idle.
    if (const auto taken = ports.fromHost(port, value, coreValue(port)))
        core->setParameterFromHost(port, *taken);
}

int Lv2Ui::idle() {
    if (editor != nullptr) editor->idle();
    // Whatever the toolbar changed without telling the host (a compare, a set of values) reaches the
    // ports here.
    mirrorCore(false);
    return 0;
}

void Lv2Ui::mirrorCore(bool evenIfUnknown) {
    for (std::uint32_t port = 0; port < Lv2UiPorts::kCount; ++port)
        if (const auto value = ports.toHost(port, coreValue(port), evenIfUnknown)) write(port, *value);
}

void Lv2Ui::write(std::uint32_t port, float value) {
    host.write(host.controller, port, sizeof value, 0, &value);
}

void Lv2Ui::setParameterAutomated(int index, float value) {
    if (index < 0) return;
    const auto port = static_cast<std::uint32_t>(index);
    if (const auto written = ports.toHost(port, value, true)) write(port, *written);
}

bool Lv2Ui::beginEdit(int index) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= Lv2UiPorts::kCount) return false;
    ports.setTouched(static_cast<std::uint32_t>(index), true);
    if (host.touch == nullptr || host.touch->touch == nullptr) return false;
    host.touch->touch(host.touch->handle, static_cast<std::uint32_t>(index), true);
    return true;
}

bool Lv2Ui::endEdit(int index) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= Lv2UiPorts::kCount) return false;
    ports.setTouched(static_cast<std::uint32_t>(index), false);
    if (host.touch == nullptr || host.touch->touch == nullptr) return false;
    host.touch->touch(host.touch->handle, static_cast<std::uint32_t>(index), false);
    return true;
}

// The core asks for this after the toolbar changed the program: every port takes the new program's value.
bool Lv2Ui::updateDisplay() {
    mirrorCore(true);
    return true;
}

int Lv2Ui::canHostDo(char* text) {
    const bool canResize = host.resize != nullptr && host.resize->ui_resize != nullptr;
    return text != nullptr && std::strcmp(text, "sizeWindow") == 0 && canResize ? 1 : 0;
}

bool Lv2Ui::sizeWindow(int width, int height) {
    if (host.resize == nullptr || host.resize->ui_resize == nullptr) return false;
    if (host.resize->ui_resize(host.resize->handle, width, height) != 0) return false;
    Lv2UiWindow::setFixedSize(window, width, height);
    return true;
}
