#include "VSTPlugIn.h"

#include "AmbrelException.h"
#include "BigEndianReader.h"
#include "EOFException.h"
#include "FormatException.h"
#include "PluginCore.h"
#include "VSTHost.h"
#include "Vst2Plugin.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Index: life cycle · host callback · effect calls · editor · FXP/FXB data

VSTPlugIn* VSTPlugIn::tempPlugInPointer = nullptr;

namespace {

constexpr VstInt32 kChunkMagic = vstFourCC('C', 'c', 'n', 'K');
constexpr VstInt32 kProgramMagic = vstFourCC('F', 'x', 'C', 'k');
constexpr VstInt32 kProgramChunkMagic = vstFourCC('F', 'P', 'C', 'h');
constexpr VstInt32 kBankMagic = vstFourCC('F', 'x', 'B', 'k');
constexpr VstInt32 kBankChunkMagic = vstFourCC('F', 'B', 'C', 'h');

// Byte offsets in a program or bank file.
constexpr std::size_t kProgramNameOffset = 28;
constexpr std::size_t kProgramNameFieldBytes = 28;
constexpr std::size_t kProgramNameChars = 24;
constexpr std::size_t kProgramChunkSizeOffset = 56;
constexpr std::size_t kBankProgramCountOffset = 24;
constexpr std::size_t kBankRecordsOffset = 156; // after 128 reserved bytes
constexpr std::size_t kBankChunkSizeOffset = 156;

constexpr const char* kInvalidFormat = "Invalid format of FXP / FXB data";

struct FxHeader {
    VstInt32 chunkMagic;
    VstInt32 byteSize; // bytes after this field
    VstInt32 fxMagic;
    VstInt32 version;
    VstInt32 fxID;
    VstInt32 fxVersion;
};

FxHeader readHeader(BigEndianReader& reader) {
    FxHeader header;
    header.chunkMagic = reader.readInt32();
    header.byteSize = reader.readInt32();
    header.fxMagic = reader.readInt32();
    header.version = reader.readInt32();
    header.fxID = reader.readInt32();
    header.fxVersion = reader.readInt32();
    return header;
}

// Reads the 32-bit size at sizeOffset and returns the chunk that follows it, checked to lie inside the
// data; a negative size counts as running past the end.
const std::uint8_t* chunkAfterSize(const std::uint8_t* begin, std::size_t size, std::size_t sizeOffset,
                                   VstInt32& chunkSize, const char* endMessage) {
    if (sizeOffset > size) throw EOFException("End of file error");
    BigEndianReader reader(begin + sizeOffset, begin + size);
    chunkSize = reader.readInt32();
    if (chunkSize < 0 || static_cast<std::size_t>(chunkSize) > reader.remaining())
        throw EOFException(endMessage);
    return reader.getPosition();
}

} // namespace

// ---- life cycle

VSTPlugIn::VSTPlugIn(VSTHost& host, float sampleRate, int blockSize)
    : host(host), sampleRate(sampleRate), blockSize(blockSize) {}

VSTPlugIn::~VSTPlugIn() {
    if (effect == nullptr) return;
    if (editorOpen) dispatch(effEditClose);
    editorOpen = false;
    dispatch(effClose); // deletes the Vst2Plugin and with it the plug-in instance
    effect = nullptr;
    open_ = false;
}

void VSTPlugIn::open(const PluginProperties& properties, DspEngine& engine, PluginCore& core) {
    tempPlugInPointer = this;
    try {
        auto adapter = std::make_unique<Vst2Plugin>(properties, core, engine, core.getPresetManager());
        instanceTaken = true; // deleting the adapter destroys the instance from here on
        adapter->connectHost(&VSTPlugIn::staticAudioMasterCallback);
        core.connectVst2Plugin(adapter.get());
        AEffect* record = adapter->getAeffect();
        if (record == nullptr || record->magic != kEffectMagic)
            throw AmbrelException("VST main() doesn't return object AEffect*");
        adapter.release(); // belongs to its record now: effClose deletes it
        effect = record;
        effect->resvd1 = reinterpret_cast<VstIntPtr>(this);
        tempPlugInPointer = nullptr;
    } catch (...) {
        effect = nullptr; // the callback may have recorded a record that no longer exists
        tempPlugInPointer = nullptr;
        throw;
    }
    if (openedBefore) {
        dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
        if (blockSize != 0) dispatch(effSetBlockSize, 0, blockSize);
    }
    dispatch(effOpen);
    open_ = true;
    openedBefore = true;
}

// ---- host callback

VstIntPtr VSTPlugIn::staticAudioMasterCallback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                               VstIntPtr value, void* ptr, float opt) {
    try {
        VSTPlugIn* holder = nullptr;
        if (effect != nullptr && effect->resvd1 != 0) {
            holder = reinterpret_cast<VSTPlugIn*>(effect->resvd1);
        } else {
            // The effect calls back while it is still being built.
            holder = tempPlugInPointer;
            if (holder != nullptr && effect != nullptr) holder->effect = effect;
        }
        if (holder == nullptr) return 0;
        return holder->audioMasterCallback(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

VstIntPtr VSTPlugIn::audioMasterCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                         float opt) {
    switch (opcode) {
    case audioMasterAutomate:
        host.automate(*this, index, opt);
        return 0;
    case audioMasterVersion:
        return kHostVersion;
    case audioMasterCurrentId:
        return getUniqueId();
    case audioMasterIdle:
        host.idle(*this);
        return 0;
    case audioMasterPinConnected: // 0 means connected; value 1 asks about an output
        return host.isIOPinConnected(*this, value != 0, index) ? 0 : 1;
    case audioMasterWantMidi:
        effectWantsMidi = true;
        return 1;
    case audioMasterGetTime:
        return reinterpret_cast<VstIntPtr>(host.getTimeInfo(*this, static_cast<int>(value)));
    case audioMasterGetParameterQuantization:
    case audioMasterNeedIdle:
    case audioMasterGetLanguage:
        return 1;
    case audioMasterSizeWindow:
        host.resizeWindow(*this, index, static_cast<int>(value));
        return 1;
    case audioMasterGetSampleRate:
        return static_cast<VstIntPtr>(sampleRate + 0.5f);
    case audioMasterGetBlockSize:
        return blockSize;
    case audioMasterGetVendorString:
        if (ptr == nullptr) return 0;
        host.getVendor(*this, static_cast<char*>(ptr));
        return 1;
    case audioMasterGetProductString:
        if (ptr == nullptr) return 0;
        host.getProduct(*this, static_cast<char*>(ptr));
        return 1;
    case audioMasterGetVendorVersion:
        return host.getVersion(*this);
    case audioMasterCanDo:
        if (ptr == nullptr) return 0;
        return host.canDo(*this, static_cast<const char*>(ptr));
    case audioMasterUpdateDisplay:
        host.updateDisplay(*this);
        return 1;
    case audioMasterBeginEdit:
        host.beginEdit(*this, index);
        return 1;
    case audioMasterEndEdit:
        host.endEdit(*this, index);
        return 1;
    default:
        return 0;
    }
}

// ---- effect calls

VstIntPtr VSTPlugIn::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    if (effect == nullptr || effect->dispatcher == nullptr) return 0;
    try {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

void VSTPlugIn::processReplacing(float** inputs, float** outputs, VstInt32 frames) {
    if (effect == nullptr || effect->processReplacing == nullptr) return;
    try {
        effect->processReplacing(effect, inputs, outputs, frames);
    } catch (...) {
        // The slice goes on with whatever the buffers hold.
    }
}

float VSTPlugIn::getParameter(VstInt32 index) {
    if (effect == nullptr || effect->getParameter == nullptr) return 0.0f;
    try {
        return effect->getParameter(effect, index);
    } catch (...) {
        return 0.0f;
    }
}

void VSTPlugIn::setParameter(VstInt32 index, float value) {
    if (effect == nullptr || effect->setParameter == nullptr) return;
    try {
        effect->setParameter(effect, index, value);
    } catch (...) {
    }
}

void VSTPlugIn::resume() {
    dispatch(effMainsChanged, 0, 1);
    resumed = true;
}

void VSTPlugIn::suspend() {
    dispatch(effMainsChanged, 0, 0);
    resumed = false;
}

void VSTPlugIn::setSampleRate(float rate) {
    sampleRate = rate;
    if (open_) dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void VSTPlugIn::setBlockSize(int size) {
    blockSize = size;
    if (open_) dispatch(effSetBlockSize, 0, size);
}

bool VSTPlugIn::wantsMidi() {
    char capability[] = "receiveVstMidiEvent";
    const VstIntPtr answer = dispatch(effCanDo, 0, 0, capability);
    return answer > 0 || (answer == 0 && effectWantsMidi);
}

VstIntPtr VSTPlugIn::processEvents(VstEvents* events) {
    return dispatch(effProcessEvents, 0, 0, events);
}

VstInt32 VSTPlugIn::getTailSize() {
    return static_cast<VstInt32>(dispatch(effGetTailSize));
}

bool VSTPlugIn::setBypass(bool on) {
    return dispatch(effSetBypass, 0, on ? 1 : 0) != 0;
}

bool VSTPlugIn::getInputProperties(VstInt32 pin, VstPinProperties* properties) {
    return dispatch(effGetInputProperties, pin, 0, properties) != 0;
}

bool VSTPlugIn::getOutputProperties(VstInt32 pin, VstPinProperties* properties) {
    return dispatch(effGetOutputProperties, pin, 0, properties) != 0;
}

void VSTPlugIn::idle() {
    dispatch(effIdle);
    if (editorOpen) dispatch(effEditIdle);
}

// ---- editor

void VSTPlugIn::openEditor(void* parent) {
    editorOpen = true;
    if (dispatch(effEditOpen, 0, 0, parent) == 0) throw AmbrelException("VST could not open editor");
    int width = 0;
    int height = 0;
    getEditorDimensions(width, height);
    host.resizeWindow(*this, width, height);
}

void VSTPlugIn::closeEditor() {
    if (!editorOpen) return;
    editorOpen = false;
    dispatch(effEditClose);
}

void VSTPlugIn::getEditorDimensions(int& width, int& height) {
    ERect* rect = nullptr;
    width = height = 0;
    if (dispatch(effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr) return;
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
}

// ---- FXP/FXB data

void VSTPlugIn::setProgramName(const std::uint8_t* nameField) {
    char name[kProgramNameChars + 1];
    std::copy_n(nameField, kProgramNameChars, reinterpret_cast<std::uint8_t*>(name));
    name[kProgramNameChars] = 0;
    dispatch(effSetProgramName, 0, 0, name);
}

bool VSTPlugIn::loadFXPOrFXB(std::size_t size, const void* bytes) {
    if (bytes == nullptr) size = 0;
    const auto* begin = static_cast<const std::uint8_t*>(bytes);
    const std::uint8_t* end = begin + size;
    BigEndianReader reader(begin, end);
    const FxHeader header = readHeader(reader);
    if (header.chunkMagic != kChunkMagic ||
        static_cast<std::int64_t>(header.byteSize) + 8 > static_cast<std::int64_t>(size) ||
        (header.version != 1 && header.version != 2) || header.fxID != getUniqueId())
        throw FormatException(kInvalidFormat);

    // The effect copies chunks it keeps; the dispatcher's pointer is not const only by convention.
    auto* mutableBegin = const_cast<std::uint8_t*>(begin);
    switch (header.fxMagic) {
    case kBankChunkMagic: {
        VstInt32 chunkSize = 0;
        const std::uint8_t* chunk = chunkAfterSize(begin, size, kBankChunkSizeOffset, chunkSize,
                                                   "Unexpected end of file in FXB data");
        return dispatch(effSetChunk, 0, chunkSize, mutableBegin + (chunk - begin)) != 0;
    }
    case kProgramChunkMagic: {
        if (size < kProgramNameOffset + kProgramNameFieldBytes) throw EOFException("End of file error");
        setProgramName(begin + kProgramNameOffset);
        VstInt32 chunkSize = 0;
        const std::uint8_t* chunk = chunkAfterSize(begin, size, kProgramChunkSizeOffset, chunkSize,
                                                   "Unexpected end of file in FXP / FXB data");
        return dispatch(effSetChunk, 1, chunkSize, mutableBegin + (chunk - begin)) != 0;
    }
    case kBankMagic: {
        bool allMatched = true;
        BigEndianReader countReader(begin + kBankProgramCountOffset, end);
        VstInt32 count = countReader.readInt32();
        const VstInt32 programs = getNumPrograms();
        if (count != programs) {
            allMatched = false;
            count = std::min(count, programs);
        }
        const VstInt32 saved = std::min(programs, static_cast<VstInt32>(dispatch(effGetProgram)));
        if (size < kBankRecordsOffset) throw EOFException("End of file error");
        const std::uint8_t* position = begin + kBankRecordsOffset;
        try {
            for (VstInt32 i = 0; i < count; ++i) {
                dispatch(effSetProgram, 0, i);
                position = readFxCk(position, end, allMatched);
            }
        } catch (...) {
            dispatch(effSetProgram, 0, saved);
            throw;
        }
        dispatch(effSetProgram, 0, saved);
        return allMatched;
    }
    case kProgramMagic: {
        bool allMatched = true;
        readFxCk(begin, end, allMatched);
        return allMatched;
    }
    default:
        throw FormatException(kInvalidFormat);
    }
}

const std::uint8_t* VSTPlugIn::readFxCk(const std::uint8_t* position, const std::uint8_t* end,
                                        bool& allMatched) {
    if (position == nullptr || end < position) throw EOFException("End of file error");
    BigEndianReader reader(position, end);
    const FxHeader header = readHeader(reader);
    // An embedded record's format magic and byte size are not trusted for anything.
    if (header.chunkMagic != kChunkMagic || header.version != 1 || header.fxID != getUniqueId())
        throw FormatException(kInvalidFormat);
    const VstInt32 fileCount = reader.readInt32();
    const VstInt32 count = getNumParams();
    if (fileCount != count) allMatched = false;
    setProgramName(reader.take(kProgramNameFieldBytes));

    dispatch(effBeginSetProgram);
    std::vector<float> values;
    try {
        // Every value is read before any is set, so a record that ends early changes nothing.
        values.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0f);
        for (VstInt32 i = 0; i < count; ++i) {
            float value = 0.0f;
            if (i < fileCount) value = reader.readFloat();
            if (std::isnan(value) || value < 0.0f) {
                allMatched = false;
                value = 0.0f;
            } else if (value > 1.0f) {
                allMatched = false;
                value = 1.0f;
            }
            values[static_cast<std::size_t>(i)] = value;
        }
    } catch (...) {
        dispatch(effEndSetProgram);
        throw;
    }
    for (VstInt32 i = 0; i < count; ++i)
        setParameter(i, values[static_cast<std::size_t>(i)]);
    dispatch(effEndSetProgram);
    return reader.getPosition();
}
