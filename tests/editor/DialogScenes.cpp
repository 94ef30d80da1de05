#include "DialogScenes.h"

#include "COffscreenContext.h"
#include "CTextButton.h"
#include "EditorTestBench.h"
#include "Logger.h"
#include "MultiActionDialogButton.h"
#include "PresetManager.h"
#include "Program.h"
#include "SaveDialog.h"
#include "StringsViewer.h"
#include "ToolkitTestSupport.h"
#include "cCustomDialogue.h"
#include "cTimedResponse.h"

#include <cstdio>

namespace dialogscenes {

namespace {

class FillInListener : public IControlListener {
public:
    void valueChanged(CControl* control) override {
        if (control->getValue() == control->getMax()) button->setText(prompt.c_str(), name.c_str());
    }
    MultiActionDialogButton* button = nullptr;
    std::string prompt;
    std::string name;
};

SharedPointer<CBitmap> copyOf(CBitmap& image) {
    auto context = COffscreenContext::create(nullptr, image.getWidth(), image.getHeight());
    context->beginDraw();
    context->drawBitmap(image, CRect(0, 0, image.getWidth(), image.getHeight()));
    context->endDraw();
    return context->getBitmap();
}

void showSaveDialog(editortest::InstanceBench& bench, FillInListener& listener, bool question) {
    CFrame* frame = bench.frame();
    PresetManager& manager = bench.core->getPresetManager();
    if (question) {
        auto copy = manager.copyCurrentProgram("Slapback room");
        manager.saveNew(copy.get(), "");
        manager.addProgram(std::move(copy), true);
        listener.prompt = "Save user preset as preset named:";
        listener.name = "Slapback room";
    } else {
        listener.prompt = "Save edited factory preset as user preset named:";
        listener.name = manager.getCurrentProgramName() + " user edit";
    }
    auto* dialog = new SaveDialog(frame->getViewSize(), manager, "Save new user preset",
                                  "Overwrite current preset with same name");
    auto* button = new MultiActionDialogButton(CRect(0, 0, 1, 1), &listener, -1, "save", dialog);
    listener.button = button;
    frame->addView(button);
    bench.window().click(CPoint(0.5, 0.5));
    if (question) {
        CView* save = dialog->getActionButton(0);
        bench.window().click(save->translateToFrame(save->getViewSize()).getCenter());
    }
}

} // namespace

const std::vector<std::string>& sceneNames() {
    static const std::vector<std::string> names{"save", "question", "credits", "log", "timed"};
    return names;
}

std::string fileName(const std::string& scene, const std::string& theme, int zoomIndex) {
    return scene + "-" + theme + "-z" + std::to_string(zoomIndex) + ".png";
}

SharedPointer<CBitmap> render(const std::string& scene, const std::string& theme, int zoomIndex) {
    toolkittest::registerTestFonts();
    editortest::preferLook(theme != "default" ? theme.c_str() : nullptr, zoomIndex);
    editortest::InstanceBench bench;
    if (!bench.open()) return {};
    bench.editor->idle();
    CFrame* frame = bench.frame();
    const double f = frame->getHeight() / 464.0;
    FillInListener listener;
    Platform::Logger log;
    if (scene == "save" || scene == "question") {
        showSaveDialog(bench, listener, scene == "question");
    } else if (scene == "credits") {
        const std::string version = Platform::buildVersionString("Version 1.0.0");
        const char* lines[] = {"Calvane",
                               version.c_str(),
                               "(c) 2026 Quillmark. All rights reserved.",
                               "Design and DSP: the Quillmark team",
                               "Panel art and themes: the Quillmark team",
                               "Testing: our patient beta testers",
                               "VST plugin technology by Steinberg",
                               "AU plugin technology by Apple"};
        frame->setModalView(new cCustomDialogue(frame->getViewSize(), "Credits", lines, 8,
                                                "Docs+PNGs/Calvane.html", nullptr));
    } else if (scene == "log") {
        for (const char* line :
             {"Preset file \"Broken tape.yaml\" could not be loaded:",
              "    line 12, column 3: expected a number for \"feed 1\"",
              "Theme file \"odd.yaml\" has no \"Appearance\" section",
              "Preset file \"Very long name for a preset that somebody made late at night after a "
              "session.yaml\" could not be loaded: the file is empty"})
            log.addMessage(line);
        frame->setModalView(
            new StringsViewer(frame, "[ Diagnostic log ]", log, &bench.editor->getFontFactory()));
    } else if (scene == "timed") {
        CRect area = frame->getViewSize();
        area.inset(25.0 * f, 90.0 * f);
        frame->setModalView(new cTimedResponse(
            area, "You may need to *close and open again* the plugin window for proper display.", 5));
    } else {
        std::fprintf(stderr, "no scene %s\n", scene.c_str());
        return {};
    }
    bench.editor->idle();
    auto image = copyOf(bench.window().renderAll());
    frame->setModalView(nullptr);
    return image;
}

} // namespace dialogscenes
