/*
 * Declares the records, constants and pure virtual interfaces through which a host and an edit
 * controller talk; nothing is implemented here. The host reads parameters and units by index, then
 * addresses them by id, and parameter values cross as normalized doubles. Edits made in the
 * plug-in go the other way, through the IComponentHandler the host supplies with
 * setComponentHandler. Field order and virtual method order are the binary contract: inserting,
 * removing or reordering one shifts offsets or vtable slots, and the other side then reads the
 * wrong field or calls the wrong method.
 */
#pragma once

// The VST 3 binary interface, part 4: the edit controller side (parameters, units and program lists,
// MIDI mapping) and what the host offers the plug-in (application, component handler, messages).
//
// Index: parameter and unit records · edit controller · optional controller interfaces · host interfaces

#include "Vst3Base.h"

namespace vst3 {

// A declaration is enough because createView only returns a pointer; code that calls the view
// needs the definition in Vst3View.h.
class IPlugView;

// -------------------------------------------------------------------------- parameter and unit records

struct ParameterInfo {
    // Bits of the flags field, combined with OR: an automatable list parameter has 1 | 8 = 9. The
    // jump from bit 4 to bit 15 is part of the interface.
    enum ParameterFlags : int32 {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };
    // Later calls take this id, not the index passed to getParameterInfo.
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // With stepCount 3 the normalized values are 0, 1/3, 2/3 and 1. Test for 0 before dividing by
    // it.
    int32 stepCount; // 0 continuous, 1 toggle, n: n + 1 discrete values k / n
    ParamValue defaultNormalizedValue;
    UnitID unitId; // 0: the root unit
    int32 flags;
};

inline constexpr UnitID kRootUnitId = 0;
inline constexpr UnitID kNoParentUnitId = -1;
inline constexpr ProgramListID kNoProgramListId = -1;
// ParamID is unsigned, so this is the highest id, with the bit pattern of -1; a real parameter
// must not use it.
inline constexpr ParamID kNoParamId = 0xFFFFFFFF;

struct UnitInfo {
    UnitID id;
    // The id, not the index, of the enclosing unit; the root unit has kNoParentUnitId here.
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    int32 programCount;
};

enum KnobModes : int32 { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };

// The view type createView is asked for.
inline constexpr const char* kEditorViewType = "editor";

// ------------------------------------------------------------------------------------- edit controller

class IComponentHandler;

// Its own methods start at vtable slot 5, after three from FUnknown and two from IPluginBase,
// which puts createView at slot 17. A class that also derives from IComponent has two IPluginBase
// bases, so a cast to FUnknown must name its path, and a single setState override would serve both
// interfaces.
class IEditController : public IPluginBase {
public:
    static constexpr Uid iid = makeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

    // Receives the state that IComponent::getState wrote, so the controller can match the
    // processor; setState and getState below carry the controller's own data.
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32 getParameterCount() = 0;
    virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    // As a parameter, String128 is a plain TChar pointer, so sizeof gives 8 and not 256. Write at
    // most 127 code units plus the terminating zero.
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    // Brings the controller's value in line with the host. Answering with performEdit would send
    // the host's own change back as a new edit.
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    // The caller owns one reference to the returned view and must release it; null means there is
    // no such view.
    virtual IPlugView* createView(FIDString name) = 0;
};

// ------------------------------------------------------------------------ optional controller interfaces

class IEditController2 : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);

    virtual tresult setKnobMode(KnobMode mode) = 0;
    // With onlyCheck nonzero the call only asks whether help exists and must open nothing.
    virtual tresult openHelp(TBool onlyCheck) = 0;
    virtual tresult openAboutBox(TBool onlyCheck) = 0;
};

class IMidiMapping : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);

    // The host asks ahead of time and may keep the answers, so a changed assignment has to be
    // announced with kMidiCCAssignmentChanged.
    virtual tresult getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                CtrlNumber midiControllerNumber, ParamID& id) = 0;
};

class IUnitInfo : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);

    virtual int32 getUnitCount() = 0;
    virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 getProgramListCount() = 0;
    virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    virtual tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
    virtual tresult getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                   String128 attributeValue) = 0;
    // The answer is a result code: kResultTrue is 0, so testing the bare value reads it backwards.
    virtual tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                        String128 name) = 0;
    virtual UnitID getSelectedUnit() = 0;
    virtual tresult selectUnit(UnitID unitId) = 0;
    virtual tresult getUnitByBus(MediaType type, int32 dir, int32 busIndex, int32 channel,
                                 UnitID& unitId) = 0;
    // A programIndex below 0 means the first argument is a unit id; otherwise it is a program list
    // id.
    virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;
};

class IEditControllerHostEditing : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0xC1271208, 0x70594098, 0xB9DD34B3, 0x6BB0195E);

    // Opens a host-side gesture on one parameter; endEditFromHost with the same id closes it.
    virtual tresult beginEditFromHost(ParamID paramId) = 0;
    virtual tresult endEditFromHost(ParamID paramId) = 0;
};

// Only the id of an interface a stereo delay has no use for, so a query for it can be refused knowingly.
class IMidiLearn {
public:
    // With no FUnknown base and no virtual method, an object of this type has no vtable, so it
    // cannot stand in for the real interface.
    static constexpr Uid iid = makeUid(0x6B2449CC, 0x419740B5, 0xAB3C79DA, 0xC5FE5C86);
};

// ----------------------------------------------------------------------------------- host interfaces

class IHostApplication : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

    virtual tresult getName(String128 name) = 0;
    // Both ids are raw 16-byte blocks. This is how a plug-in obtains an IMessage, and it must
    // release the reference it gets.
    virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;
};

// RestartFlags of restartComponent; they may be combined.
namespace RestartFlags {
// Changed values together with a changed latency give 4 | 8 = 12 in one restartComponent call.
inline constexpr int32 kReloadComponent = 1 << 0;
inline constexpr int32 kIoChanged = 1 << 1;
inline constexpr int32 kParamValuesChanged = 1 << 2;
inline constexpr int32 kLatencyChanged = 1 << 3;
inline constexpr int32 kParamTitlesChanged = 1 << 4;
inline constexpr int32 kMidiCCAssignmentChanged = 1 << 5;
inline constexpr int32 kNoteExpressionChanged = 1 << 6;
inline constexpr int32 kIoTitlesChanged = 1 << 7;
inline constexpr int32 kPrefetchableSupportChanged = 1 << 8;
inline constexpr int32 kRoutingInfoChanged = 1 << 9;
inline constexpr int32 kKeyswitchChanged = 1 << 10;
inline constexpr int32 kParamIDMappingChanged = 1 << 11;
} // namespace RestartFlags

// Every call on the UI thread.
class IComponentHandler : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

    // A gesture is beginEdit, some performEdit calls, then endEdit, with the same id throughout; a
    // missing endEdit leaves the host treating the control as held.
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32 flags) = 0;
};

class IComponentHandler2 : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);

    virtual tresult setDirty(TBool state) = 0;
    virtual tresult requestOpenEditor(FIDString name) = 0;
    // Groups edits of several parameters so the host can treat them as simultaneous;
    // finishGroupEdit must follow.
    virtual tresult startGroupEdit() = 0;
    virtual tresult finishGroupEdit() = 0;
};

// Passed as programIndex to notifyProgramListChange when the whole list changed, not one program.
inline constexpr int32 kAllProgramInvalid = -1;

class IUnitHandler : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56);

    virtual tresult notifyUnitSelection(UnitID unitId) = 0;
    virtual tresult notifyProgramListChange(ProgramListID listId, int32 programIndex) = 0;
};

class IAttributeList : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
    using AttrID = const char*;

    virtual tresult setInt(AttrID id, int64 value) = 0;
    virtual tresult getInt(AttrID id, int64& value) = 0;
    virtual tresult setFloat(AttrID id, double value) = 0;
    virtual tresult getFloat(AttrID id, double& value) = 0;
    virtual tresult setString(AttrID id, const TChar* string) = 0;
    // The size counts bytes, not code units: a String128 buffer is 256.
    virtual tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
    virtual tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
    // Hands out a pointer into the list's memory instead of filling a buffer, so copy the data if
    // it must outlive the list.
    virtual tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;
};

class IMessage : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);

    virtual FIDString getMessageID() = 0;
    virtual void setMessageID(FIDString id) = 0;
    virtual IAttributeList* getAttributes() = 0;
};

class IPlugInterfaceSupport : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x4FB58B9E, 0x9EAA4E0F, 0xAB361C1C, 0xCCB56FEA);

    virtual tresult isPlugInterfaceSupported(const TUID iid) = 0;
};

} // namespace vst3
