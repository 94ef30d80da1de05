#include "CNewFileSelector.h"

#include "CFrame.h"
#include "FileSelectorPanel.h"

SharedPointer<CNewFileSelector> CNewFileSelector::create(CFrame* frame, Style style) {
    return owned(new CNewFileSelector(frame, style));
}

CNewFileSelector::CNewFileSelector(CFrame* ownerFrame, Style selectorStyle)
    : frame(ownerFrame), style(selectorStyle) {}

CNewFileSelector::~CNewFileSelector() = default;

void CNewFileSelector::setDefaultExtension(const CFileExtension& extension) {
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        if (extensions[i] == extension) {
            defaultExtensionIndex = static_cast<int>(i);
            return;
        }
    }
    extensions.push_back(extension);
    defaultExtensionIndex = static_cast<int>(extensions.size()) - 1;
}

const CFileExtension* CNewFileSelector::getDefaultExtension() const {
    if (defaultExtensionIndex >= 0) return &extensions[static_cast<std::size_t>(defaultExtensionIndex)];
    return extensions.empty() ? nullptr : &extensions.front();
}

bool CNewFileSelector::run(Callback resultCallback) {
    if (frame == nullptr || panel != nullptr) return false;
    callback = std::move(resultCallback);
    selectedFiles.clear();
    panel = new FileSelectorPanel(*this, frame->getViewSize());
    frame->addOverlay(panel);
    return true;
}

void CNewFileSelector::cancel() {
    if (panel != nullptr) panel->detach();
    finish({});
}

const char* CNewFileSelector::getSelectedFile(std::size_t index) const {
    return index < selectedFiles.size() ? selectedFiles[index].c_str() : nullptr;
}

void CNewFileSelector::finish(const std::string& path) {
    if (panel == nullptr) return;
    panel = nullptr;
    SharedPointer<CNewFileSelector> keepAlive(this); // the callback may drop the caller's reference
    if (!path.empty()) selectedFiles.assign(1, path);
    const Callback done = std::move(callback);
    callback = nullptr;
    if (done) done(this, !path.empty());
}

void CNewFileSelector::panelGone() {
    panel = nullptr;
    callback = nullptr;
}
