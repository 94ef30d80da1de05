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
    return 0;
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
