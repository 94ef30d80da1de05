/*
 * Edits one line of UTF-8 text in a buffer kept apart from the stored text. takeFocus() copies
 * text into buffer; keys and clicks then change only buffer and caret, until commit() copies the
 * buffer back and notifies the listener or endEditing() discards it. The editing flag decides
 * which string is shown and whether loseFocus() commits, so the order in which it is cleared
 * matters. The caret is a byte offset that must stay on a character boundary, which the two
 * boundary helpers ensure.
 */
#include "CTextEdit.h"

#include "CDrawContext.h"
#include "CFrame.h"

#include <algorithm>

namespace {

// UTF-8 continuation bytes have the top bits 10: 0xA9 & 0xC0 is 0x80, so it is one, while the lead
// byte 0xC3 gives 0xC0.
bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

// Steps back at least one byte, then over continuation bytes to the lead byte. In "aé" (61 C3 A9)
// position 3 leads to 1; position 0 stays 0.
std::size_t previousBoundary(const std::string& text, std::size_t position) {
    if (position == 0) return 0;
    --position;
    while (position > 0 && isContinuation(text[position]))
        --position;
    return position;
}

std::size_t nextBoundary(const std::string& text, std::size_t position) {
    if (position >= text.size()) return text.size();
    ++position;
    while (position < text.size() && isContinuation(text[position]))
        ++position;
    return position;
}

// Packs six bits into each continuation byte and the rest into the lead byte: U+00E9 gives 0xC0 |
// 3 and 0x80 | 0x29, that is C3 A9. It checks nothing itself, so callers must filter with
// isInsertable() first.
std::string encodeUtf8(char32_t character) {
    std::string out;
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        out += static_cast<char>(0xc0 | (character >> 6));
        out += static_cast<char>(0x80 | (character & 0x3f));
    } else if (character < 0x10000) {
        out += static_cast<char>(0xe0 | (character >> 12));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (character & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (character >> 18));
        out += static_cast<char>(0x80 | ((character >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (character & 0x3f));
    }
    return out;
}

// Refuses control characters below 0x20, DEL, surrogates and values past the end of Unicode, which
// have no valid UTF-8 form or no place in a one-line field.
bool isInsertable(char32_t character) {
    return character >= 0x20 && character != 0x7f && character <= 0x10ffff &&
           !(character >= 0xd800 && character <= 0xdfff);
}

} // namespace

CTextEdit::CTextEdit(const CRect& size, IControlListener* listener, std::int32_t tag, const char* initialText,
                     CBitmap* background, std::int32_t style)
    : CParamDisplay(size, background, style), text(initialText != nullptr ? initialText : "") {
    setListener(listener);
    setTag(tag);
    setHoriAlign(kLeftText);
}

void CTextEdit::setText(const std::string& newText) {
    text = newText;
    invalid();
}

void CTextEdit::takeFocus() {
    editing = true;
    buffer = text;
    caret = buffer.size();
    invalid();
}

void CTextEdit::loseFocus() {
    // Return and Escape clear editing before they drop the focus, so this does nothing for them;
    // Tab leaves it set and gets its commit here.
    if (editing) endEditing(true);
}

void CTextEdit::endEditing(bool keepText) {
    editing = false;
    // Must run before the buffer is cleared, since commit() reads it. With editing already false,
    // a focus change made by the listener cannot commit a second time.
    if (keepText) commit(false);
    buffer.clear();
    caret = 0;
    invalid();
}

void CTextEdit::commit(bool always) {
    // Return passes true and so reports even unchanged text.
    if (!always && buffer == text) return;
    text = buffer;
    if (stringToValue) {
        float newValue = getValue();
        // The text is already stored at this point, so a failed conversion keeps the new text with
        // the old value, and the listener is still told.
        if (stringToValue(text.c_str(), newValue, this)) {
            setValue(newValue);
            bounceValue();
        }
    }
    beginEdit();
    valueChanged();
    endEdit();
}

CMouseEventResult CTextEdit::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    CFrame* frame = getFrame();
    if (frame == nullptr) return kMouseEventNotHandled;
    if (!editing) {
        frame->setFocusView(this);
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // Already editing: put the caret at the character boundary nearest to the click.
    CRect box = getViewSize();
    box.inset(getTextInset(), 0.0);
    // Taken before the caret changes, because textStart() depends on the caret; this gives the
    // shift the text was last laid out with.
    const double start = textStart(nullptr, box);
    std::size_t best = 0;
    double bestDistance = std::abs(where.x - start);
    for (std::size_t position = nextBoundary(buffer, 0); position <= buffer.size();
         position = nextBoundary(buffer, position)) {
        const double x = start + getFont().getStringWidth(buffer.substr(0, position).c_str());
        // Strictly less, so a click midway between two boundaries picks the left one. With
        // boundaries at 10, 18 and 26, a click at 15 picks 18.
        if (std::abs(where.x - x) < bestDistance) {
            bestDistance = std::abs(where.x - x);
            best = position;
        }
        // nextBoundary() returns the size again at the end, so the loop condition alone would
        // never stop. This also ends the single pass over an empty buffer.
        if (position == buffer.size()) break;
    }
    caret = best;
    invalid();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

std::int32_t CTextEdit::onKeyDown(CKeyCode& key) {
    if (!editing) return -1;
    CFrame* frame = getFrame();
    switch (key.virt) {
    case VirtualKey::kReturn:
        commit(true);
        editing = false; // already committed: leaving the focus must not report again
        if (frame != nullptr) frame->setFocusView(nullptr);
        endEditing(false);
        return 1;
    case VirtualKey::kEscape:
        // Cleared first so that losing the focus does not commit the text being dropped.
        editing = false;
        if (frame != nullptr) frame->setFocusView(nullptr);
        endEditing(false);
        return 1;
    case VirtualKey::kTab:
        if (frame != nullptr) frame->setFocusView(nullptr);
        return 1;
    case VirtualKey::kBackspace:
        if (caret > 0) {
            const std::size_t start = previousBoundary(buffer, caret);
            buffer.erase(start, caret - start);
            caret = start;
        }
        break;
    case VirtualKey::kDelete:
        if (caret < buffer.size()) buffer.erase(caret, nextBoundary(buffer, caret) - caret);
        break;
    case VirtualKey::kLeft:
        caret = previousBoundary(buffer, caret);
        break;
    case VirtualKey::kRight:
        caret = nextBoundary(buffer, caret);
        break;
    case VirtualKey::kHome:
        caret = 0;
        break;
    case VirtualKey::kEnd:
        caret = buffer.size();
        break;
    case VirtualKey::kUp:
    case VirtualKey::kDown:
        return -1;
    case VirtualKey::kNone:
        // Characters typed with Control held are not inserted; -1 leaves the key unconsumed.
        if (!isInsertable(key.character) || key.modifiers.has(kControl)) return -1;
        {
            const std::string inserted = encodeUtf8(key.character);
            buffer.insert(caret, inserted);
            // Advances by bytes, not characters: an inserted "é" moves the caret by 2.
            caret += inserted.size();
        }
        break;
    }
    invalid();
    return 1;
}

// Where the text starts: by the alignment, moved left while editing so the caret stays inside the box.
double CTextEdit::textStart(CDrawContext* /*context*/, const CRect& box) const {
    const std::string& shown = editing ? buffer : text;
    const double width = getFont().getStringWidth(shown.c_str());
    double start = box.left;
    if (getHoriAlign() == kCenterText) start = box.left + (box.getWidth() - width) / 2.0;
    if (getHoriAlign() == kRightText) start = box.right - width;
    if (editing) {
        const double caretX = start + getFont().getStringWidth(buffer.substr(0, caret).c_str());
        // Brings the caret to one pixel inside the right edge. In a box from 0 to 100 with
        // left-aligned text 130 wide and the caret at its end, 130 exceeds 99, so start becomes
        // -31.
        if (caretX > box.right - 1.0) start -= caretX - (box.right - 1.0);
        // Text that fits needs no scrolling: at width 99.5 the step above would give -0.5, which
        // would cut off the left edge.
        if (start < box.left && width <= box.getWidth()) start = box.left;
    }
    return start;
}

void CTextEdit::draw(CDrawContext* context) {
    if ((getStyle() & kNoDrawStyle) == 0) {
        drawBack(context);
        CRect box = getViewSize();
        box.inset(getTextInset(), 0.0);
        const std::string& shown = editing ? buffer : text;
        const double start = textStart(context, box);
        context->setFont(getFont());
        context->setFontColor(getFontColor());
        if ((getStyle() & kNoTextStyle) == 0 && !shown.empty()) {
            CRect textBox = box;
            textBox.left = start;
            textBox.right = start + getFont().getStringWidth(shown.c_str()) + 1.0;
            // Drawn left-aligned whatever the field's alignment, because start already includes
            // it.
            context->drawString(shown.c_str(), textBox, kLeftText);
        }
        if (editing) {
            const double x = std::round(start + getFont().getStringWidth(buffer.substr(0, caret).c_str()));
            // About one line high, but at least two pixels short of the box: size 12 gives 14.4 in
            // a box 20 high, and 10 in one 12 high.
            const double height = std::min(getFont().getSize() * 1.2, box.getHeight() - 2.0);
            const double top = box.top + (box.getHeight() - height) / 2.0;
            context->setFrameColor(getFontColor());
            context->setLineWidth(1.0);
            context->setDrawMode(kAliasing);
            context->drawLine(CPoint(x, top), CPoint(x, top + height));
        }
    }
    setDirty(false);
}
