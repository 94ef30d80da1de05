// The standard views driven by injected input: option menu, text edit, data browser, file selector.

#include "ToolkitTestSupport.h"

#include "CDataBrowser.h"
#include "CGenericStringListDataBrowserSource.h"
#include "CNewFileSelector.h"
#include "COptionMenu.h"
#include "CTextButton.h"
#include "CTextEdit.h"
#include "FileSelectorPanel.h"
#include "OptionMenuPopup.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

namespace {

using toolkittest::HeadlessFrameFixture;
using toolkittest::RecordingListener;
using Strings = std::vector<std::string>;

// Builds a key press that carries no character, for keys such as Return or the arrows; text goes
// through typeText instead.
CKeyCode key(VirtualKey virt) {
    return CKeyCode{0, virt, {}};
}

// ---- option menu ----

class OptionMenuTest : public ::testing::Test {
protected:
    // Gives the rows alpha 0, beta 1, separator 2, gamma 3 and delta 4. The separator takes an
    // index of its own, and the tags 1, 2 and 16 differ from the indexes, so a test notices when
    // the two are mixed up.
    void SetUp() override {
        toolkittest::registerTestFonts();
        menu = new COptionMenu(CRect(20, 20, 180, 40), &listener, 19002, nullptr, CParamDisplay::kCheckStyle);
        fixture.frame().addView(menu);
        menu->addEntry("alpha")->setTag(1);
        menu->addEntry("beta")->setTag(2);
        menu->addSeparator();
        menu->addEntry("gamma (off)", -1, CMenuItem::kDisabled);
        menu->addEntry("delta")->setTag(16);
    }

    // Clicks inside the closed menu and returns its list. The reference is meant for use while
    // that list is open, so call this again after each choice.
    OptionMenuPopup& open(CButtonState buttons = kLButton) {
        fixture.window().click(CPoint(100, 30), buttons);
        EXPECT_TRUE(menu->isPopupOpen());
        return *menu->getOpenPopup();
    }
    // Asks the open list for the row's place at each call, so the point is right after scrolling
    // too. The list must be open.
    CPoint rowCentre(int row) { return menu->getOpenPopup()->getRowRect(row).getCenter(); }

    HeadlessFrameFixture fixture{CRect(0, 0, 400, 300)};
    RecordingListener listener;
    COptionMenu* menu = nullptr;
};

TEST_F(OptionMenuTest, AClickOnAnEntryChoosesItAndClosesTheList) {
    EXPECT_EQ(menu->getCurrentIndex(), 0);
    OptionMenuPopup& list = open();
    EXPECT_EQ(list.getViewSize().top, 40.0); // right below the menu
    fixture.window().click(rowCentre(1));
    EXPECT_FALSE(menu->isPopupOpen());
    // The recorded text is the control's tag and its value; the value is the entry's index 1, not
    // its tag 2.
    EXPECT_EQ(listener.changes, (Strings{"19002=1"}));
    EXPECT_EQ(menu->getCurrent()->getTag(), 2);
    EXPECT_EQ(menu->getLastResult(), 1);
    // One choice is one edit for the editor: a single begin and a single end.
    EXPECT_EQ(fixture.editor.events, (Strings{"begin 19002", "end 19002"}));

    // The right button opens it too, and choosing the current entry again still reports.
    open(kRButton);
    fixture.window().click(rowCentre(1));
    EXPECT_EQ(listener.changes, (Strings{"19002=1", "19002=1"}));
}

TEST_F(OptionMenuTest, SeparatorsAndDisabledEntriesCannotBeChosenAndAClickOutsideClosesQuietly) {
    // Shares the menu's listener, so a click that fell through the open list to this button would
    // show up in the changes under tag 77.
    auto* underneath = new CTextButton(CRect(250, 200, 350, 240), &listener, 77, "below");
    fixture.frame().addView(underneath);
    open();
    fixture.window().click(rowCentre(2)); // separator
    fixture.window().click(rowCentre(3)); // disabled
    // Clicks on rows that cannot be chosen leave the list open, unlike a click outside it.
    EXPECT_TRUE(menu->isPopupOpen());
    fixture.window().click(CPoint(300, 220)); // outside the list, over another control
    EXPECT_FALSE(menu->isPopupOpen());
    EXPECT_TRUE(listener.changes.empty()); // neither the menu nor the button underneath heard anything
    EXPECT_EQ(menu->getCurrentIndex(), 0);
}

TEST_F(OptionMenuTest, KeysMoveOverSelectableEntriesAndReturnChooses) {
    menu->setCurrent(1);
    OptionMenuPopup& list = open();
    (void)list;
    // One press goes from index 1 to 4.
    fixture.window().keyDown(key(VirtualKey::kDown)); // skips the separator and the disabled entry
    fixture.window().keyDown(key(VirtualKey::kReturn));
    EXPECT_EQ(menu->getCurrentIndex(), 4);
    open();
    fixture.window().keyDown(key(VirtualKey::kEscape));
    EXPECT_FALSE(menu->isPopupOpen());
    // Still the single change from Return: closing the reopened list with Escape reports nothing.
    EXPECT_EQ(listener.changes, (Strings{"19002=4"}));
}

// Sixty rows do not fit into the frame of 300 pixels, so the list has to stay inside it and show a
// window of rows, which must contain the current entry.
TEST_F(OptionMenuTest, AListTallerThanTheFrameScrollsAndOpensAtTheCurrentEntry) {
    menu->removeAllEntry();
    for (int i = 0; i < 60; ++i)
        menu->addEntry("preset " + std::to_string(i));
    menu->setCurrent(45);
    OptionMenuPopup& list = open();
    EXPECT_LE(list.getViewSize().getHeight(), 300.0);
    EXPECT_GE(list.getViewSize().top, 0.0);
    const int visible = list.getVisibleRowCount();
    EXPECT_LT(visible, 60);
    EXPECT_LE(list.getFirstVisibleRow(), 45);
    // The first visible row plus the count is the row just past the window, so together with the
    // check above this says that row 45 can be seen.
    EXPECT_GT(list.getFirstVisibleRow() + visible, 45);

    const int first = list.getFirstVisibleRow();
    fixture.window().wheel(list.getViewSize().getCenter(), -2.0f); // two notches down
    // One row per notch, stopped at 60 - visible, the last position that still fills the list. The
    // limit matters because opening at row 45 may already be close to it.
    EXPECT_EQ(list.getFirstVisibleRow(), std::min(first + 2, 60 - visible));
    // Far more notches than there are rows, to show that scrolling up stops at row 0.
    fixture.window().wheel(list.getViewSize().getCenter(), 100.0f);
    EXPECT_EQ(list.getFirstVisibleRow(), 0);
    fixture.window().click(rowCentre(3));
    EXPECT_EQ(menu->getCurrentIndex(), 3);
}

TEST_F(OptionMenuTest, EntriesCanBeRemovedAndTheValueFollowsTheCurrentIndex) {
    menu->setValue(4.0f);
    EXPECT_EQ(menu->getCurrent()->getTitle(), "delta");
    menu->removeEntry(0);
    // "delta" stays current. With the entry before it gone, its index drops from 4 to 3, and the
    // value drops along with it.
    EXPECT_EQ(menu->getCurrentIndex(), 3);
    EXPECT_FLOAT_EQ(menu->getValue(), 3.0f);
    // The largest value is the last index: four entries are left, counting the separator, so it is
    // 3.
    EXPECT_FLOAT_EQ(menu->getMax(), 3.0f);
    menu->setValue(9.0f); // outside: ignored
    EXPECT_EQ(menu->getCurrentIndex(), 3);
    menu->removeAllEntry();
    EXPECT_EQ(menu->getCurrent(), nullptr);
    fixture.window().click(CPoint(100, 30));
    EXPECT_FALSE(menu->isPopupOpen()); // nothing to list
}

// ---- text edit ----

// The delay-time field's conversion: milliseconds in the "C" locale, 0 for text that is no number,
// limited to 0..2000, as a 0..1 value.
bool millisecondsToValue(const char* text, float& value, CTextEdit*) {
    std::istringstream in(text);
    // A new stream takes the program's global locale. Under one with a decimal comma, "1000.5"
    // would be read only up to the point, so the locale is set before anything is extracted.
    in.imbue(std::locale::classic());
    double ms = 0.0;
    // Covers text such as "abc", where the extraction fails, and gives it a defined result.
    if (!(in >> ms)) ms = 0.0;
    // Limited first and divided afterwards: 750 gives 750 / 2000 = 0.375, 3000 is cut to 2000 and
    // gives 1, and -5 gives 0.
    value = static_cast<float>(std::clamp(ms, 0.0, 2000.0) / 2000.0);
    // Reports success for any text, since input that is no number has already become 0.
    return true;
}

class TextEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        toolkittest::registerTestFonts();
        field = new CTextEdit(CRect(20, 20, 120, 40), &listener, 19004, "250");
        field->setStringToValueFunction(millisecondsToValue);
        fixture.frame().addView(field);
    }
    // Starts an edit and swaps the whole text, leaving the edit open so that the test decides how
    // it ends. Ten backspaces are more than the longest text it meets here, the four characters of
    // "3000"; the surplus ones act on an empty field. A longer text would need more of them.
    void replaceText(const char* text) {
        fixture.window().click(CPoint(60, 30));
        for (int i = 0; i < 10; ++i)
            fixture.window().keyDown(key(VirtualKey::kBackspace));
        fixture.window().typeText(text);
    }

    HeadlessFrameFixture fixture;
    RecordingListener listener;
    CTextEdit* field = nullptr;
};

TEST_F(TextEditTest, TypedTextIsConvertedToTheValueWhenReturnIsPressed) {
    struct Case {
        const char* typed;
        float value;
    };
    // The cases share one field, so each starts from the text the previous one left behind.
    const Case cases[] = {{"750", 0.375f}, {"3000", 1.0f}, {"-5", 0.0f}, {"abc", 0.0f}, {"1000.5", 0.50025f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied for each case, along with the editor's events, so that the counts below belong
        // to this case alone.
        listener.values.clear();
        fixture.editor.events.clear();
        replaceText(c.typed);
        EXPECT_TRUE(field->isTextEditing());
        EXPECT_TRUE(listener.values.empty()); // nothing before the commit
        fixture.window().keyDown(key(VirtualKey::kReturn));
        EXPECT_FALSE(field->isTextEditing());
        // The text stays as typed even where the value was limited: "3000" remains although the
        // value is 1.
        EXPECT_EQ(field->getText(), c.typed);
        // Stops here if nothing was reported, because the next line reads the first element.
        ASSERT_EQ(listener.values.size(), 1u);
        EXPECT_FLOAT_EQ(listener.values[0], c.value);
        EXPECT_EQ(fixture.editor.events, (Strings{"begin 19004", "end 19004"}));
    }
}

TEST_F(TextEditTest, EscapeDropsTheEditAndLeavingTheFocusCommitsOnlyChangedText) {
    replaceText("1234");
    fixture.window().keyDown(key(VirtualKey::kEscape));
    // The text from before the edit is back.
    EXPECT_EQ(field->getText(), "250");
    EXPECT_TRUE(listener.values.empty());

    fixture.window().click(CPoint(60, 30));
    fixture.window().click(CPoint(300, 200)); // focus leaves unchanged text: nobody is told
    EXPECT_TRUE(listener.values.empty());

    replaceText("500");
    fixture.window().click(CPoint(300, 200));
    EXPECT_EQ(field->getText(), "500");
    // 500 / 2000 = 0.25. It is the only value in the list, so the cancelled edit and the unchanged
    // one added none.
    EXPECT_EQ(listener.values, (std::vector<float>{0.25f}));
}

TEST_F(TextEditTest, TheCaretMovesByCharactersThroughUtf8Text) {
    // The literal is split before b because b is a hexadecimal digit and would otherwise be taken
    // into the escape \xac.
    replaceText("a\xc3\xa9\xe2\x82\xac"
                "b"); // a é € b
    // The caret stands behind the b after typing; one step left puts it between € and b.
    fixture.window().keyDown(key(VirtualKey::kLeft));
    fixture.window().keyDown(key(VirtualKey::kBackspace)); // removes €
    // The backspace took all three bytes of €, while the two bytes of é are untouched.
    EXPECT_EQ(field->getEditText(), "a\xc3\xa9"
                                    "b");
    fixture.window().keyDown(key(VirtualKey::kHome));
    fixture.window().keyDown(key(VirtualKey::kDelete)); // removes a
    // Steps over both bytes of é at once; a caret moving by bytes would put the z inside the
    // character and break it.
    fixture.window().keyDown(key(VirtualKey::kRight));  // over é
    fixture.window().typeText("z");
    EXPECT_EQ(field->getEditText(), "\xc3\xa9z"
                                    "b");
    // Text set from outside while the user types does not overwrite the typing.
    field->setText("999");
    fixture.window().keyDown(key(VirtualKey::kReturn));
    // Return commits what was typed, not the 999 set from outside in the meantime.
    EXPECT_EQ(field->getText(), "\xc3\xa9z"
                                "b");
}

TEST_F(TextEditTest, AFieldThatIsNotMouseEnabledCannotBeEdited) {
    field->setMouseEnabled(false);
    fixture.window().click(CPoint(60, 30));
    fixture.window().typeText("7");
    EXPECT_FALSE(field->isTextEditing());
    EXPECT_EQ(field->getText(), "250");
}

// ---- data browser ----

class DataBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        toolkittest::registerTestFonts();
        Strings lines;
        for (int i = 0; i < 50; ++i)
            lines.push_back("line " + std::to_string(i));
        source = new CGenericStringListDataBrowserSource(lines);
        source->setupUI(kTransparentCColor, kWhiteCColor, kGreyCColor, CColor(53, 53, 53), CColor(53, 53, 53),
                        kNormalFont, 20.0);
        // Collects each reported row in order, so that a test can see repeated or missing reports,
        // not only the final selection.
        source->setSelectionChangedFunction(
            [this](std::int32_t row, CDataBrowser*) { selections.push_back(row); });
        // 200 × 200 of rows beside a 10-wide scroll bar: 10 of the 50 rows (1000 pixels) are visible.
        browser = new CDataBrowser(CRect(10, 10, 220, 210), source,
                                   CDataBrowser::kVerticalScrollbar | CDataBrowser::kDrawRowLines, 10.0);
        // The browser has its own reference, so the plain source pointer stays usable in the tests
        // for as long as the browser lives.
        source->forget();
        fixture.frame().addView(browser);
    }

    HeadlessFrameFixture fixture;
    CGenericStringListDataBrowserSource* source = nullptr;
    CDataBrowser* browser = nullptr;
    std::vector<std::int32_t> selections;
};

TEST_F(DataBrowserTest, TheWheelScrollsThreeRowsPerNotchWithinTheList) {
    // Measured from the browser's own corner and without the scroll bar: 210 - 10 = 200 wide.
    EXPECT_EQ(browser->getContentRect(), CRect(0, 0, 200, 200));
    fixture.window().wheel(CPoint(100, 100), -1.0f);
    EXPECT_EQ(browser->getScrollOffset(), CPoint(0, 60));
    // The bar's value is the offset divided by the largest offset, which is 1000 - 200 = 800.
    EXPECT_NEAR(browser->getVerticalScrollbar()->getValue(), 60.0 / 800.0, 1e-6);
    fixture.window().wheel(CPoint(100, 100), 5.0f);
    EXPECT_EQ(browser->getScrollOffset(), CPoint(0, 0));
    fixture.window().wheel(CPoint(100, 100), -100.0f);
    // A hundred notches would be 6000 pixels; the offset stops where the last row touches the
    // bottom edge.
    EXPECT_EQ(browser->getScrollOffset(), CPoint(0, 800));
}

TEST_F(DataBrowserTest, TheScrollBarScrollsByDraggingAndByPages) {
    // Scroller: 200 × 200 / 1000 = 40 long, 160 of free track.
    fixture.window().drag(CPoint(215, 30), CPoint(215, 110), kLButton, 3);
    // The pointer moved 80 of the 160 free pixels, half the track, and so half of the 800 pixels
    // of scrolling.
    EXPECT_EQ(browser->getScrollOffset(), CPoint(0, 400));
    // The scroller now covers y 90 to 130, so 200 is below it. A page is the visible height of
    // 200.
    fixture.window().click(CPoint(215, 200)); // the track below the scroller: one page
    EXPECT_EQ(browser->getScrollOffset(), CPoint(0, 600));
    // At offset 600 the scroller starts at 10 + 120 = 130, so this point is above it.
    fixture.window().click(CPoint(215, 15)); // above it: one page back
    EXPECT_EQ(browser->getScrollOffset(), CPoint(0, 400));
}

TEST_F(DataBrowserTest, AClickSelectsTheRowUnderThePointerWhereverTheListIsScrolled) {
    browser->makeRowVisible(44);
    // Scrolls just far enough for row 44 to be the last one: its lower edge is at 900, less the
    // visible 200 gives 700.
    EXPECT_EQ(browser->getScrollOffset(), CPoint(0, 45 * 20 - 200));
    std::int32_t row = -1;
    std::int32_t column = -1;
    ASSERT_TRUE(browser->getCellAt(CPoint(50, 15), row, column));
    // The point lies 5 pixels below the browser's top, so it hits content position 705, and 705 /
    // 20 falls in row 35.
    EXPECT_EQ(row, 35);
    // In frame coordinates and with the scrolling taken into account: row 35 sits at the browser's
    // top left corner.
    EXPECT_EQ(browser->getCellBounds(35, 0), CRect(10, 10, 210, 30));
    // Nine rows further down, row 35 + 9 = 44.
    fixture.window().click(CPoint(50, 15 + 20 * 9));
    fixture.window().click(CPoint(50, 15 + 20 * 9)); // the same row again: no second change
    EXPECT_EQ(selections, (std::vector<std::int32_t>{44}));
    EXPECT_EQ(browser->getSelectedRow(), 44);

    source->setStringList({"only", "two"}); // a shorter list drops the selection and the scroll
    EXPECT_EQ(browser->getSelectedRow(), -1);
    EXPECT_EQ(browser->getScrollOffset(), CPoint(0, 0));
}

TEST_F(DataBrowserTest, WideColumnsScrollSidewaysWithShiftOrTheHorizontalWheel) {
    class WideSource : public CGenericStringListDataBrowserSource {
    public:
        using CGenericStringListDataBrowserSource::CGenericStringListDataBrowserSource;
        // Makes the column wider than the view, so that there is something to scroll sideways.
        double dbGetColumnWidth(std::int32_t, CDataBrowser*) override { return 500.0; }
    };
    auto* wide = new WideSource(Strings{"a very long line"});
    auto* sideways =
        new CDataBrowser(CRect(0, 220, 200, 300), wide,
                         CDataBrowser::kHorizontalScrollbar | CDataBrowser::kVerticalScrollbar, 10.0);
    wide->forget();
    fixture.frame().addView(sideways);
    fixture.window().wheel(CPoint(50, 240), -2.0f, kShift);
    // Shift turns the ordinary wheel sideways; two notches give 60, which is 30 pixels each.
    EXPECT_EQ(sideways->getScrollOffset(), CPoint(60, 0));
    fixture.window().wheel(CPoint(50, 240), 1.0f, 0, CMouseWheelAxis::kMouseWheelAxisX);
    EXPECT_EQ(sideways->getScrollOffset(), CPoint(30, 0));
    // The vertical bar takes 10 of the 200 pixels, so 190 of the 500 are visible and the largest
    // offset is 310.
    EXPECT_NEAR(sideways->getHorizontalScrollbar()->getValue(), 30.0 / (500.0 - 190.0), 1e-6);
}

// ---- file selector ----

class FileSelectorTest : public ::testing::Test {
protected:
    // The names are picked for the filter: an upper-case extension, one that matches no bank or
    // program filter, a hidden file whose extension would match, and a subfolder with a file of
    // its own.
    void SetUp() override {
        toolkittest::registerTestFonts();
        folder = testsupport::makeTemporaryFolder("selector");
        for (const char* name : {"b.fxb", "a.FXP", "notes.txt", ".hidden.fxb"})
            std::ofstream(folder / name) << "x";
        std::filesystem::create_directory(folder / "sub");
        std::ofstream(folder / "sub" / "c.bnk") << "x";
    }

    SharedPointer<CNewFileSelector> makeSelector(CNewFileSelector::Style style) {
        auto selector = CNewFileSelector::create(&fixture.frame(), style);
        selector->setInitialDirectory(folder.string());
        return selector;
    }
    // Starts the selector and returns at once; the result comes later through the callback, which
    // counts its calls and keeps the chosen path or the word "cancelled". The return value tells
    // whether the selector was started.
    bool run(CNewFileSelector& selector) {
        return selector.run([this](CNewFileSelector* s, bool chosen) {
            ++callbacks;
            outcome = chosen ? std::string(s->getSelectedFile(0)) : std::string("cancelled");
        });
    }
    CPoint rowCentre(FileSelectorPanel& panel, int row) {
        return panel.getBrowser()->getCellBounds(row, 0).getCenter();
    }
    // Views inside the panel have coordinates relative to their parent, while injected clicks need
    // those of the frame.
    CPoint centreOf(CView* view) { return view->translateToFrame(view->getViewSize()).getCenter(); }

    HeadlessFrameFixture fixture{CRect(0, 0, 640, 480)};
    std::filesystem::path folder;
    int callbacks = 0;
    std::string outcome;
};

TEST_F(FileSelectorTest, OpeningBrowsesRealFoldersAndChoosesAFile) {
    auto selector = makeSelector(CNewFileSelector::kSelectFile);
    selector->setTitle("Load bank file");
    selector->addFileExtension(CFileExtension("banks", "bnk"));
    selector->addFileExtension(CFileExtension("VST banks", "fxb"));
    selector->addFileExtension(CFileExtension("VST programs", "fxp"));
    ASSERT_TRUE(run(*selector));
    EXPECT_FALSE(run(*selector)); // already shown
    FileSelectorPanel& panel = *selector->getPanel();
    // The parent comes first, then folders, then files. Extensions match without regard to case,
    // which keeps a.FXP; notes.txt is filtered out and the hidden file is left out although it
    // ends in fxb.
    EXPECT_EQ(panel.getRows(), (Strings{"../", "sub/", "a.FXP", "b.fxb"}));

    fixture.window().mouseDown(rowCentre(panel, 1));
    fixture.window().mouseUp(rowCentre(panel, 1));
    // A double click arrives as a second press that carries an extra flag, so the plain press and
    // release above have to come first.
    fixture.window().mouseDown(rowCentre(panel, 1), kLButton | kDoubleClick); // into "sub"
    fixture.window().mouseUp(rowCentre(panel, 1));
    EXPECT_EQ(panel.getFolder(), (folder / "sub").string());
    EXPECT_EQ(panel.getRows(), (Strings{"../", "c.bnk"}));

    fixture.window().click(rowCentre(panel, 1));
    EXPECT_EQ(panel.getNameField()->getText(), "c.bnk");
    // Picking a row only fills in the name; nothing is reported until the accept button is
    // pressed.
    EXPECT_EQ(callbacks, 0);
    fixture.window().click(centreOf(panel.getAcceptButton()));
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(outcome, (folder / "sub" / "c.bnk").string());
    EXPECT_FALSE(selector->isRunning());
    // The selection can still be read from the selector after it has closed.
    EXPECT_EQ(selector->getNumSelectedFiles(), 1u);
    fixture.window().render(); // the panel is gone from the frame
}

TEST_F(FileSelectorTest, OpeningRefusesANameThatIsNoFileAndEscapeCancels) {
    auto selector = makeSelector(CNewFileSelector::kSelectFile);
    ASSERT_TRUE(run(*selector));
    FileSelectorPanel& panel = *selector->getPanel();
    EXPECT_EQ(panel.getRows(),
              (Strings{"../", "sub/", "a.FXP", "b.fxb", "notes.txt"})); // no filter: all files
    fixture.window().click(centreOf(panel.getNameField()));
    fixture.window().typeText("missing.fxb");
    fixture.window().keyDown(key(VirtualKey::kReturn));
    // A name that does not exist keeps the selector open, with a message in its status line, so
    // the user can correct it.
    EXPECT_TRUE(selector->isRunning());
    EXPECT_FALSE(panel.getStatus().empty());
    fixture.window().keyDown(key(VirtualKey::kEscape));
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(outcome, "cancelled");
    EXPECT_EQ(selector->getNumSelectedFiles(), 0u);
}

TEST_F(FileSelectorTest, SavingAddsTheDefaultExtensionToANameWithoutOne) {
    struct Case {
        const char* typed;
        const char* expectedName;
    };
    // The second name already ends in the default extension, in upper case, and must not get
    // another. Neither file exists, which is accepted when saving but not when opening.
    for (const Case& c : {Case{"session log", "session log.txt"}, Case{"kept.TXT", "kept.TXT"}}) {
        SCOPED_TRACE(c.typed);
        // The counter belongs to the fixture and would otherwise carry over from the first case.
        callbacks = 0;
        auto selector = makeSelector(CNewFileSelector::kSelectSaveFile);
        selector->setTitle("Save Log");
        selector->setDefaultSaveName("Calvane messages.txt");
        selector->setDefaultExtension(CFileExtension("Text file", "txt"));
        ASSERT_TRUE(run(*selector));
        FileSelectorPanel& panel = *selector->getPanel();
        EXPECT_EQ(panel.getNameField()->getText(), "Calvane messages.txt");
        // With no filter added, the default extension limits the rows: only the txt file is
        // listed.
        EXPECT_EQ(panel.getRows(), (Strings{"../", "sub/", "notes.txt"}));
        fixture.window().click(centreOf(panel.getNameField()));
        // The suggested name has 20 characters, so 30 backspaces are sure to empty the field.
        for (int i = 0; i < 30; ++i)
            fixture.window().keyDown(key(VirtualKey::kBackspace));
        fixture.window().typeText(c.typed);
        fixture.window().click(centreOf(panel.getAcceptButton()));
        EXPECT_EQ(callbacks, 1);
        EXPECT_EQ(outcome, (folder / c.expectedName).string());
    }
}

TEST_F(FileSelectorTest, TheCancelButtonCancelsAndAMissingInitialFolderFallsBackToHome) {
    auto selector = CNewFileSelector::create(&fixture.frame(), CNewFileSelector::kSelectFile);
    selector->setInitialDirectory((folder / "does-not-exist").string());
    ASSERT_TRUE(run(*selector));
    // Asks whether both paths lead to the same folder instead of comparing their text, so a link
    // or a different spelling of HOME does not matter. HOME has to be set to an existing folder.
    EXPECT_TRUE(std::filesystem::equivalent(selector->getPanel()->getFolder(), std::getenv("HOME")));
    fixture.window().click(centreOf(selector->getPanel()->getCancelButton()));
    EXPECT_EQ(outcome, "cancelled");
    EXPECT_FALSE(selector->isRunning());
}

} // namespace
