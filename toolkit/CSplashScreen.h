#pragma once

#include "CControl.h"
#include "SharedPointer.h"

// A button that shows another view (a dialog, a picture) as the frame's modal view. [ui-thread]
//
// Event → response: a left press on a closed splash sets the value to maximum and, when the frame takes
// the splash view as its modal view, reports it (begin, reported, end); if the frame refuses, the value
// stays at minimum and nothing is reported. unSplash() takes the view away again and sets the value back
// to minimum without reporting.
class CSplashScreen : public CControl {
public:
    // Adopts the caller's reference to splashView.
    CSplashScreen(const CRect& size, IControlListener* listener, std::int32_t tag, CView* splashView);
    ~CSplashScreen() override;

    CView* getSplashView() const { return splashView.get(); }
    // The rectangle the splash view takes when shown (frame coordinates).
    virtual void setDisplayArea(const CRect& rect);
    bool isSplashShown() const;
    virtual void unSplash();

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    const char* getClassName() const override { return "CSplashScreen"; }

private:
    SharedPointer<CView> splashView;
};
