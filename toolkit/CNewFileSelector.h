#pragma once

#include "CBaseObject.h"
#include "CFileExtension.h"
#include "SharedPointer.h"

#include <functional>
#include <string>
#include <vector>

class CFrame;

// Choosing one file to open or a file name to save to, in a panel drawn inside the frame (no native
// dialog: the host's windows stay untouched). run() shows the panel and returns at once; the callback
// comes later, from the frame's event handling, when the user chose or cancelled. [ui-thread]
//
// The panel lists the folders and the files whose extension is one of the named ones (all files when
// none is named), case-insensitively, hidden files left out. Clicking a row selects it (a file also
// fills the name field); double-clicking a folder opens it, a file chooses it; "Open"/"Save" or
// Return takes the name field (a folder name opens the folder); Escape or "Cancel" cancels. Saving
// adds the default extension (else the first named one) to a name that has none of the named ones;
// opening accepts existing regular files only.
class CNewFileSelector : public CBaseObject {
public:
    enum Style { kSelectFile, kSelectSaveFile };
    using Callback = std::function<void(CNewFileSelector* selector, bool chosen)>;

    static SharedPointer<CNewFileSelector> create(CFrame* frame, Style style = kSelectFile);
    ~CNewFileSelector() override;

    void setTitle(const std::string& text) { title = text; }
    const std::string& getTitle() const { return title; }
    // A missing folder falls back to the home folder, then to "/".
    void setInitialDirectory(const std::string& folder) { initialDirectory = folder; }
    const std::string& getInitialDirectory() const { return initialDirectory; }
    void setDefaultSaveName(const std::string& name) { defaultSaveName = name; }
    const std::string& getDefaultSaveName() const { return defaultSaveName; }
    void addFileExtension(const CFileExtension& extension) { extensions.push_back(extension); }
    const std::vector<CFileExtension>& getFileExtensions() const { return extensions; }
    void setDefaultExtension(const CFileExtension& extension);
    const CFileExtension* getDefaultExtension() const;
    Style getStyle() const { return style; }

    // False when there is no frame or the panel is already shown.
    bool run(Callback callback);
    bool isRunning() const { return panel != nullptr; }
    // The panel while running (a frame overlay).
    class FileSelectorPanel* getPanel() const {
        return panel;
    }
    // Closes the panel as if cancelled.
    void cancel();

    std::size_t getNumSelectedFiles() const { return selectedFiles.size(); }
    const char* getSelectedFile(std::size_t index) const;

    // The panel reports the outcome; an empty path means cancelled.
    void finish(const std::string& path);
    // The panel died without an outcome (its frame closed): nobody is called back.
    void panelGone();

private:
    CNewFileSelector(CFrame* frame, Style style);

    CFrame* frame;
    Style style;
    std::string title;
    std::string initialDirectory;
    std::string defaultSaveName;
    std::vector<CFileExtension> extensions;
    int defaultExtensionIndex = -1;
    Callback callback;
    class FileSelectorPanel* panel = nullptr;
    std::vector<std::string> selectedFiles;
};
