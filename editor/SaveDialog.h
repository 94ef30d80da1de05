#pragma once

#include "MultiActionDialog.h"
#include "ToolkitTypes.h"

class PresetManager;

// The dialogue that saves the current program: as a new user preset under the typed name (action 0),
// or over its own file (action 1, offered only for a user preset with a file). A name already used by
// another user preset is refused with a message; the unchanged name of a user preset asks first. When
// it closes with a result, the toolbar reads getOverwrite() and getText(). [ui-thread]
class SaveDialog : public MultiActionDialog {
public:
    static const IdStringPtr kOverwrite;
    static const IdStringPtr kDuplicateName;

    static constexpr const char* kNameInUseMessage =
        "Name already used for different user preset. Please choose another name.";
    static constexpr const char* kNameUnchangedQuestion = "Name hasn't changed, overwrite current preset?";

    SaveDialog(const CRect& size, PresetManager& presetManager, const char* firstActionText,
               const char* secondActionText);
    ~SaveDialog() override;

    bool handleActionPressed(std::int32_t actionIndex, float value) override;
    void handleShow() override;
    // Answers of the message boxes this dialogue put up.
    CMessageResult notify(CBaseObject* sender, IdStringPtr message) override;

    // True when the program is to be written over its own file.
    bool getOverwrite() const { return overwrite; }
    const char* getClassName() const override { return "SaveDialog"; }

private:
    bool saveNew();
    bool overwriteCurrent();
    void addMessageBox(const char* message, IdStringPtr answer);

    PresetManager& presetManager;
    bool overwrite = false;
};
