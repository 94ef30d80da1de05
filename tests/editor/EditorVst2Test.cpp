// The editor through the VST 2.4 interface, in process and headless: the has-editor flag, the
// rectangle before the first open and after a zoom, open, idle and close, and the host's window resize
// (audioMasterSizeWindow) when the zoom changes.

#include "EditorTestBench.h"

#include "Vst2Plugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    std::string text;
};

std::vector<HostCall> hostCalls;
VstIntPtr sizeWindowAnswer = 1;

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float) {
    HostCall call{opcode, index, value, {}};
    if (opcode == audioMasterCanDo && ptr != nullptr) call.text = static_cast<const char*>(ptr);
    hostCalls.push_back(call);
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterCanDo:
        return call.text == "sizeWindow" ? 1 : 0;
    case audioMasterSizeWindow:
        return sizeWindowAnswer;
    default:
        return 0;
    }
}

ZoomableEditorController* lastController = nullptr;

// Built exactly as the module's entry builds it, with this file's host callback.
AEffect* createEffect() {
    PluginFactory* factory = PluginCore::entry();
    PluginCore* core = factory->getPluginInstance();
    auto* adapter =
        new Vst2Plugin(factory->getProperties(), *core, factory->getDspEngine(), core->getPresetManager());
    core->connectVst2Plugin(adapter);
    adapter->connectHost(&hostCallback);
    lastController = static_cast<ZoomableEditorController*>(core->getEditor());
    lastController->setPlatformType(PlatformType::kHeadless);
    return adapter->getAeffect();
}

ZoomableEditorController& controllerOf(AEffect*) {
    return *lastController;
}

CRect rectOf(AEffect* effect) {
    ERect* rect = nullptr;
    EXPECT_EQ(effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f), 1);
    if (rect == nullptr) return {};
    return CRect(rect->left, rect->top, rect->right, rect->bottom);
}

std::vector<std::pair<VstInt32, VstIntPtr>> sizeWindowCalls() {
    std::vector<std::pair<VstInt32, VstIntPtr>> sizes;
    for (const HostCall& call : hostCalls)
        if (call.opcode == audioMasterSizeWindow) sizes.emplace_back(call.index, call.value);
    return sizes;
}

TEST(Vst2Editor, OpcodesAndTheHostsWindowSizeThroughAZoom) {
    editortest::clearPreferences();
    Platform::setResourceDirectory(editortest::sourceResources().string());
    hostCalls.clear();
    AEffect* effect = createEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->flags & effFlagsHasEditor, 0);
    EXPECT_EQ(rectOf(effect), CRect(0, 0, 1052, 649)) << "valid before the first open";
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f); // idle and close while closed: harmless
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);

    ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, nullptr, 0.0f), 1);
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    // Painting the panel tells the host its size.
    ASSERT_FALSE(sizeWindowCalls().empty());
    EXPECT_EQ(sizeWindowCalls().back(), std::make_pair(VstInt32{1052}, VstIntPtr{649}));

    hostCalls.clear();
    controllerOf(effect).getToolBarListener().handleZoom(5.0f);
    ASSERT_FALSE(sizeWindowCalls().empty());
    for (const auto& size : sizeWindowCalls())
        EXPECT_EQ(size, std::make_pair(VstInt32{1488}, VstIntPtr{918}));
    EXPECT_EQ(hostCalls.front().opcode, audioMasterCanDo);
    EXPECT_EQ(hostCalls.front().text, "sizeWindow");
    EXPECT_EQ(rectOf(effect), CRect(0, 0, 1488, 918));

    // A host that does not resize its window: the editor keeps its size.
    sizeWindowAnswer = 0;
    controllerOf(effect).getToolBarListener().handleZoom(0.0f);
    EXPECT_EQ(controllerOf(effect).getView()->getFrame()->getViewSize().getWidth(),
              752 * static_cast<double>(1.98f));
    sizeWindowAnswer = 1;

    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(controllerOf(effect).getView(), nullptr);
    EXPECT_EQ(rectOf(effect), CRect(0, 0, 669, 412)) << "the new step holds from the next open";
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// The host removes the plug-in while its window is open (no effEditClose first).
TEST(Vst2Editor, ClosingTheEffectWithAnOpenEditor) {
    editortest::clearPreferences();
    Platform::setResourceDirectory(editortest::sourceResources().string());
    AEffect* effect = createEffect();
    ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, nullptr, 0.0f), 1);
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

} // namespace
