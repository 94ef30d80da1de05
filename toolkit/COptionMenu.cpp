#include "COptionMenu.h"

#include "CFrame.h"
#include "OptionMenuPopup.h"

#include <cmath>

COptionMenu::COptionMenu(const CRect& size, IControlListener* listener, std::int32_t tag, CBitmap* background,
                         std::int32_t style)
    : CParamDisplay(size, background, style) {
    setListener(listener);
    setTag(tag);
    setMin(0.0f);
    setMax(0.0f);
    CControl::setValue(0.0f);
}

COptionMenu::~COptionMenu() = default;

void COptionMenu::updateRange() {
    setMax(static_cast<float>(std::max(0, getNbEntries() - 1)));
    CControl::setValue(static_cast<float>(std::max(0, currentIndex)));
    invalid();
}

CMenuItem* COptionMenu::addEntry(const std::string& title, std::int32_t index, std::int32_t itemFlags) {
    if (index < 0 || index > getNbEntries()) index = getNbEntries();
    auto item = std::make_unique<CMenuItem>(title, -1, itemFlags);
    CMenuItem* added = item.get();
    entries.insert(entries.begin() + index, std::move(item));
    if (currentIndex < 0)
        currentIndex = 0;
    else if (index <= currentIndex && getNbEntries() > 1)
        ++currentIndex;
    updateRange();
    return added;
}

CMenuItem* COptionMenu::addSeparator(std::int32_t index) {
    return addEntry("", index, CMenuItem::kSeparator);
}

bool COptionMenu::removeEntry(std::int32_t index) {
    if (index < 0 || index >= getNbEntries()) return false;
    entries.erase(entries.begin() + index);
    if (index < currentIndex) --currentIndex;
    currentIndex = std::min(currentIndex, getNbEntries() - 1);
    updateRange();
    return true;
}

bool COptionMenu::removeAllEntry() {
    entries.clear();
    currentIndex = -1;
    updateRange();
    return true;
}

CMenuItem* COptionMenu::getEntry(std::int32_t index) const {
    return index >= 0 && index < getNbEntries() ? entries[static_cast<std::size_t>(index)].get() : nullptr;
}

bool COptionMenu::setCurrent(std::int32_t index) {
    if (index < 0 || index >= getNbEntries()) return false;
    currentIndex = index;
    CControl::setValue(static_cast<float>(index));
    invalid();
    return true;
}

void COptionMenu::setValue(float newValue) {
    if (std::isfinite(newValue)) setCurrent(static_cast<std::int32_t>(std::lround(newValue)));
}

bool COptionMenu::popup() {
    CFrame* frame = getFrame();
    if (frame == nullptr || entries.empty() || openPopup != nullptr) return false;
    double rowHeight = 0.0;
    const CRect placed =
        OptionMenuPopup::place(*this, translateToFrame(getViewSize()), frame->getViewSize(), rowHeight);
    auto* list = new OptionMenuPopup(*this, placed, rowHeight);
    openPopup = list;
    frame->addOverlay(list);
    return true;
}

void COptionMenu::choose(std::int32_t index) {
    const CMenuItem* item = getEntry(index);
    if (item == nullptr || !item->isSelectable()) return;
    lastResult = index;
    beginEdit();
    setCurrent(index);
    valueChanged();
    endEdit();
}

std::string COptionMenu::getDisplayString() {
    const CMenuItem* current = getCurrent();
    return current != nullptr && !current->isSeparator() ? current->getTitle() : std::string();
}

void COptionMenu::draw(CDrawContext* context) {
    CParamDisplay::draw(context);
}

CMouseEventResult COptionMenu::onMouseDown(CPoint& /*where*/, const CButtonState& buttons) {
    if (!buttons.isLeftButton() && !buttons.isRightButton()) return kMouseEventNotHandled;
    popup();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void COptionMenu::removed(CViewContainer* parentView) {
    if (openPopup != nullptr) openPopup->close();
    CParamDisplay::removed(parentView);
}
