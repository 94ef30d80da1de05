#pragma once

#include "CViewContainer.h"
#include "IControlListener.h"
#include "SharedPointer.h"

#include <string>
#include <vector>

class CDataBrowser;
class CGenericStringListDataBrowserSource;
class CNewFileSelector;
class CTextButton;
class CTextEdit;

// The panel of a running CNewFileSelector (its header describes the behaviour), shown as a frame overlay
// over the whole frame. [ui-thread]
class FileSelectorPanel : public CViewContainer, private IControlListener {
public:
    FileSelectorPanel(CNewFileSelector& selector, const CRect& frameRect);
    ~FileSelectorPanel() override;

    const std::string& getFolder() const { return folder; }
    // The rows as listed: "../" first (except at "/"), then "name/" for folders, then file names.
    const std::vector<std::string>& getRows() const;
    CDataBrowser* getBrowser() const { return browser; }
    CTextEdit* getNameField() const { return nameField; }
    CTextButton* getAcceptButton() const { return acceptButton; }
    CTextButton* getCancelButton() const { return cancelButton; }
    const std::string& getStatus() const { return status; }

    void openFolder(const std::string& path);
    // Takes the name field (or the selected row when it is empty), as the accept button does.
    void acceptName();
    void rowActivated(int row);
    void rowPressed(int row);
    // Removes the panel without a result (the selector was cancelled or its frame closes).
    void detach();

    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    std::int32_t onKeyDown(CKeyCode& key) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    const char* getClassName() const override { return "FileSelectorPanel"; }

private:
    struct Entry {
        std::string name;
        bool isFolder;
    };

    void valueChanged(CControl* control) override;
    bool matchesExtensions(const std::string& name) const;
    void finish(const std::string& path);

    SharedPointer<CNewFileSelector> selector;
    CRect box;
    std::string folder;
    std::vector<Entry> entries;
    std::string status;
    CGenericStringListDataBrowserSource* source = nullptr;
    CDataBrowser* browser = nullptr;
    CTextEdit* nameField = nullptr;
    CTextButton* acceptButton = nullptr;
    CTextButton* cancelButton = nullptr;
    bool finished = false;
};
