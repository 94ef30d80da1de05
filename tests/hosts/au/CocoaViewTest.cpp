#include "AmbrelCocoaView.h"
#include "ObjCMessage.h"
#include "RecordingEditor.h"
#include "StandInAuHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

// The editor's Cocoa view in the stand-in host: the property that names the view factory, the views the
// factory hands out and the editor each one opens, what a host's second request, a release, a zoom, a
// refused open and a closed component do. The plug-in's editor is replaced by a recording one
// (componentWithEditor), so these hold with or without the plug-in's own editor.

namespace {

using austandin::RecordingEditor;
using austandin::Unit;

class CocoaViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        austandin::componentWithEditor(nullptr); // registered before counting: the registry keeps its name
        objectsBefore = PlatformStandIn::liveObjCObjectCount();
        cfObjectsBefore = PlatformStandIn::liveCFObjectCount();
    }
    // After the test's units and views are gone: no view, URL or class name left behind.
    void TearDown() override {
        EXPECT_EQ(PlatformStandIn::liveObjCObjectCount(), objectsBefore) << "views left alive";
        EXPECT_EQ(PlatformStandIn::liveCFObjectCount(), cfObjectsBefore) << "CF objects left alive";
    }

    static VSTPlugIn& effectOf(const Unit& unit) { return unit.component().getVSTPlugIn(); }
    static void idleOneTick() {
        PlatformStandIn::advanceMainEventLoop(AmbrelComponent::kIdleIntervalSeconds);
    }

    long objectsBefore = 0;
    long cfObjectsBefore = 0;
};

TEST_F(CocoaViewTest, ThePropertyNamesAViewFactoryInTheBundleThatHoldsIt) {
    RecordingEditor editor;
    Unit unit(austandin::componentWithEditor(&editor));
    ASSERT_EQ(unit.openStatus(), noErr);

    UInt32 size = 0;
    Boolean writable = 1;
    EXPECT_EQ(AudioUnitGetPropertyInfo(unit, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &size,
                                       &writable),
              noErr);
    EXPECT_EQ(size, 16u);
    EXPECT_FALSE(writable);
    EXPECT_EQ(AudioUnitGetPropertyInfo(unit, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Input, 0, &size,
                                       &writable),
              kAudioUnitErr_InvalidScope);

    austandin::CocoaViewInfo info;
    ASSERT_EQ(austandin::readCocoaViewInfo(unit, info), noErr);
    // The component is linked into this program, so its bundle is the program's folder.
    EXPECT_EQ(info.bundlePath, std::filesystem::canonical("/proc/self/exe").parent_path().string());
    EXPECT_TRUE(info.bundleIsFolder);
    EXPECT_TRUE(std::regex_match(info.factoryClass, std::regex("AmbrelViewFactory[0-9a-f]+")))
        << info.factoryClass;

    Class factoryClass = objc_getClass(info.factoryClass.c_str());
    ASSERT_NE(factoryClass, nullptr);
    EXPECT_TRUE(class_conformsToProtocol(factoryClass, objc_getProtocol("AUCocoaUIBase")));
    EXPECT_EQ(class_getSuperclass(factoryClass), objc_getClass("NSObject"));
    id factory = ObjC::send(ObjC::send(ObjC::object(factoryClass), "alloc"), "init");
    EXPECT_EQ(ObjC::send<unsigned>(factory, "interfaceVersion"), 0u);
    EXPECT_EQ(austandin::text(reinterpret_cast<CFStringRef>(ObjC::send(factory, "description"))), "Editor");
    ObjC::send<void>(factory, "release");
    EXPECT_TRUE(editor.calls.empty()) << "naming the factory opens nothing";
}

TEST_F(CocoaViewTest, ThePropertyIsAbsentWithoutAnEditor) {
    Unit unit(austandin::componentWithEditor(nullptr));
    ASSERT_EQ(unit.openStatus(), noErr);
    EXPECT_FALSE(unit.component().hasEditor());
    UInt32 size = 0;
    EXPECT_EQ(
        AudioUnitGetPropertyInfo(unit, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &size, nullptr),
        kAudioUnitErr_InvalidProperty);
    austandin::CocoaViewInfo info;
    EXPECT_EQ(austandin::readCocoaViewInfo(unit, info), kAudioUnitErr_InvalidProperty);
}

// The view opens at the editor's size, the editor opens on it, the idle timer idles it, and the host's
// release closes it. An editor that takes another size while opening (its stored zoom) gets a view of
// that size.
TEST_F(CocoaViewTest, AViewCarriesTheEditorFromOpenToRelease) {
    RecordingEditor editor;
    editor.sizeAfterOpen = {1052, 649};
    Unit unit(austandin::componentWithEditor(&editor));
    ASSERT_EQ(unit.openStatus(), noErr);

    id view = austandin::openCocoaView(unit);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(editor.calls, std::vector<RecordingEditor::Call>{RecordingEditor::opened(view)});
    const CGSize size = austandin::frameSize(view);
    EXPECT_EQ(size.width, 1052.0);
    EXPECT_EQ(size.height, 649.0);
    EXPECT_EQ(austandin::viewOwner(view), &unit.component());
    EXPECT_EQ(unit.component().getView(), view);
    EXPECT_TRUE(effectOf(unit).isEditorOpen());
    EXPECT_EQ(ObjC::send<unsigned long>(view, "retainCount"), 1u) << "the host's reference only";

    idleOneTick();
    EXPECT_EQ(editor.idles, 1);

    austandin::releaseView(view);
    EXPECT_EQ(editor.calls,
              (std::vector<RecordingEditor::Call>{RecordingEditor::opened(view), RecordingEditor::closed()}));
    EXPECT_EQ(unit.component().getView(), nullptr);
    EXPECT_FALSE(effectOf(unit).isEditorOpen());
    idleOneTick();
    EXPECT_EQ(editor.idles, 1) << "a closed editor is not idled";
}

TEST_F(CocoaViewTest, TwoInstancesShareOneClassPairAndEachViewFindsItsOwnComponent) {
    RecordingEditor editorA;
    RecordingEditor editorB;
    Unit unitA(austandin::componentWithEditor(&editorA));
    Unit unitB(austandin::componentWithEditor(&editorB));
    austandin::CocoaViewInfo infoA;
    austandin::CocoaViewInfo infoB;
    ASSERT_EQ(austandin::readCocoaViewInfo(unitA, infoA), noErr);
    ASSERT_EQ(austandin::readCocoaViewInfo(unitB, infoB), noErr);
    EXPECT_EQ(infoA.factoryClass, infoB.factoryClass);

    id viewA = austandin::openCocoaView(unitA);
    id viewB = austandin::openCocoaView(unitB);
    ASSERT_NE(viewA, nullptr);
    ASSERT_NE(viewB, nullptr);
    EXPECT_EQ(object_getClass(viewA), object_getClass(viewB));
    EXPECT_EQ(object_getClass(viewA), AmbrelCocoaView::classes().view);
    EXPECT_EQ(austandin::viewOwner(viewA), &unitA.component());
    EXPECT_EQ(austandin::viewOwner(viewB), &unitB.component());
    EXPECT_EQ(editorA.calls, std::vector<RecordingEditor::Call>{RecordingEditor::opened(viewA)});
    EXPECT_EQ(editorB.calls, std::vector<RecordingEditor::Call>{RecordingEditor::opened(viewB)});

    austandin::releaseView(viewA);
    EXPECT_EQ(editorA.calls.back(), RecordingEditor::closed());
    EXPECT_EQ(editorB.calls.size(), 1u) << "the other instance's editor stays open";
    EXPECT_TRUE(effectOf(unitB).isEditorOpen());
    austandin::releaseView(viewB);
    EXPECT_EQ(editorB.calls.back(), RecordingEditor::closed());
}

TEST_F(CocoaViewTest, AskingTwiceClosesTheFirstEditorBeforeOpeningTheSecond) {
    RecordingEditor editor;
    Unit unit(austandin::componentWithEditor(&editor));
    id first = austandin::openCocoaView(unit);
    id second = austandin::openCocoaView(unit);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    const std::vector<RecordingEditor::Call> expected{
        RecordingEditor::opened(first), RecordingEditor::closed(), RecordingEditor::opened(second)};
    EXPECT_EQ(editor.calls, expected);
    EXPECT_EQ(austandin::viewOwner(first), nullptr);
    EXPECT_EQ(austandin::viewOwner(second), &unit.component());

    // The host lets go of the first view late: the second one's editor stays open.
    austandin::releaseView(first);
    EXPECT_EQ(editor.calls, expected);
    EXPECT_EQ(unit.component().getView(), second);
    austandin::releaseView(second);
    EXPECT_EQ(editor.calls.back(), RecordingEditor::closed());
}

// The component's teardown closes the editor with the effect and detaches the view, so the host's late
// release touches nothing of the destroyed instance (the sanitizer build would report any access).
TEST_F(CocoaViewTest, AViewReleasedAfterItsComponentClosedDoesNotCallIntoIt) {
    RecordingEditor editor;
    id view = nullptr;
    {
        Unit unit(austandin::componentWithEditor(&editor));
        view = austandin::openCocoaView(unit);
        ASSERT_NE(view, nullptr);
    }
    const std::vector<RecordingEditor::Call> expected{RecordingEditor::opened(view),
                                                      RecordingEditor::closed()};
    EXPECT_EQ(editor.calls, expected);
    EXPECT_EQ(austandin::viewOwner(view), nullptr);
    austandin::releaseView(view);
    EXPECT_EQ(editor.calls, expected);
}

// A refused or failing open leaves no view, no editor marked open (so nothing is idled or closed later)
// and no state that stops the next request from working.
TEST_F(CocoaViewTest, AFailingEditorOpenGivesNoViewAndLeavesNothingOpen) {
    for (const RecordingEditor::OpenOutcome outcome :
         {RecordingEditor::OpenOutcome::refuses, RecordingEditor::OpenOutcome::throws}) {
        SCOPED_TRACE(outcome == RecordingEditor::OpenOutcome::refuses ? "refuses" : "throws");
        RecordingEditor editor;
        editor.outcome = outcome;
        Unit unit(austandin::componentWithEditor(&editor));
        EXPECT_EQ(austandin::openCocoaView(unit), nullptr);
        ASSERT_EQ(editor.calls.size(), 2u);
        EXPECT_EQ(editor.calls[0].kind, RecordingEditor::Kind::open);
        EXPECT_EQ(editor.calls[1], RecordingEditor::closed()) << "the effect's editor forgets the parent";
        EXPECT_EQ(unit.component().getView(), nullptr);
        EXPECT_FALSE(effectOf(unit).isEditorOpen());
        EXPECT_EQ(PlatformStandIn::liveObjCObjectCount(), objectsBefore) << "the view was never handed out";
        idleOneTick();
        EXPECT_EQ(editor.idles, 0);

        editor.outcome = RecordingEditor::OpenOutcome::opens;
        id view = austandin::openCocoaView(unit);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(editor.calls.back(), RecordingEditor::opened(view));
        austandin::releaseView(view);
        EXPECT_EQ(editor.calls.size(), 4u);
    }
}

// The editor zooms: it asks the host through the core, the effect's size request reaches the component as
// VST host, and the view takes the new size.
TEST_F(CocoaViewTest, AZoomResizesTheViewThroughTheHost) {
    RecordingEditor editor;
    Unit unit(austandin::componentWithEditor(&editor));
    id view = austandin::openCocoaView(unit);
    ASSERT_NE(view, nullptr);

    EXPECT_TRUE(editor.zoom(1489, 919)) << "the host grants the size";
    CGSize size = austandin::frameSize(view);
    EXPECT_EQ(size.width, 1489.0);
    EXPECT_EQ(size.height, 919.0);
    EXPECT_TRUE(editor.zoom(669, 412));
    size = austandin::frameSize(view);
    EXPECT_EQ(size.width, 669.0);
    EXPECT_EQ(size.height, 412.0);

    austandin::releaseView(view);
    EXPECT_TRUE(editor.zoom(752, 464)) << "without a view there is nothing to resize";
}

TEST_F(CocoaViewTest, ClassNamesCountUpPastNamesInUse) {
    // Far from any clock reading, with letters, so the hexadecimal spelling shows.
    constexpr std::uint64_t first = 0xfacade0000000ull;
    Class object = objc_getClass("NSObject");
    objc_registerClassPair(objc_allocateClassPair(object, "AmbrelViewFactoryfacade0000000", 0));
    objc_registerClassPair(objc_allocateClassPair(object, "AmbrelViewfacade0000002", 0));

    const AmbrelCocoaView::Classes made = AmbrelCocoaView::createClasses(first);
    EXPECT_STREQ(class_getName(made.factory), "AmbrelViewFactoryfacade0000001");
    EXPECT_STREQ(class_getName(made.view), "AmbrelViewfacade0000003");
    EXPECT_EQ(objc_getClass("AmbrelViewfacade0000003"), made.view);
    EXPECT_TRUE(class_conformsToProtocol(made.factory, objc_getProtocol("AUCocoaUIBase")));
    EXPECT_TRUE(class_respondsToSelector(made.factory, sel_registerName("uiViewForAudioUnit:withSize:")));
    EXPECT_EQ(class_getSuperclass(made.view), objc_getClass("NSView"));
    Ivar ambrel = class_getInstanceVariable(made.view, "ambrel");
    ASSERT_NE(ambrel, nullptr);
    EXPECT_STREQ(ivar_getTypeEncoding(ambrel), "I");
    EXPECT_EQ(class_getInstanceSize(made.view) - static_cast<std::size_t>(ivar_getOffset(ambrel)), 8u);
}

} // namespace
