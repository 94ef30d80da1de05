#pragma once

#include "CView.h"
#include "SharedPointer.h"

#include <string>

class CVSTGUITimer;

// A message that closes itself: shown as the frame's modal view, it counts `ticks` half seconds down
// (showing the count) and then clears the modal slot. A left click closes it at once. [ui-thread]
class cTimedResponse : public CView {
public:
    static constexpr std::uint32_t kTickMs = 500;
    static constexpr std::size_t kMaxMessageLength = 511;

    cTimedResponse(const CRect& size, const char* message, int ticks);
    ~cTimedResponse() override;

    const std::string& getMessage() const { return message; }
    // Ticks left; the number shown.
    int getCounter() const { return counter; }
    bool isRunning() const;
    CRect getBox() const;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    const char* getClassName() const override { return "cTimedResponse"; }

private:
    void tick();
    void finish();

    std::string message;
    int counter;
    SharedPointer<CVSTGUITimer> timer;
};
