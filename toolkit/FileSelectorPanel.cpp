#include "FileSelectorPanel.h"

#include "CDataBrowser.h"
#include "CDrawContext.h"
#include "CFrame.h"
#include "CGenericStringListDataBrowserSource.h"
#include "CNewFileSelector.h"
#include "CTextButton.h"
#include "CTextEdit.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <strings.h>

namespace fs = std::filesystem;

namespace {

constexpr CColor kVeil{0, 0, 0, 120};
constexpr CColor kBoxBack{50, 50, 54, 255};
constexpr CColor kBoxFrame{105, 105, 110, 255};
constexpr CColor kText{230, 230, 230, 255};
constexpr CColor kDimText{160, 160, 165, 255};
constexpr CColor kStatusText{255, 140, 120, 255};
constexpr CColor kFieldBack{225, 225, 225, 255};
constexpr CColor kFieldText{30, 30, 30, 255};

const CFontDesc kPanelFont{"Arial", 12.0};
const CFontDesc kTitleFont{"Arial", 14.0, kBoldFace};

std::string lowercase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string startFolder(const std::string& wanted) {
    std::error_code error;
    if (!wanted.empty() && fs::is_directory(wanted, error))
        return fs::absolute(wanted, error).lexically_normal().string();
    if (const char* home = std::getenv("HOME"); home != nullptr && fs::is_directory(home, error)) return home;
    return "/";
}

} // namespace

FileSelectorPanel::FileSelectorPanel(CNewFileSelector& owner, const CRect& frameRect)
    : CViewContainer(frameRect), selector(&owner) {
    const double width = std::min(frameRect.getWidth() - 20.0, 560.0);
    const double height = std::min(frameRect.getHeight() - 20.0, 400.0);
    box = CRect(0, 0, std::max(width, 200.0), std::max(height, 200.0));
    box.offset(std::floor((frameRect.getWidth() - box.getWidth()) / 2.0),
               std::floor((frameRect.getHeight() - box.getHeight()) / 2.0));

    auto* rows = new CGenericStringListDataBrowserSource();
    rows->setupUI(CColor(60, 100, 170, 255), kText, CColor(62, 62, 66, 255), CColor(40, 40, 44, 255),
                  CColor(45, 45, 49, 255), kPanelFont);
    rows->setRowPressedFunction([this](std::int32_t row, const CButtonState& buttons, CDataBrowser*) {
        if (buttons.isDoubleClick())
            rowActivated(row);
        else
            rowPressed(row);
    });
    source = rows;
    browser = new CDataBrowser(CRect(box.left + 10, box.top + 52, box.right - 10, box.bottom - 74), rows,
                               CDataBrowser::kVerticalScrollbar, 12.0);
    rows->forget(); // the browser shares it
    addView(browser);

    nameField =
        new CTextEdit(CRect(box.left + 10, box.bottom - 40, box.right - 190, box.bottom - 16), this, -1);
    nameField->setFont(kPanelFont);
    nameField->setBackColor(kFieldBack);
    nameField->setFontColor(kFieldText);
    nameField->setTextInset(4.0);
    if (owner.getStyle() == CNewFileSelector::kSelectSaveFile) nameField->setText(owner.getDefaultSaveName());
    addView(nameField);

    cancelButton = new CTextButton(CRect(box.right - 180, box.bottom - 40, box.right - 100, box.bottom - 16),
                                   this, -1, "Cancel");
    cancelButton->setFont(kPanelFont);
    addView(cancelButton);
    acceptButton =
        new CTextButton(CRect(box.right - 90, box.bottom - 40, box.right - 10, box.bottom - 16), this, -1,
                        owner.getStyle() == CNewFileSelector::kSelectSaveFile ? "Save" : "Open");
    acceptButton->setFont(kPanelFont);
    addView(acceptButton);

    openFolder(startFolder(owner.getInitialDirectory()));
}

FileSelectorPanel::~FileSelectorPanel() {
    if (!finished) selector->panelGone();
}

const std::vector<std::string>& FileSelectorPanel::getRows() const {
    return source->getStringList();
}

bool FileSelectorPanel::matchesExtensions(const std::string& name) const {
    const auto& extensions = selector->getFileExtensions();
    if (extensions.empty()) return true;
    const std::string lowerName = lowercase(name);
    return std::any_of(extensions.begin(), extensions.end(), [&](const CFileExtension& extension) {
        std::string suffix = lowercase(extension.getExtension());
        suffix.insert(suffix.begin(), '.');
        return lowerName.size() > suffix.size() &&
               lowerName.compare(lowerName.size() - suffix.size(), suffix.size(), suffix) == 0;
    });
}

void FileSelectorPanel::openFolder(const std::string& path) {
    std::error_code error;
    folder = fs::path(path).lexically_normal().string();
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    entries.clear();
    status.clear();
    if (folder != "/") entries.push_back({"..", true});
    std::vector<Entry> folders;
    std::vector<Entry> files;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        std::error_code typeError;
        if (it->is_directory(typeError))
            folders.push_back({name, true});
        else if (it->is_regular_file(typeError) && matchesExtensions(name))
            files.push_back({name, false});
    }
    if (error) status = "This folder cannot be read.";
    auto byName = [](const Entry& a, const Entry& b) {
        return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    entries.insert(entries.end(), folders.begin(), folders.end());
    entries.insert(entries.end(), files.begin(), files.end());

    std::vector<std::string> rows;
    rows.reserve(entries.size());
    for (const Entry& entry : entries)
        rows.push_back(entry.isFolder ? entry.name + "/" : entry.name);
    browser->setSelectedRow(-1);
    source->setStringList(std::move(rows));
    browser->setScrollOffset(CPoint(0, 0));
    invalid();
}

void FileSelectorPanel::rowPressed(int row) {
    if (row < 0 || row >= static_cast<int>(entries.size())) return;
    if (!entries[static_cast<std::size_t>(row)].isFolder)
        nameField->setText(entries[static_cast<std::size_t>(row)].name);
}

void FileSelectorPanel::rowActivated(int row) {
    if (row < 0 || row >= static_cast<int>(entries.size())) return;
    const Entry entry = entries[static_cast<std::size_t>(row)];
    const fs::path path = fs::path(folder) / entry.name;
    if (entry.isFolder)
        openFolder(path.lexically_normal().string());
    else
        finish(path.string());
}

void FileSelectorPanel::acceptName() {
    std::string name = nameField->isTextEditing() ? nameField->getEditText() : nameField->getText();
    if (name.empty()) {
        rowActivated(browser->getSelectedRow());
        return;
    }
    const fs::path path = fs::path(name).is_absolute() ? fs::path(name) : fs::path(folder) / name;
    std::error_code error;
    if (fs::is_directory(path, error)) {
        if (CFrame* frame = getFrame(); frame != nullptr && frame->getFocusView() == nameField)
            frame->setFocusView(nullptr);
        nameField->setText("");
        openFolder(path.lexically_normal().string());
        return;
    }
    if (selector->getStyle() == CNewFileSelector::kSelectFile) {
        if (fs::is_regular_file(path, error)) {
            finish(path.string());
        } else {
            status = "There is no file named \"" + name + "\" here.";
            invalid();
        }
        return;
    }
    fs::path target = path;
    if (!matchesExtensions(target.filename().string()))
        if (const CFileExtension* extension = selector->getDefaultExtension())
            target += "." + extension->getExtension();
    finish(target.string());
}

void FileSelectorPanel::finish(const std::string& path) {
    if (finished) return;
    detach();
    selector->finish(path);
}

void FileSelectorPanel::detach() {
    finished = true;
    if (CFrame* frame = getFrame()) {
        if (frame->getFocusView() == nameField) frame->setFocusView(nullptr);
        frame->removeOverlay(this);
    }
}

void FileSelectorPanel::valueChanged(CControl* control) {
    // Buttons act when released over them (value back to minimum).
    if (control->getValue() != control->getMin()) return;
    if (control == cancelButton) finish({});
    if (control == acceptButton) acceptName();
}

std::int32_t FileSelectorPanel::onKeyDown(CKeyCode& key) {
    if (key.virt == VirtualKey::kEscape) {
        finish({});
        return 1;
    }
    if (key.virt == VirtualKey::kReturn) {
        acceptName();
        return 1;
    }
    return -1;
}

CMouseEventResult FileSelectorPanel::onMouseDown(CPoint& where, const CButtonState& buttons) {
    CViewContainer::onMouseDown(where, buttons);
    return kMouseEventHandled; // the panel is modal: nothing below it gets the press
}

void FileSelectorPanel::drawRect(CDrawContext* context, const CRect& updateRect) {
    context->saveGlobalState();
    context->setDrawMode(kAliasing);
    context->setFillColor(kVeil);
    context->drawRect(getViewSize(), kDrawFilled);
    const CPoint origin = getViewSize().getTopLeft();
    context->setOffset(context->getOffset() + origin);
    context->setFillColor(kBoxBack);
    context->setFrameColor(kBoxFrame);
    context->setLineWidth(1.0);
    context->drawRect(box, kDrawFilledAndStroked);

    context->setFont(kTitleFont);
    context->setFontColor(kText);
    const std::string title =
        selector->getTitle().empty()
            ? (selector->getStyle() == CNewFileSelector::kSelectSaveFile ? "Save" : "Open")
            : selector->getTitle();
    context->drawString(title.c_str(), CRect(box.left + 10, box.top + 6, box.right - 10, box.top + 26));
    context->setFont(kPanelFont);
    context->setFontColor(kDimText);
    context->drawString(folder.c_str(), CRect(box.left + 10, box.top + 30, box.right - 10, box.top + 48),
                        kLeftText);

    std::string filter;
    for (const CFileExtension& extension : selector->getFileExtensions())
        filter += (filter.empty() ? "" : ", ") + extension.getDescription() + " (*." +
                  extension.getExtension() + ")";
    const CRect infoLine(box.left + 10, box.bottom - 70, box.right - 10, box.bottom - 52);
    if (!status.empty()) {
        context->setFontColor(kStatusText);
        context->drawString(status.c_str(), infoLine, kLeftText);
    } else if (!filter.empty()) {
        context->drawString(filter.c_str(), infoLine, kLeftText);
    }
    context->restoreGlobalState();

    CRect clip = updateRect;
    clip.bound(getViewSize());
    context->saveGlobalState();
    context->setOffset(context->getOffset() + origin);
    CRect localUpdate = clip;
    localUpdate.offset(-origin);
    for (CView* child : children)
        drawChild(context, child, localUpdate);
    context->restoreGlobalState();
    setDirty(false);
}
