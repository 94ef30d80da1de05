#include "SaveDialog.h"

#include "PresetManager.h"
#include "Program.h"
#include "cMessageDialogue.h"

#include <cstdio>

const IdStringPtr SaveDialog::kOverwrite = "Overwrite";
const IdStringPtr SaveDialog::kDuplicateName = "DuplicateName";

SaveDialog::SaveDialog(const CRect& size, PresetManager& manager, const char* firstActionText,
                       const char* secondActionText)
    : MultiActionDialog(size, firstActionText, secondActionText), presetManager(manager) {}

SaveDialog::~SaveDialog() = default;

void SaveDialog::handleShow() {
    overwrite = false;
    const Program* program = presetManager.getCurrentProgram();
    setActionVisibility(1, program != nullptr && !program->isFactoryPreset() && !program->isUnsavedChunk());
}

bool SaveDialog::handleActionPressed(std::int32_t actionIndex, float /*value*/) {
    switch (actionIndex) {
    case 0:
        return saveNew();
    case 1:
        return overwriteCurrent();
    default:
        return false;
    }
}

bool SaveDialog::saveNew() {
    const Program* program = presetManager.getCurrentProgram();
    const std::string text = getText();
    const bool ownUserFile = program != nullptr && !program->isUnsavedChunk() &&
                             !program->isFactoryPreset() && program->getName() == text;
    if (ownUserFile)
        addMessageBox(kNameUnchangedQuestion, kOverwrite);
    else if (presetManager.userPresetNameExists(text))
        addMessageBox(kNameInUseMessage, nullptr); // the dialogue stays for another name
    else
        notifyActionResult();
    return true;
}

bool SaveDialog::overwriteCurrent() {
    const Program* program = presetManager.getCurrentProgram();
    if (program == nullptr || program->isFactoryPreset()) {
        std::fprintf(stderr, "Expecting a user preset here, not factory / project preset %s\n",
                     program != nullptr ? program->getName().c_str() : "");
        return false;
    }
    overwrite = true;
    notifyActionResult();
    return true;
}

void SaveDialog::addMessageBox(const char* message, IdStringPtr answer) {
    // Answered boxes stay behind, hidden; a new question goes on top.
    auto* box = new cMessageDialogue(CRect(0, 0, getWidth(), getHeight()), message, answer, this);
    addView(box);
}

CMessageResult SaveDialog::notify(CBaseObject* sender, IdStringPtr message) {
    if (message == kOverwrite || message == kDuplicateName) {
        overwrite = message == kOverwrite;
        notifyActionResult();
        return kMessageNotified;
    }
    if (message == cMessageDialogue::kAnswerNo) return kMessageNotified; // the dialogue stays open
    return MultiActionDialog::notify(sender, message);
}
