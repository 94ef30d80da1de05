// Opens a frame with one of each toolkit view in a top-level X11 window, for trying the toolkit by hand.
//   calvane-toolkit-demo [--font file.ttf] [--headless picture.png]
// --font registers a font file as the default family "Arial" (DejaVu Sans when present otherwise);
// --headless renders the frame into a PNG instead of opening a window.

#include "CDataBrowser.h"
#include "CDrawContext.h"
#include "CFontRegistry.h"
#include "CFrame.h"
#include "CGenericStringListDataBrowserSource.h"
#include "CMovieButton.h"
#include "CNewFileSelector.h"
#include "COffscreenContext.h"
#include "COptionMenu.h"
#include "CParamDisplay.h"
#include "CSlider.h"
#include "CSplashScreen.h"
#include "CTextButton.h"
#include "CTextEdit.h"
#include "CVSTGUITimer.h"
#include "PluginGUIEditor.h"
#include "platform/headless/HeadlessFrame.h"
#include "platform/x11/X11Frame.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

volatile std::sig_atomic_t interrupted = 0;

enum Tag { kSliderTag = 1, kMenuTag, kFieldTag, kOpenTag, kSaveTag, kMovieTag, kSplashTag, kHorizontalTag };

// A view that shows the all-directions cursor while it is dragged, and the drag distance.
class DragPad : public CView {
public:
    explicit DragPad(const CRect& size) : CView(size) {}
    void draw(CDrawContext* context) override {
        context->setDrawMode(kAntiAliasing | kNonIntegralMode);
        context->setFillColor(dragging ? CColor(90, 70, 40) : CColor(60, 60, 66));
        context->setFrameColor(CColor(150, 150, 160));
        context->setLineWidth(1.0);
        CGraphicsPath path;
        path.addRoundRect(getViewSize(), 6.0);
        context->drawGraphicsPath(path, CDrawContext::kPathFilled);
        context->drawGraphicsPath(path, CDrawContext::kPathStroked);
        context->setFont(kNormalFont);
        context->setFontColor(CColor(230, 230, 230));
        context->drawString(text.c_str(), getViewSize());
        setDirty(false);
    }
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override {
        if (!buttons.isLeftButton()) return kMouseEventNotHandled;
        dragging = true;
        start = where;
        if (CFrame* frame = getFrame()) frame->setCursor(CCursorType::kCursorSizeAll);
        invalid();
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState&) override {
        if (!dragging) return kMouseEventNotHandled;
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "dragged %+.0f, %+.0f", where.x - start.x, where.y - start.y);
        text = buffer;
        invalid();
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint&, const CButtonState&) override {
        dragging = false;
        if (CFrame* frame = getFrame()) frame->setCursor(CCursorType::kCursorDefault);
        invalid();
        return kMouseEventHandled;
    }

private:
    bool dragging = false;
    CPoint start;
    std::string text = "drag me";
};

// A modal "about" view shown by the splash button; a click anywhere closes it.
class AboutView : public CView {
public:
    explicit AboutView(const CRect& size) : CView(size) {}
    void draw(CDrawContext* context) override {
        context->setFillColor(CColor(40, 120, 255, 111));
        context->drawRect(getViewSize(), kDrawFilled);
        CRect box = getViewSize();
        box.inset(box.getWidth() * 0.25, box.getHeight() * 0.3);
        context->setFillColor(CColor(53, 53, 53));
        context->drawRect(box, kDrawFilled);
        context->setFont(CFontDesc("Arial", 16.0, kBoldFace));
        context->setFontColor(CColor(255, 255, 188));
        context->drawString("[   toolkit demo   ]", box);
        setDirty(false);
    }
    CMouseEventResult onMouseDown(CPoint&, const CButtonState&) override {
        if (splash != nullptr) splash->unSplash();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    CSplashScreen* splash = nullptr;
};

class Demo : public IControlListener {
public:
    explicit Demo(CFrame& demoFrame) : frame(demoFrame) {
        frame.setBackgroundColor(CColor(36, 36, 40));

        display = new CParamDisplay(CRect(20, 20, 140, 44));
        display->setBackColor(CColor(20, 20, 22));
        display->setFontColor(CColor(255, 255, 188));
        display->setValueToStringFunction([](float value, std::string& text, CParamDisplay*) {
            text = std::to_string(static_cast<int>(value * 100.0f + 0.5f)) + " %";
            return true;
        });
        frame.addView(display);

        auto* slider = new CSlider(CRect(20, 60, 44, 260), this, kSliderTag,
                                   CSlider::kVertical | CSlider::kInverseStyle);
        slider->setZoomFactor(10.2);
        slider->setDefaultValue(0.5f);
        frame.addView(slider);
        auto* horizontal = new CSlider(CRect(60, 236, 300, 260), this, kHorizontalTag,
                                       CSlider::kHorizontal | CSlider::kRight);
        frame.addView(horizontal);

        menu = new COptionMenu(CRect(160, 20, 320, 44), this, kMenuTag, nullptr,
                               CParamDisplay::kCheckStyle | CParamDisplay::kRoundRectStyle);
        for (const char* theme : {"pure", "dark wood", "night", "paper", "contrast"})
            menu->addEntry(theme);
        menu->addSeparator();
        menu->addEntry("Some appearance files are missing", -1, CMenuItem::kDisabled);
        menu->setFont(CFontDesc("Arial", 13.0));
        frame.addView(menu);

        auto* field = new CTextEdit(CRect(60, 60, 160, 82), this, kFieldTag, "750");
        field->setBackColor(CColor(188, 188, 188));
        field->setFontColor(CColor(35, 35, 35));
        field->setStringToValueFunction([](const char* text, float& value, CTextEdit*) {
            value = static_cast<float>(std::clamp(std::atof(text), 0.0, 2000.0) / 2000.0);
            return true;
        });
        frame.addView(field);

        frame.addView(new CTextButton(CRect(180, 60, 260, 84), this, kOpenTag, "Open..."));
        frame.addView(new CTextButton(CRect(270, 60, 350, 84), this, kSaveTag, "Save as..."));

        frame.addView(new CMovieButton(CRect(60, 100, 100, 120), this, kMovieTag, 20.0, makeMovieImage()));

        auto* about = new AboutView(frame.getViewSize());
        auto* splash = new CSplashScreen(CRect(120, 98, 200, 122), this, kSplashTag, about);
        about->splash = splash;
        frame.addView(splash);
        auto* splashLabel = new CTextButton(CRect(120, 98, 200, 122), nullptr, -1, "About");
        splashLabel->setMouseEnabled(false); // drawn over the splash button, which takes the clicks
        frame.addView(splashLabel);

        frame.addView(new DragPad(CRect(220, 98, 350, 122)));

        log = new CGenericStringListDataBrowserSource();
        log->setupUI(CColor(60, 100, 170), CColor(255, 255, 188), kGreyCColor, CColor(53, 53, 53),
                     CColor(48, 48, 52), CFontDesc("Arial", 11.0));
        auto* browser =
            new CDataBrowser(CRect(60, 136, 350, 226), log,
                             CDataBrowser::kVerticalScrollbar | CDataBrowser::kDrawRowLines, 10.0);
        log->forget();
        browser->getVerticalScrollbar()->setScrollerColor(CColor(255, 102, 102, 144));
        browser->setBackgroundColor(CColor(53, 53, 53));
        frame.addView(browser);
        logBrowser = browser;
        addLine("values and choices appear here");

        clock = new CParamDisplay(CRect(240, 270, 350, 290));
        clock->setStyle(CParamDisplay::kNoFrame);
        clock->setTransparency(true);
        clock->setFontColor(CColor(150, 150, 160));
        clock->setHoriAlign(kRightText);
        frame.addView(clock);
        timer = owned(new CVSTGUITimer([this](CVSTGUITimer*) { tick(); }, 500));
        tick();
    }

    void valueChanged(CControl* control) override {
        char line[160];
        std::snprintf(line, sizeof(line), "tag %d = %.3f", control->getTag(),
                      static_cast<double>(control->getValue()));
        addLine(line);
        if (control->getTag() == kSliderTag) {
            display->setValue(control->getValue());
            display->invalid();
        }
        if ((control->getTag() == kOpenTag || control->getTag() == kSaveTag) && control->getValue() == 0.0f)
            chooseFile(control->getTag() == kSaveTag);
    }

private:
    static SharedPointer<CBitmap> makeMovieImage() {
        auto context = COffscreenContext::create(nullptr, 40, 40);
        context->beginDraw();
        context->setDrawMode(kAntiAliasing | kNonIntegralMode);
        for (int state = 0; state < 2; ++state) {
            const CRect cell(0, state * 20, 40, state * 20 + 20);
            context->setFillColor(state == 0 ? CColor(60, 60, 66) : CColor(255, 102, 102));
            context->drawRect(cell, kDrawFilled);
            context->setFontColor(kWhiteCColor);
            context->setFont(CFontDesc("Arial", 11.0, kBoldFace));
            context->drawString(state == 0 ? "off" : "ON", cell);
        }
        context->endDraw();
        return context->getBitmap();
    }

    void chooseFile(bool save) {
        auto selector = CNewFileSelector::create(&frame, save ? CNewFileSelector::kSelectSaveFile
                                                              : CNewFileSelector::kSelectFile);
        selector->setTitle(save ? "Save Log" : "Load bank file");
        if (save) {
            selector->setDefaultSaveName("demo log.txt");
            selector->setDefaultExtension(CFileExtension("Text file", "txt"));
        } else {
            selector->addFileExtension(CFileExtension("PNG images", "png"));
            selector->addFileExtension(CFileExtension("Text files", "txt"));
        }
        selector->run([this](CNewFileSelector* chosen, bool ok) {
            addLine(ok ? std::string("chose ") + chosen->getSelectedFile(0) : std::string("cancelled"));
        });
    }

    void addLine(const std::string& line) {
        std::vector<std::string> lines = log->getStringList();
        lines.push_back(line);
        log->setStringList(std::move(lines));
        logBrowser->makeRowVisible(static_cast<std::int32_t>(log->getStringList().size()) - 1);
    }

    void tick() {
        const std::time_t now = std::time(nullptr);
        char text[32];
        std::strftime(text, sizeof(text), "%H:%M:%S", std::localtime(&now));
        clock->setValueToStringFunction([value = std::string(text)](float, std::string& out, CParamDisplay*) {
            out = value;
            return true;
        });
        clock->invalid();
    }

    CFrame& frame;
    CParamDisplay* display = nullptr;
    CParamDisplay* clock = nullptr;
    COptionMenu* menu = nullptr;
    CGenericStringListDataBrowserSource* log = nullptr;
    CDataBrowser* logBrowser = nullptr;
    SharedPointer<CVSTGUITimer> timer;
};

} // namespace

int main(int argc, char** argv) {
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const char* headlessPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) {
            fontPath = argv[++i];
        } else if (std::strcmp(argv[i], "--headless") == 0 && i + 1 < argc) {
            headlessPath = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--font file.ttf] [--headless picture.png]\n", argv[0]);
            return 2;
        }
    }
    if (!CFontRegistry::registerFont("Arial", fontPath))
        std::fprintf(stderr, "cannot read the font %s; using the system's fonts\n", fontPath.c_str());

    PluginGUIEditor editor;
    auto* frame = new CFrame(CRect(0, 0, 370, 300), &editor);
    Demo demo(*frame);
    int status = 0;
    if (headlessPath != nullptr) {
        frame->open(nullptr, PlatformType::kHeadless);
        if (!Toolkit::HeadlessFrame::of(*frame)->savePng(headlessPath)) {
            std::fprintf(stderr, "cannot write %s\n", headlessPath);
            status = 1;
        }
    } else if (!frame->open(nullptr, PlatformType::kX11Window)) {
        std::fprintf(stderr, "cannot open a window (is DISPLAY set?)\n");
        status = 1;
    } else {
        std::signal(SIGINT, [](int) { interrupted = 1; });
        auto* window = dynamic_cast<Toolkit::X11Frame*>(frame->getPlatformFrame());
        // The host's part: idle calls on the thread that opened the frame, here every 10 ms.
        while (interrupted == 0 && !window->isCloseRequested()) {
            frame->idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    frame->close();
    frame->forget();
    return status;
}
