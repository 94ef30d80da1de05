// The toolbar with a real instance in a headless editor, driven by injected clicks and drags: preset
// menus and steppers, compare, themes, zoom with its timed message, the main menu, the randomiser.
// Index: fixtures · preset menus and steppers · compare · main menu and help · themes · zoom · randomiser

#include "EditorTestBench.h"
#include "ToolBarTestSupport.h"

#include "AboutBoxText.h"
#include "AppearanceManager.h"
#include "CBitmapPixelAccess.h"
#include "CKickPreviousNext.h"
#include "CKickTwiceZoom.h"
#include "COptionMenu.h"
#include "CPopup.h"
#include "CRandWidget.h"
#include "CSimpleLabel.h"
#include "GlyBackgroundBitmap.h"
#include "LaunchWatcher.h"
#include "MultiActionDialogButton.h"
#include "PanelLayout.h"
#include "PresetManager.h"
#include "Program.h"
#include "SaveDialog.h"
#include "ToolBar.h"
#include "ToolBarListener.h"
#include "ToolBarOptions.h"
#include "cCustomDialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using editortest::InstanceBench;
using namespace toolbartest;
namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------------
// Fixtures
// ---------------------------------------------------------------------------------------------------

class ToolBarTest : public ToolBarFixture {};

// ---------------------------------------------------------------------------------------------------
// Preset menus and steppers
// ---------------------------------------------------------------------------------------------------

TEST_F(ToolBarTest, MenusListTheCategoriesAndTheCurrentCategorysPresets) {
    // The expected lists are taken from the preset manager and compared as whole vectors, so a
    // wrong order, a missing title or a surplus entry in a menu fails as well as a wrong name.
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    ToolBar& toolBar = bench.editor->getToolBar();
    PresetManager& presets = bench.core->getPresetManager();
    std::vector<std::string> categories;
    // Categories without programs are left out of the expectation, because the menu does not list
    // them.
    for (const std::string& name : presets.getCategories())
        if (!presets.getProgramsInCategory(name.c_str()).empty()) categories.push_back(name);
    EXPECT_EQ(titles(*toolBar.getCategoryMenu()), categories);
    // The stepper counts from 0 like the menu, so its maximum is the last index: five listed
    // categories give 4.
    EXPECT_EQ(toolBar.getCategoryStepper()->getMax(), static_cast<float>(categories.size() - 1));

    // Both menus must already have the manager's current program selected after opening, before a
    // click or an idle tick.
    const Program* current = presets.getCurrentProgram();
    EXPECT_EQ(toolBar.getCategoryMenu()->getCurrent()->getTitle(), current->getCategory());
    EXPECT_EQ(toolBar.getPresetMenu()->getCurrent()->getTitle(), current->getName());
    std::vector<std::string> names;
    for (const Program* program : presets.getProgramsInCategory(current->getCategory().c_str()))
        names.push_back(program->getName());
    EXPECT_EQ(titles(*toolBar.getPresetMenu()), names);
}

// Choosing a category loads its first preset and drops the edits of the one before.
TEST_F(ToolBarTest, ChoosingACategoryLoadsItsFirstPresetAndDropsEdits) {
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    ToolBar& toolBar = bench.editor->getToolBar();
    PresetManager& presets = bench.core->getPresetManager();
    Program* edited = presets.getCurrentProgram();
    // Read before the knob is turned, since the edit writes into the program. Read afterwards, it
    // would hold the edited value, and the last comparison could not show that the edit was
    // dropped.
    const float saved = edited->getParameterValue(kFeed1);
    editKnob(bench, kFeed1);
    // Without this guard the later check that the program is no longer dirty would also pass if
    // the edit had never arrived.
    ASSERT_TRUE(edited->isDirty());

    // Entry 2 is the third category, which is why the category stepper is expected at 2.0 below.
    // The test needs at least three listed categories.
    const std::string target = toolBar.getCategoryMenu()->getEntry(2)->getTitle();
    choose(bench.window(), *toolBar.getCategoryMenu(), target);
    const Program* chosen = presets.getCurrentProgram();
    EXPECT_EQ(chosen->getCategory(), target);
    // This compares pointers: the current program must be the very object at the front of the
    // category, not just one with the same name.
    EXPECT_EQ(chosen, presets.getProgramsInCategory(target.c_str()).front());
    EXPECT_EQ(toolBar.getPresetMenu()->getCurrentIndex(), 0);
    EXPECT_EQ(toolBar.getPresetMenu()->getCurrent()->getTitle(), chosen->getName());
    EXPECT_EQ(toolBar.getCategoryStepper()->getValue(), 2.0f);
    // The program that was left is checked through the pointer taken before the switch. Its dirty
    // flag and its value must both be back to the saved state, as clearing the flag alone would
    // keep the edit.
    EXPECT_FALSE(edited->isDirty());
    EXPECT_FLOAT_EQ(edited->getParameterValue(kFeed1), saved);
    // The panel follows the new program at the next idle tick.
    bench.editor->idle();
    EXPECT_FLOAT_EQ(bench.content()->value(kFeed1), chosen->getParameterValue(kFeed1));
}

// The lead's GUI check steps presets with a click on the preset stepper's right half; these are the
// reference coordinates it uses (times the zoom factor).
TEST_F(ToolBarTest, SteppersMoveThroughPresetsAndCategories) {
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    ToolBar& toolBar = bench.editor->getToolBar();
    PresetManager& presets = bench.core->getPresetManager();
    // The clicks below use reference units without a factor, so they hit the steppers only while
    // the editor is open at scale 1. These two rectangles establish that first.
    EXPECT_EQ(toolBar.getPresetStepper()->getViewSize(), CRect(329.12, 32, 524.64, 44));
    EXPECT_EQ(toolBar.getCategoryStepper()->getViewSize(), CRect(153.152, 32, 329.12, 44));
    // The halves meet at the middle of each rectangle. The preset stepper's middle is (329.12 +
    // 524.64) / 2 = 426.88, so 476 steps forwards and 378 back. The category stepper's middle is
    // 241.136, so 290 steps forwards.
    const CPoint nextPreset(476, 38);
    const CPoint previousPreset(378, 38);
    const CPoint nextCategory(290, 38);

    // Kept as the starting point: the preset steps must leave the category alone, and the category
    // step must raise it by exactly one.
    const std::size_t category = presets.getCurrentCategoryIndex();
    bench.window().click(nextPreset);
    EXPECT_EQ(presets.getCurrentProgramIndex(), 1u);
    EXPECT_EQ(toolBar.getPresetMenu()->getCurrentIndex(), 1);
    // Two clicks that cancel out: the index goes from 1 to 2 and back to 1. Ending at 1 shows that
    // the left half steps back by the same amount as the right half steps forwards.
    bench.window().click(nextPreset);
    bench.window().click(previousPreset);
    EXPECT_EQ(presets.getCurrentProgramIndex(), 1u);
    EXPECT_EQ(presets.getCurrentCategoryIndex(), category);

    bench.window().click(nextCategory);
    EXPECT_EQ(presets.getCurrentCategoryIndex(), category + 1);
    // The index was 1 before this click, so 0 shows that a new category starts at its first preset
    // instead of keeping the old position.
    EXPECT_EQ(presets.getCurrentProgramIndex(), 0u);
    // The preset stepper has to be reset together with the program. A value left at 1 would put
    // the stepper and the preset menu out of step after a change of category.
    EXPECT_EQ(toolBar.getPresetStepper()->getValue(), 0.0f);
    EXPECT_EQ(toolBar.getCategoryMenu()->getCurrent()->getTitle(),
              presets.getCurrentProgram()->getCategory());
}

// Hosts open the editor at the default zoom step (1.4); a click at (666, 53) of the window is on the
// preset stepper's right half there.
TEST_F(ToolBarTest, AtTheDefaultZoomTheNextPresetIsAtAFixedPoint) {
    // A stored zoom would take the place of the default step, so the preferences are emptied
    // before the bench is built.
    editortest::clearPreferences();
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    // The fixed point below is valid at this window size alone, so the test stops here if the
    // width differs. Divided by 1.4, (666, 53) is about (475.7, 37.9) in reference units, to the
    // right of the stepper's middle at 426.88.
    ASSERT_EQ(bench.editor->getWidth(), 1052);
    PresetManager& presets = bench.core->getPresetManager();
    // Two clicks on the same point are expected to reach programs 1 and 2, so the point must still
    // hit the stepper after the first change of preset.
    for (std::size_t expected = 1; expected < 3; ++expected) {
        bench.window().click(CPoint(666, 53));
        EXPECT_EQ(presets.getCurrentProgramIndex(), expected);
    }
}

// Long category and preset names stay inside their menu fields: nothing drawn in the field's first
// columns (a centred text wider than the field was cut there) nor in the gap before the bars at its right
// end (where long names ran under them).
TEST_F(ToolBarTest, LongNamesFitInsideTheirMenuFields) {
    struct Case {
        const char* preset;
        int zoomIndex;
    };
    for (const Case c :
         {Case{"Doubling and Slapback: Rockabilly Slap", 1}, Case{"Basic Echoes: Dark Half Note Repeats", 1},
          Case{"Special Effects: Runaway Feedback (Sustains)", 5},
          Case{"Rhythmic: Dotted Eighth and Quarter", 0}}) {
        SCOPED_TRACE(c.preset);
        // The look and the zoom are stored before the bench exists, so that the editor opens with
        // them and no live zoom is involved.
        editortest::preferLook("pure", c.zoomIndex);
        InstanceBench bench;
        PresetManager& presets = bench.core->getPresetManager();
        const auto& names = presets.getIndexedFactoryProgramNames();
        // The position in the name list is used as the factory index, so both must have the same
        // order. The assertion below keeps a misspelt name from turning the end of the list into
        // an index.
        const auto found = std::find(names.begin(), names.end(), c.preset);
        ASSERT_NE(found, names.end());
        // The program is chosen before the editor opens, so this case covers the names as the
        // menus first show them, without a change of preset in the open editor.
        presets.selectFactoryProgramByIndex(static_cast<std::size_t>(found - names.begin()));
        ASSERT_TRUE(bench.open());
        bench.editor->idle();
        CBitmap& shot = bench.window().renderAll();
        CBitmapPixelAccess pixels(shot);
        // These factors turn reference units into bitmap pixels. They are worked out separately
        // for width and height from the real frame, so that a rounded window size is allowed for.
        const double sx = bench.frame()->getWidth() / PanelLayout::kReferenceWidth;
        const double sy = bench.frame()->getHeight() / PanelLayout::kReferenceHeight;
        for (std::size_t menu = 0; menu < 2; ++menu) {
            const PanelLayout::Rect& field = PanelLayout::kMenuFields[menu];
            // The table of bar positions is read one place further on than the menu fields: field
            // 0 goes with entry 1 and field 1 with entry 2.
            const double barLeft = PanelLayout::kMenuBarLefts[menu + 1];
            // Lit pixels in a band of columns (reference units) across the field's height.
            auto lit = [&](double from, double to) {
                int count = 0;
                // Starts are rounded up and ends are cut down, so pixels only partly inside the
                // band are not counted. At a factor of 1.4, a band from 11 to 13 runs from 15.4 to
                // 18.2 and covers columns 16 and 17. Light from a neighbouring element on a shared
                // edge pixel therefore cannot fail the checks for zero.
                for (int y = static_cast<int>(std::ceil(field.top * sy));
                     y < static_cast<int>(field.bottom * sy); ++y)
                    for (int x = static_cast<int>(std::ceil(from * sx)); x < static_cast<int>(to * sx); ++x)
                        count += GlyBackgroundBitmap::lightness(pixels.getColor(x, y)) > 60 ? 1 : 0;
                return count;
            };
            // This comes first because a field with nothing drawn in it would pass both checks for
            // zero below.
            EXPECT_GT(lit(field.left, barLeft), 50) << "menu " << menu << " shows its name";
            // (The first unit holds the divider between the two fields.)
            EXPECT_EQ(lit(field.left + 1, field.left + 3), 0)
                << "menu " << menu << ": the name is cut at the left";
            // The last two reference units before the bars must stay dark. One pixel lighter than
            // the threshold is enough to fail.
            EXPECT_EQ(lit(barLeft - 2, barLeft), 0) << "menu " << menu << ": the name reaches the bars";
        }
    }
}

// A program change from the host (MIDI, automation of the program) rebuilds and selects both menus.
TEST_F(ToolBarTest, ProgramChangesFromTheCoreReachTheMenus) {
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    ToolBar& toolBar = bench.editor->getToolBar();
    PresetManager& presets = bench.core->getPresetManager();
    // The manager switches first and the editor is told afterwards, so the new program is already
    // current when the menus are brought up to date. The checks come after an idle tick.
    presets.selectProgram(3, 2);
    bench.editor->programChanged(3, 2);
    bench.editor->idle();
    EXPECT_EQ(toolBar.getCategoryMenu()->getCurrentIndex(), 3);
    // The title is compared as well as the stepper's position, because an index of 2 could also be
    // right in a preset menu still filled from the former category.
    EXPECT_EQ(toolBar.getPresetMenu()->getCurrent()->getTitle(), presets.getCurrentProgram()->getName());
    EXPECT_EQ(toolBar.getPresetStepper()->getValue(), 2.0f);
}

// When preset or theme files cannot be loaded, the menus still list what did load and add a notice
// at the end. The main menu gains an entry for the log, which it does not offer otherwise.
TEST_F(ToolBarTest, MissingPresetAndThemeFilesEndTheMenusAndOfferTheLog) {
    const std::filesystem::path resources = resourcesWithBrokenFiles();
    InstanceBench bench(resources);
    ASSERT_TRUE(bench.open());
    ToolBar& toolBar = bench.editor->getToolBar();
    for (COptionMenu* menu : {toolBar.getCategoryMenu(), toolBar.getPresetMenu()}) {
        // The tail of both preset menus is two entries long: a separator at last - 1 and the
        // notice at last. The notice cannot be selected, so it can never become the current
        // category or preset.
        const int last = menu->getNbEntries() - 1;
        EXPECT_TRUE(menu->getEntry(last - 1)->isSeparator());
        EXPECT_EQ(menu->getEntry(last)->getTitle(), ToolBar::kPresetsMissing);
        EXPECT_FALSE(menu->getEntry(last)->isSelectable());
    }
    COptionMenu& themes = *toolBar.getThemeMenu();
    EXPECT_EQ(themes.getEntry(themes.getNbEntries() - 1)->getTitle(), ToolBar::kThemesMissing);
    EXPECT_FALSE(themes.getEntry(themes.getNbEntries() - 1)->isSelectable());
    EXPECT_EQ(titles(*toolBar.getMainMenu()).back(), "open diagnostic log");
    const std::vector<std::string> categories = titles(*toolBar.getCategoryMenu());
    EXPECT_EQ(std::find(categories.begin(), categories.end(), "Nothing Loads"), categories.end())
        << "a category without programs is absent";
    // The steppers stop at the last preset, never on the tail.
    const auto& presets = bench.core->getPresetManager();
    // The limit comes from the number of programs and not from the number of menu entries. With
    // eight programs the menu has ten entries, but the stepper must stop at 7, or it would run on
    // to the separator and the notice.
    const auto inCategory =
        presets.getProgramsInCategory(presets.getCurrentProgram()->getCategory().c_str()).size();
    EXPECT_EQ(toolBar.getPresetStepper()->getMax(), static_cast<float>(inCategory - 1));
}

// ---------------------------------------------------------------------------------------------------
// Compare
// ---------------------------------------------------------------------------------------------------

TEST_F(ToolBarTest, CompareLabelIsRedFromTheFirstEditUntilAnotherProgram) {
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    ToolBar& toolBar = bench.editor->getToolBar();
    CSimpleLabel& compare = *toolBar.getCompareLabel();
    EXPECT_EQ(compare.getFontColour(), kGrey);
    EXPECT_FALSE(toolBar.isModified());

    // One edit is enough to change both the label's colour and the modified state, which were
    // checked as unset just before.
    editKnob(bench, kFeed1);
    EXPECT_EQ(compare.getFontColour(), kRed);
    EXPECT_TRUE(toolBar.isModified());
    // Comparing shows the saved values but the preset is still the edited one.
    bench.window().click(compare.getViewSize().getCenter());
    EXPECT_EQ(compare.getFontColour(), kRed);

    // This click is made while the saved values are still being compared, so the step has to end
    // the comparison as well as clear the colour.
    bench.window().click(CPoint(476, 38)); // next preset
    EXPECT_EQ(compare.getFontColour(), kGrey);
    EXPECT_FALSE(toolBar.isModified());
    // The label must not go on saying "original" for the new preset, although the compare button
    // was pressed only once.
    EXPECT_EQ(toolBar.getValueSetLabel()->getString(), "current");
}

// The first click puts the saved values into the program and the second brings the edited ones
// back, so the edits must be kept somewhere while the saved values are in place. The same program
// object is read throughout.
TEST_F(ToolBarTest, CompareTwiceReturnsToTheCurrentValues) {
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    ToolBar& toolBar = bench.editor->getToolBar();
    Program& program = *bench.core->getPresetManager().getCurrentProgram();
    const float saved = program.getParameterValue(kFeed1);
    editKnob(bench, kFeed1);
    const float edited = program.getParameterValue(kFeed1);
    // If the edit happened to give the saved value, the two states could not be told apart and the
    // checks below would prove nothing.
    ASSERT_NE(edited, saved);

    const CPoint compare = toolBar.getCompareLabel()->getViewSize().getCenter();
    bench.window().click(compare);
    EXPECT_EQ(toolBar.getValueSetLabel()->getString(), "original");
    EXPECT_FLOAT_EQ(program.getParameterValue(kFeed1), saved);
    // The program has its saved value straight after the click, but the panel is read only after
    // an idle tick, when it has taken over the program's values.
    bench.editor->idle();
    EXPECT_FLOAT_EQ(bench.content()->value(kFeed1), saved);

    bench.window().click(compare);
    bench.editor->idle();
    EXPECT_EQ(toolBar.getValueSetLabel()->getString(), "current");
    EXPECT_FLOAT_EQ(program.getParameterValue(kFeed1), edited);
    EXPECT_FLOAT_EQ(bench.content()->value(kFeed1), edited);
}

// ---------------------------------------------------------------------------------------------------
// Main menu and help
// ---------------------------------------------------------------------------------------------------

TEST_F(ToolBarTest, EntriesFollowTheOptionBits) {
    struct Case {
        int bits;
        std::vector<std::string> entries;
    };
    // The sum 95 is 127 without 32, and the entry for converting old files is the difference
    // between the first two lists. In the third case only bits 2 and 32 are set, which leaves the
    // credits and the conversion.
    const Case cases[] = {
        {95,
         {ToolBar::kWebSiteName, "about and help", "explore user presets", "explore user appearance themes",
          "reload appearance themes"}},
        {127,
         {ToolBar::kWebSiteName, "about and help", "explore user presets", "explore user appearance themes",
          "reload appearance themes", "convert old preset / bank file"}},
        {2 | 32, {"about and help", "convert old preset / bank file"}},
        {64, {}}, // the log is offered only when something failed to load
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        LoneToolBar lone(c.bits);
        EXPECT_EQ(titles(*lone.toolBar.getMainMenu()), c.entries);
        // An entry's tag must share a bit with the options it was built from, which ties the tag
        // to the bit that switches the entry on. With no entries the loop does not run.
        for (int i = 0; i < lone.toolBar.getMainMenu()->getNbEntries(); ++i)
            EXPECT_NE(c.bits & lone.toolBar.getMainMenu()->getEntry(i)->getTag(), 0);
    }
}

TEST_F(ToolBarTest, FoldersAndPagesOpenThroughThePlatform) {
    // The member pointer says in which of the recorder's lists the launch must appear, so one loop
    // can check web pages and folders alike.
    struct Case {
        const char* entry;
        std::vector<std::string> LaunchRecorder::*list;
        std::string target;
    };
    const Case cases[] = {
        {ToolBar::kWebSiteName, &LaunchRecorder::browsed, ToolBar::kWebPage},
        {"explore user presets", &LaunchRecorder::explored, Platform::getPresetsDirectory(true)},
        {"explore user appearance themes", &LaunchRecorder::explored, Platform::getAppearanceDirectory(true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // A new tool bar for each case starts with an empty recorder, so the count of 1 below
        // belongs to this choice alone.
        LoneToolBar lone;
        choose(lone.window(), *lone.toolBar.getMainMenu(), c.entry);
        EXPECT_EQ(lone.launches.*c.list, std::vector<std::string>{c.target});
        // The list above shows that the right target was opened; the total over the recorder shows
        // that nothing else was launched along with it.
        EXPECT_EQ(lone.launches.count(), 1u);
    }
    LoneToolBar lone;
    // The manual is a file on disk and is recorded in a list of its own, apart from web pages and
    // folders.
    lone.window().click(lone.toolBar.getHelpLink()->getViewSize().getCenter());
    EXPECT_EQ(lone.launches.localFiles,
              std::vector<std::string>{Platform::getPathForAppResource("Docs+PNGs/Calvane.html")});
}

TEST_F(ToolBarTest, HelpLinkShowsItsPopupWhileHovered) {
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    CSimpleLabel& help = *bench.editor->getToolBar().getHelpLink();
    EXPECT_TRUE(help.popupMode);
    bench.window().mouseMoved(help.getViewSize().getCenter());
    ASSERT_NE(help.getPopup(), nullptr);
    EXPECT_TRUE(help.getPopup()->isVisible());
    EXPECT_EQ(help.getPopup()->getText(), "open help doc in browser");
    // A point away from the label. The popup object is still there after the pointer has left and
    // is merely hidden, so it is asked for its visibility and not compared with null.
    bench.window().mouseMoved(CPoint(300, 300));
    EXPECT_FALSE(help.getPopup()->isVisible());
}

// The credits take the modal slot; the manual link keeps them open, any other click closes them.
TEST_F(ToolBarTest, CreditsShowTheAboutLinesAndStayOpenForTheManual) {
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    ToolBar& toolBar = bench.editor->getToolBar();
    choose(bench.window(), *toolBar.getMainMenu(), "about and help");
    auto* credits = dynamic_cast<cCustomDialogue*>(bench.frame()->getModalView());
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->getTitle(), "Credits");
    // The order matters, as the lines are compared as one vector. The version goes through the
    // platform's function because the text shown is not simply the string that was configured.
    const std::vector<std::string> expected{"Calvane",
                                            Platform::buildVersionString("Version 1.0.0"),
                                            "Copyright (c) Quillmark. All rights reserved.",
                                            AboutBoxText::kCreditLines[0],
                                            AboutBoxText::kCreditLines[1],
                                            AboutBoxText::kCreditLines[2],
                                            "VST plugin technology by Steinberg",
                                            "AU plugin technology by Apple"};
    EXPECT_EQ(credits->getLines(), expected);
    EXPECT_EQ(credits->getLinkTarget(), Platform::getPathForAppResource("Docs+PNGs/Calvane.html"));

    bench.window().render(); // the link's rectangle is placed while drawing
    // A link that was never placed would have an empty rectangle, and the click on its centre
    // would land somewhere else and could close the credits.
    ASSERT_GT(credits->getLinkRect().getWidth(), 0);
    bench.window().click(credits->getLinkRect().getCenter());
    EXPECT_EQ(bench.frame()->getModalView(), credits);
    // The opener does its work apart from the click, so the test waits for its one recorded line
    // instead of reading the record at once.
    EXPECT_EQ(stubOpener().waitForLines(1), std::vector<std::string>{credits->getLinkTarget()});

    bench.window().click(CPoint(100, 100));
    bench.editor->idle();
    EXPECT_EQ(bench.frame()->getModalView(), nullptr);
}

// A link that cannot open says so: an "Error" dialogue over whatever is shown (the credits come back
// when it closes) and a line in the log. Before, nothing happened at all.
TEST_F(ToolBarTest, LinksThatCannotOpenSaySoInTheEditorAndTheLog) {
    const std::string problem = "xdg-open is not installed (Debian package xdg-utils)";
    const LoneToolBar first; // sets the resource folder the manual is found in
    const std::string manual = Platform::getPathForAppResource("Docs+PNGs/Calvane.html");
    // The ways to reach a link differ, so each case brings its own clicks as a function. The last
    // field says whether the credits should be showing again once the error is closed.
    struct Case {
        const char* link;
        std::string what;
        std::string target;
        std::function<void(LoneToolBar&)> click;
        bool overTheCredits;
    };
    const Case cases[] = {
        {"help icon", "the manual", manual,
         [](LoneToolBar& lone) {
             lone.window().click(lone.toolBar.getHelpLink()->getViewSize().getCenter());
         },
         false},
        {"credits' manual link", "the manual", manual,
         [](LoneToolBar& lone) {
             choose(lone.window(), *lone.toolBar.getMainMenu(), "about and help");
             auto* credits = dynamic_cast<cCustomDialogue*>(lone.frame->getModalView());
             // A fatal assertion leaves only this lambda, not the test. The count of launches
             // checked after the call is what stops the case if the credits never appeared.
             ASSERT_NE(credits, nullptr);
             lone.window().render(); // places the link
             lone.window().click(credits->getLinkRect().getCenter());
         },
         true},
        {"explore user presets", "the user presets folder", Platform::getPresetsDirectory(true),
         [](LoneToolBar& lone) {
             choose(lone.window(), *lone.toolBar.getMainMenu(), "explore user presets");
         },
         false},
        {"explore user appearance themes", "the user themes folder", Platform::getAppearanceDirectory(true),
         [](LoneToolBar& lone) {
             choose(lone.window(), *lone.toolBar.getMainMenu(), "explore user appearance themes");
         },
         false},
        {"web site", "the web page", ToolBar::kWebPage,
         [](LoneToolBar& lone) { choose(lone.window(), *lone.toolBar.getMainMenu(), ToolBar::kWebSiteName); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        LoneToolBar lone;
        // The failure is set before the click, so the launch itself reports it and the dialogue is
        // expected at once, without an idle tick.
        lone.launches.failure = problem;
        c.click(lone);
        // A failed attempt is still recorded, so 1 means that the link was tried once and not
        // repeated.
        ASSERT_EQ(lone.launches.count(), 1u);
        auto* error = dynamic_cast<cCustomDialogue*>(lone.frame->getModalView());
        ASSERT_NE(error, nullptr) << "nothing said in the editor";
        EXPECT_EQ(error->getTitle(), "Error");
        // The same problem text is used twice: the dialogue ends it with a full stop, while the
        // log puts it after a colon without one.
        EXPECT_EQ(error->getLines(),
                  (std::vector<std::string>{"Could not open " + c.what + ":", c.target, problem + "."}));
        const std::vector<std::string>& log = lone.instance.core->getLogger().getMessages();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "Failed to open " + c.what + " " + c.target + ": " + problem);
        lone.window().render();
        lone.window().click(CPoint(100, 100));
        // Closing the error must uncover what was there before it: the credits if the link was
        // clicked in them, otherwise nothing.
        CView* after = lone.frame->getModalView();
        if (c.overTheCredits) {
            ASSERT_NE(dynamic_cast<cCustomDialogue*>(after), nullptr);
            EXPECT_EQ(dynamic_cast<cCustomDialogue*>(after)->getTitle(), "Credits");
        } else {
            EXPECT_EQ(after, nullptr);
        }
    }
}

// xdg-open that starts but fails is reported when it ends, at the editor's next idle; one that opens,
// or still runs when the watch is over (it waits for the browser it started), says nothing. The stand-in
// waits for "go" before it does what its case says, so the click surely returns first.
TEST_F(ToolBarTest, AnXdgOpenThatFailsLaterIsReportedAtTheNextIdle) {
    const fs::path folder = testsupport::makeTemporaryFolder("failing-opener");
    // Copied into a string because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::string savedPath = std::getenv("PATH");
    // The folder goes in front so that its xdg-open is found first. The former path stays behind
    // it, since the script needs touch and sleep from there.
    setenv("PATH", (folder.string() + ":" + savedPath).c_str(), 1);
    struct Case {
        const char* script;
        const char* problem; // null: nothing to report
        bool ends;           // within the watch
    };
    const Case cases[] = {
        {"exit 3", "no program for it was found (xdg-open)", true},
        {"exit 0", nullptr, true},
        {"sleep 2", nullptr, false}, // longer than the rest of the case takes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Both marker files are left over from the previous case. An old "go" would let the new
        // script run on at once, and an old "seen" would end the wait below too early.
        fs::remove(folder / "go");
        fs::remove(folder / "seen");
        // The stand-in gives up waiting after 5 s, so none outlives the test for long.
        std::ofstream(folder / "xdg-open") << "#!/bin/sh\ni=0\nwhile [ ! -e '" << (folder / "go").string()
                                           << "' ] && [ $i -lt 250 ]; do sleep 0.02; i=$((i + 1)); done\n"
                                           << "touch '" << (folder / "seen").string() << "'\n"
                                           << c.script << "\n";
        // The script must be executable to be started by name. The temporary stream above was
        // closed at the end of its statement, so the file is complete by now.
        fs::permissions(folder / "xdg-open", fs::perms::owner_all);
        InstanceBench bench;
        ASSERT_TRUE(bench.open());
        ToolBar& toolBar = bench.editor->getToolBar();
        const std::string manual = Platform::getPathForAppResource("Docs+PNGs/Calvane.html");
        bench.window().click(toolBar.getHelpLink()->getViewSize().getCenter());
        bench.editor->idle();
        EXPECT_EQ(bench.frame()->getModalView(), nullptr) << "xdg-open has not ended yet";
        ASSERT_NE(toolBar.getLaunchWatcher(), nullptr);
        // The script is still waiting for "go", so the launch must be counted as pending and
        // nothing may have been reported, although an idle tick has already passed.
        EXPECT_EQ(toolBar.getLaunchWatcher()->pendingCount(), 1u);
        // The script tests only whether the file exists, so creating it empty is enough to release
        // it.
        std::ofstream(folder / "go") << "";
        // Waits up to 250 x 20 ms = 5 s for the script to get past its waiting loop. It may still
        // need a moment to end after that, which the next loop allows for.
        for (int wait = 0; wait < 250 && !fs::exists(folder / "seen"); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Real time for xdg-open to end (50 ms a step), the editor's time for the watch (100 ms a step,
        // short of its end while xdg-open may still be ending).
        for (int step = 0; step < 90 && c.ends && toolBar.getLaunchWatcher()->pendingCount() > 0; ++step) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Ninety steps would come to 4.5 s of real time but 9 s on the editor's clock. The
            // loop ends as soon as nothing is pending, and the script that sleeps skips it
            // entirely.
            clock.advance(100);
            bench.editor->idle();
        }
        // The scripts that exit have been noticed by now, while the sleeping one must still be
        // watched.
        EXPECT_EQ(toolBar.getLaunchWatcher()->pendingCount(), c.ends ? 0u : 1u);
        // Then to the watch's end.
        clock.advance(LaunchWatcher::kWatchMs);
        bench.editor->idle();
        // At the end of the watch the launch is given up even if its process is still running, so
        // a slow opener does not stay pending for ever.
        EXPECT_EQ(toolBar.getLaunchWatcher()->pendingCount(), 0u);
        auto* error = dynamic_cast<cCustomDialogue*>(bench.frame()->getModalView());
        if (c.problem == nullptr) {
            EXPECT_EQ(error, nullptr);
            // The checks below build strings from the problem text, which is null in these cases.
            continue;
        }
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->getLines(), (std::vector<std::string>{"Could not open the manual:", manual,
                                                               std::string(c.problem) + "."}));
        EXPECT_EQ(bench.core->getLogger().getMessages().back(),
                  "Failed to open the manual " + manual + ": " + c.problem);
    }
    setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(ToolBarTest, TheExtraLineComesLast) {
    ToolBarOptions options{1, 2, "P", "Version 2.0", "R", "help.html", nullptr, 0, {}};
    int count = 0;
    const AboutBoxText plain(options);
    const char* const* lines = plain.getLines(count);
    EXPECT_EQ(count, 8);
    EXPECT_STREQ(lines[7], "AU plugin technology by Apple");
    options.extraAboutLine = "Beta build";
    // A second object is built after the option has been set, so the result does not depend on
    // whether the first one would notice the change.
    AboutBoxText withExtra(options);
    lines = withExtra.getLines(count);
    // Fatal, because the ninth line is read below and would lie beyond the end if there were only
    // eight.
    ASSERT_EQ(count, 9);
    EXPECT_STREQ(lines[0], "P");
    EXPECT_EQ(std::string(lines[1]), Platform::buildVersionString("Version 2.0"));
    EXPECT_STREQ(lines[8], "Beta build");
}

// ---------------------------------------------------------------------------------------------------
// Themes
// ---------------------------------------------------------------------------------------------------

TEST_F(ToolBarTest, TheThemeMenuListsAndAppliesThemes) {
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    ToolBar& toolBar = bench.editor->getToolBar();
    AppearanceManager& themes = bench.core->getAppearanceManager();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < themes.numThemes(); ++i)
        names.push_back(themes.getAppearanceName(i));
    // The theme menu must follow the manager's order, since the manager's index is compared with
    // the menu's directly afterwards.
    EXPECT_EQ(titles(*toolBar.getThemeMenu()), names);
    EXPECT_EQ(toolBar.getThemeMenu()->getCurrentIndex(), static_cast<int>(themes.getCurrentIndex()));

    // One choice has to reach both the manager and the stored preferences without a further step
    // such as closing the editor.
    choose(bench.window(), *toolBar.getThemeMenu(), "midnight");
    EXPECT_EQ(themes.getCurrentAppearanceName(), "midnight");
    EXPECT_EQ(bench.preferences().loadAppearanceName(), "midnight");
    // The choice survives a reload of the theme files.
    choose(bench.window(), *toolBar.getMainMenu(), "reload appearance themes");
    // Checked by name, because the position of a theme may change when the files are read again.
    // The menu and the manager must agree on it.
    EXPECT_EQ(toolBar.getThemeMenu()->getCurrent()->getTitle(), "midnight");
    EXPECT_EQ(themes.getCurrentAppearanceName(), "midnight");
}

// ---------------------------------------------------------------------------------------------------
// Zoom
// ---------------------------------------------------------------------------------------------------

TEST_F(ToolBarTest, EachStepTellsTheListener) {
    LoneToolBar lone;
    CKickTwiceZoom& zoom = *lone.toolBar.getZoomButton();
    EXPECT_EQ(zoom.getViewSize(), CRect(706, 9, 750, 27));
    EXPECT_EQ(zoom.getValue(), 1.0f);
    // Each step's message holds the clicks until a click on it dismisses it.
    for (const bool up : {true, true, false}) {
        // The steps go 1 to 2, 2 to 3 and back to 2, so both halves of the button are used and
        // neither end of the range is needed.
        lone.window().click((up ? zoom.getRightHalf() : zoom.getLeftHalf()).getCenter());
        CView* message = lone.frame->getModalView();
        ASSERT_NE(message, nullptr);
        // This click is on the zoom button itself while the message is up. The message must stay
        // and must swallow the click, otherwise a further step would show up in the list checked
        // at the end.
        lone.window().click(zoom.getRightHalf().getCenter());
        EXPECT_EQ(lone.frame->getModalView(), message);
        lone.window().click(message->getViewSize().getCenter());
        EXPECT_EQ(lone.frame->getModalView(), nullptr);
    }
    // Exactly three values: the clicks made while a message was up added nothing, and the initial
    // value of 1 was not reported.
    EXPECT_EQ(lone.listener.zooms, (std::vector<float>{2.0f, 3.0f, 2.0f}));
}

// A live zoom scales the views with the frame; the menus' fonts and the save dialog's area follow.
TEST_F(ToolBarTest, AZoomRefontsTheMenusAndWidensTheSaveDialog) {
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    // The listener takes the number of the zoom step and not a factor. Step 5 scales by 1.98, the
    // factor used in the checks below.
    bench.editor->getToolBarListener().handleZoom(5.0f);
    ToolBar& toolBar = bench.editor->getToolBar();
    const double f = static_cast<double>(1.98f);
    // Font sizes grow with the views: 18 x 1.98 = 35.64 for the preset and category menus, and 14
    // x 1.98 = 27.72 for the theme menu.
    EXPECT_NEAR(toolBar.getPresetMenu()->getFont().getSize(), 18.0 * f, 1e-4);
    EXPECT_NEAR(toolBar.getCategoryMenu()->getFont().getSize(), 18.0 * f, 1e-4);
    EXPECT_NEAR(toolBar.getThemeMenu()->getFont().getSize(), 14.0 * f, 1e-4);
    const CRect stepper = toolBar.getPresetStepper()->getViewSize();
    EXPECT_NEAR(stepper.left, 329.12 * f, 1e-3);
    EXPECT_NEAR(stepper.bottom, 44.0 * f, 1e-3);
    // The button's rectangle is read after the zoom, so the click goes to its scaled position.
    bench.window().click(toolBar.getSaveButton()->getViewSize().getCenter());
    ASSERT_EQ(bench.frame()->getModalView(), toolBar.getSaveDialog());
    // The dialogue must cover the whole enlarged frame. With its former size it would leave part
    // of the window outside its area.
    EXPECT_EQ(toolBar.getSaveDialog()->getViewSize(), bench.frame()->getViewSize());
}

// ---------------------------------------------------------------------------------------------------
// Randomiser
// ---------------------------------------------------------------------------------------------------

TEST_F(ToolBarTest, TheAmountIsTheSquareOfTheDragTimesAThousand) {
    struct Case {
        double fraction; // of the way along the strip
        int amount;
    };
    // The drag's fraction is squared and multiplied by 1000, so half the way gives 0.5 x 0.5 x
    // 1000 = 250 and not 500. The two ends check that 1000 and 0 can really be reached.
    for (const Case c : {Case{1.0, 1000}, Case{0.5, 250}, Case{0.0, 0}}) {
        SCOPED_TRACE(c.fraction);
        LoneToolBar lone;
        const CRect strip = lone.toolBar.getRandomiser()->getViewSize();
        EXPECT_EQ(strip, toCRect(PanelLayout::kToolBar[PanelLayout::kRandomiser]));
        // The usable way stops 1.5 units short of both edges. A fraction of 1.0 therefore ends at
        // the right edge less 1.5, and 0.0 at the left edge plus 1.5.
        const double margin = 1.5;
        const CPoint to(strip.left + margin + c.fraction * (strip.getWidth() - 2 * margin), strip.top + 12);
        lone.window().drag(CPoint(strip.left + 2, strip.top + 12), to);
        // Guards the call to back(), which is undefined on an empty vector.
        ASSERT_FALSE(lone.core.randomised.empty());
        // A drag may randomise more than once on its way, so only the last entry has to match the
        // point where it ended.
        EXPECT_EQ(lone.core.randomised.back(), (std::pair<int, int>{kRandomiseKey, c.amount}));
        // Every randomising is applied everywhere.
        EXPECT_EQ(lone.core.programChanges, static_cast<int>(lone.core.randomised.size()));
    }
}

} // namespace
