// Hit testing, routing of mouse and key events through containers, the modal view and overlays, focus,
// deferred release, size changes and dirty-area repainting, on the headless platform.

#include "ToolkitTestSupport.h"

#include "CBitmapPixelAccess.h"
#include "CDrawContext.h"
#include "CViewContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using toolkittest::HeadlessFrameFixture;

// A view that fills itself with one colour and writes every event it gets into a shared log.
class ProbeView : public CView {
public:
    ProbeView(std::string probeName, const CRect& size, std::vector<std::string>& eventLog,
              CColor fill = CColor(200, 0, 0))
        : CView(size), name(std::move(probeName)), log(eventLog), color(fill) {}
    ~ProbeView() override {
        if (destroyed != nullptr) *destroyed = true;
    }

    void draw(CDrawContext* context) override {
        ++drawCount;
        context->setFillColor(color);
        context->drawRect(getViewSize(), kDrawFilled);
        setDirty(false);
    }
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override {
        record("down", where);
        if (onDown) onDown(buttons);
        return downResult;
    }
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState&) override {
        record("up", where);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState&) override {
        record("moved", where);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseEntered(CPoint& where, const CButtonState&) override {
        record("entered", where);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState&) override {
        record("exited", where);
        return kMouseEventHandled;
    }
    std::int32_t onKeyDown(CKeyCode& key) override {
        log.push_back(name + " key " + std::to_string(static_cast<int>(key.character)));
        return takesKeys ? 1 : -1;
    }
    void takeFocus() override { log.push_back(name + " takes focus"); }
    void loseFocus() override { log.push_back(name + " loses focus"); }

    std::string name;
    std::vector<std::string>& log;
    CColor color;
    CMouseEventResult downResult = kMouseEventHandled;
    std::function<void(const CButtonState&)> onDown;
    bool takesKeys = true;
    bool* destroyed = nullptr;
    int drawCount = 0;

private:
    void record(const char* what, const CPoint& where) {
        log.push_back(name + " " + what + " " + std::to_string(static_cast<int>(where.x)) + "," +
                      std::to_string(static_cast<int>(where.y)));
    }
};

CColor pixelAt(CBitmap& bitmap, int x, int y) {
    CBitmapPixelAccess access(bitmap);
    return access.getColor(x, y);
}

TEST(ViewRouting, APressGoesToTheTopmostVisibleMouseEnabledViewUnderThePointer) {
    struct Case {
        const char* name;
        std::function<void(ProbeView& lower, ProbeView& upper)> setUp;
        CPoint where;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"overlap: the later view is on top", [](ProbeView&, ProbeView&) {}, {80, 80}, {"upper down 80,80"}},
        {"only the lower view there", [](ProbeView&, ProbeView&) {}, {20, 20}, {"lower down 20,20"}},
        {"hidden views take nothing",
         [](ProbeView&, ProbeView& upper) { upper.setVisible(false); },
         {80, 80},
         {"lower down 80,80"}},
        {"mouse-disabled views let presses through",
         [](ProbeView&, ProbeView& upper) { upper.setMouseEnabled(false); },
         {80, 80},
         {"lower down 80,80"}},
        {"outside a narrowed mouseable area",
         [](ProbeView&, ProbeView& upper) { upper.setMouseableArea(CRect(100, 100, 160, 160)); },
         {80, 80},
         {"lower down 80,80"}},
        {"right and bottom edges are outside", [](ProbeView&, ProbeView&) {}, {160, 100}, {}},
        {"a view that declines passes the press down",
         [](ProbeView&, ProbeView& upper) { upper.downResult = kMouseEventNotHandled; },
         {80, 80},
         {"upper down 80,80", "lower down 80,80"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessFrameFixture fixture;
        std::vector<std::string> log;
        auto* lower = new ProbeView("lower", CRect(10, 10, 110, 110), log);
        auto* upper = new ProbeView("upper", CRect(60, 60, 160, 160), log);
        fixture.frame().addView(lower);
        fixture.frame().addView(upper);
        c.setUp(*lower, *upper);
        fixture.window().mouseDown(c.where);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(ViewRouting, ContainersHandTheirChildrenPointsInTheContainersCoordinates) {
    HeadlessFrameFixture fixture;
    std::vector<std::string> log;
    auto* outer = new CViewContainer(CRect(50, 40, 250, 240));
    auto* inner = new CViewContainer(CRect(20, 30, 120, 130));
    auto* probe = new ProbeView("probe", CRect(10, 10, 30, 30), log);
    inner->addView(probe);
    outer->addView(inner);
    fixture.frame().addView(outer);

    fixture.window().mouseDown(CPoint(50 + 20 + 15, 40 + 30 + 25));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "probe down 15,25");

    CPoint point(15, 25);
    probe->localToFrame(point);
    EXPECT_EQ(point, CPoint(85, 95));
    probe->frameToLocal(point);
    EXPECT_EQ(point, CPoint(15, 25));
    EXPECT_EQ(probe->translateToFrame(probe->getViewSize()), CRect(80, 80, 100, 100));
    EXPECT_EQ(probe->getFrame(), &fixture.frame());
}

TEST(ViewRouting, TheViewThatTookAPressGetsTheMovesAndTheReleaseEvenOutsideItself) {
    HeadlessFrameFixture fixture;
    std::vector<std::string> log;
    auto* a = new ProbeView("a", CRect(0, 0, 100, 100), log);
    auto* b = new ProbeView("b", CRect(100, 0, 200, 100), log);
    fixture.frame().addView(a);
    fixture.frame().addView(b);

    fixture.window().mouseDown(CPoint(50, 50));
    fixture.window().mouseMoved(CPoint(150, 50), kLButton);
    fixture.window().mouseUp(CPoint(150, 60));
    EXPECT_EQ(log, (std::vector<std::string>{"a down 50,50", "a moved 150,50", "a up 150,60"}));

    // A view done with the press gets neither moves nor the release.
    log.clear();
    a->downResult = kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    fixture.window().mouseDown(CPoint(50, 50));
    fixture.window().mouseUp(CPoint(50, 50));
    EXPECT_EQ(log, (std::vector<std::string>{"a down 50,50"}));
}

TEST(ViewRouting, EnterAndExitFollowThePointerAcrossViewsAndOutOfTheWindow) {
    HeadlessFrameFixture fixture;
    std::vector<std::string> log;
    fixture.frame().addView(new ProbeView("a", CRect(0, 0, 100, 100), log));
    fixture.frame().addView(new ProbeView("b", CRect(100, 0, 200, 100), log));

    fixture.window().mouseMoved(CPoint(10, 10));
    fixture.window().mouseMoved(CPoint(20, 10));
    fixture.window().mouseMoved(CPoint(110, 10));
    fixture.window().mouseMoved(CPoint(300, 200)); // over the frame only
    fixture.window().mouseMoved(CPoint(120, 20));
    fixture.window().mouseLeave();
    EXPECT_EQ(
        log, (std::vector<std::string>{"a entered 10,10", "a moved 10,10", "a moved 20,10", "a exited 110,10",
                                       "b entered 110,10", "b moved 110,10", "b exited 300,200",
                                       "b entered 120,20", "b moved 120,20", "b exited 120,20"}));
}

TEST(ViewRouting, TheModalViewAloneTakesTheMouseAndIsDrawnAboveLaterChildren) {
    HeadlessFrameFixture fixture;
    std::vector<std::string> log;
    auto* below = new ProbeView("below", CRect(0, 0, 400, 300), log, CColor(0, 0, 200));
    fixture.frame().addView(below);
    auto* modal = new ProbeView("modal", CRect(100, 100, 200, 200), log, CColor(0, 200, 0));
    ASSERT_TRUE(fixture.frame().setModalView(modal));
    auto* later = new ProbeView("later", CRect(150, 150, 250, 250), log, CColor(200, 0, 0));
    fixture.frame().addView(later);

    fixture.window().click(CPoint(20, 20));   // outside the modal view: swallowed
    fixture.window().click(CPoint(160, 160)); // inside both the modal and the later view
    fixture.window().mouseMoved(CPoint(220, 220));
    EXPECT_EQ(log, (std::vector<std::string>{"modal down 160,160", "modal up 160,160"}));

    CBitmap& image = fixture.window().renderAll();
    EXPECT_EQ(pixelAt(image, 170, 170), CColor(0, 200, 0)); // the modal view covers the later child
    EXPECT_EQ(pixelAt(image, 230, 230), CColor(200, 0, 0));

    // Replacing the modal view releases the old one; clearing it gives the mouse back to the children.
    bool modalDestroyed = false;
    modal->destroyed = &modalDestroyed;
    ASSERT_TRUE(fixture.frame().setModalView(nullptr));
    EXPECT_TRUE(modalDestroyed);
    EXPECT_EQ(fixture.frame().getModalView(), nullptr);
    log.clear();
    fixture.window().click(CPoint(20, 20));
    EXPECT_EQ(log, (std::vector<std::string>{"below down 20,20", "below up 20,20"}));

    // A view that already has a parent cannot become modal.
    EXPECT_FALSE(fixture.frame().setModalView(below));
}

TEST(ViewRouting, AViewRemovedByItsOwnHandlerLivesUntilTheEventIsDone) {
    HeadlessFrameFixture fixture;
    std::vector<std::string> log;
    bool destroyed = false;
    bool destroyedDuringHandler = true;
    auto* dialog = new ProbeView("dialog", CRect(0, 0, 400, 300), log);
    dialog->destroyed = &destroyed;
    dialog->onDown = [&](const CButtonState&) {
        fixture.frame().setModalView(nullptr); // closes itself, as a message box does
        destroyedDuringHandler = destroyed;
        dialog->color = CColor(1, 2, 3); // still a live object here
    };
    fixture.frame().setModalView(dialog);
    fixture.window().mouseDown(CPoint(10, 10));
    EXPECT_FALSE(destroyedDuringHandler);
    EXPECT_TRUE(destroyed);
}

TEST(ViewRouting, KeysGoToTheFocusViewThenToTheModalViewAndAClickElsewhereClearsTheFocus) {
    HeadlessFrameFixture fixture;
    std::vector<std::string> log;
    auto* field = new ProbeView("field", CRect(0, 0, 100, 50), log);
    auto* other = new ProbeView("other", CRect(0, 100, 100, 150), log);
    fixture.frame().addView(field);
    fixture.frame().addView(other);

    fixture.frame().setFocusView(field);
    EXPECT_TRUE(fixture.window().hasKeyboardFocus()); // the window asks the platform for key events
    fixture.window().keyDown(CKeyCode{U'a', VirtualKey::kNone, {}});
    field->takesKeys = false;
    fixture.window().keyDown(CKeyCode{U'b', VirtualKey::kNone, {}});
    fixture.window().click(CPoint(10, 10)); // inside the focus view: it keeps the focus
    fixture.window().click(CPoint(10, 120));
    EXPECT_EQ(fixture.frame().getFocusView(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"field takes focus", "field key 97", "field key 98",
                                             "field down 10,10", "field up 10,10", "field loses focus",
                                             "other down 10,120", "other up 10,120"}));

    // Removing the focus view drops the focus; a modal view gets the keys nobody took.
    log.clear();
    fixture.frame().setFocusView(other);
    fixture.frame().removeView(other);
    EXPECT_EQ(fixture.frame().getFocusView(), nullptr);
    auto* modal = new ProbeView("modal", CRect(0, 0, 50, 50), log);
    fixture.frame().setModalView(modal);
    fixture.window().keyDown(CKeyCode{U'c', VirtualKey::kNone, {}});
    EXPECT_EQ(log, (std::vector<std::string>{"other takes focus", "other loses focus", "modal key 99"}));
}

TEST(ViewRouting, OverlaysGetInputFirstAndAreDrawnAboveTheModalView) {
    HeadlessFrameFixture fixture;
    std::vector<std::string> log;
    fixture.frame().setModalView(new ProbeView("modal", CRect(0, 0, 400, 300), log, CColor(0, 200, 0)));
    auto* overlay = new ProbeView("overlay", CRect(50, 50, 100, 100), log, CColor(0, 0, 200));
    fixture.frame().addOverlay(overlay);
    fixture.window().click(CPoint(10, 10)); // outside the overlay, but overlays get everything
    fixture.window().keyDown(CKeyCode{U'x', VirtualKey::kNone, {}});
    EXPECT_EQ(log, (std::vector<std::string>{"overlay down 10,10", "overlay up 10,10", "overlay key 120"}));
    EXPECT_EQ(pixelAt(fixture.window().renderAll(), 60, 60), CColor(0, 0, 200));

    fixture.frame().removeOverlay(overlay);
    log.clear();
    fixture.window().click(CPoint(10, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"modal down 10,10", "modal up 10,10"}));
}

TEST(ViewRouting, ASizeChangeIsAskedOfTheEditorAndMayBeRefused) {
    struct Case {
        const char* name;
        double width;
        double height;
        bool editorAllows;
        bool expectedResult;
        bool editorAsked;
    };
    const Case cases[] = {
        {"unchanged size", 400, 300, true, false, false},
        {"editor refuses", 500, 350, false, false, true},
        {"editor allows", 500, 350, true, true, true},
        {"no area", 0, 350, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessFrameFixture fixture;
        fixture.editor.allowResize = c.editorAllows;
        EXPECT_EQ(fixture.frame().setSize(c.width, c.height), c.expectedResult);
        EXPECT_EQ(!fixture.editor.sizeRequests.empty(), c.editorAsked);
        if (c.editorAsked) {
            EXPECT_EQ(fixture.editor.sizeRequests.front(), CRect(0, 0, c.width, c.height));
        }
        const CRect expectedSize = c.expectedResult ? CRect(0, 0, c.width, c.height) : CRect(0, 0, 400, 300);
        EXPECT_EQ(fixture.frame().getViewSize(), expectedSize);
        EXPECT_EQ(fixture.window().render().getPixelWidth(), static_cast<int>(expectedSize.getWidth()));
    }
}

TEST(ViewRouting, OnlyDirtyAreasAreRepainted) {
    HeadlessFrameFixture fixture;
    std::vector<std::string> log;
    auto* a = new ProbeView("a", CRect(0, 0, 100, 100), log, CColor(200, 0, 0));
    auto* b = new ProbeView("b", CRect(200, 0, 300, 100), log, CColor(0, 0, 200));
    fixture.frame().addView(a);
    fixture.frame().addView(b);
    fixture.window().render();
    EXPECT_EQ(a->drawCount, 1);
    EXPECT_EQ(b->drawCount, 1);

    fixture.window().render(); // nothing dirty: nothing drawn
    EXPECT_EQ(a->drawCount, 1);

    a->color = CColor(0, 200, 0);
    a->setDirty();
    b->color = CColor(9, 9, 9); // changed but not invalidated: must keep its old pixels
    CBitmap& image = fixture.window().render();
    EXPECT_EQ(a->drawCount, 2);
    EXPECT_EQ(b->drawCount, 1);
    EXPECT_FALSE(a->isDirty());
    EXPECT_EQ(pixelAt(image, 50, 50), CColor(0, 200, 0));
    EXPECT_EQ(pixelAt(image, 250, 50), CColor(0, 0, 200));

    // Hiding a view repaints what was under it.
    a->setVisible(false);
    EXPECT_EQ(pixelAt(fixture.window().render(), 50, 50), kBlackCColor);
}

} // namespace
