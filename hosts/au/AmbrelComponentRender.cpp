// AmbrelComponent: the render path (inputs from connections and callbacks, one effect process per time
// stamp, outputs bus by bus), the host's musical time as a VST time record, and sample-rate, stream-format
// and slice-size changes.

#include "AmbrelComponent.h"

#include "MacOSException.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// A buffer list with room for one buffer per channel, laid out as AudioBufferList (which declares one).
struct ChannelBufferList {
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[AmbrelComponent::kMaxChannels];
};
static_assert(offsetof(ChannelBufferList, mBuffers) == offsetof(AudioBufferList, mBuffers));

// Every length in seconds is divided by the rate; a rate that is not a positive number is no rate.
bool isUsableSampleRate(Float64 rate) {
    return std::isfinite(rate) && rate > 0.0;
}

bool sameSampleTime(Float64 a, Float64 b) {
    return !std::isnan(a) && !std::isnan(b) && a == b;
}

} // namespace

// ---- render

OSStatus AmbrelComponent::render(AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* timeStamp,
                                 UInt32 bus, UInt32 frames, AudioBufferList* ioData) {
    if (ioData == nullptr || timeStamp == nullptr || bus >= static_cast<UInt32>(outputBusCount) ||
        frames > maxFramesPerSlice)
        return kAudio_ParamError;

    AudioUnitRenderActionFlags action =
        (ioActionFlags != nullptr ? *ioActionFlags : 0) | kAudioUnitRenderAction_PreRender;
    notifyRender(&action, timeStamp, bus, frames, ioData);
    action &= ~kAudioUnitRenderAction_PreRender;

    // Several output buses pulled for one time stamp share one processing.
    if (!sameSampleTime(timeStamp->mSampleTime, lastRenderSampleTime)) {
        lastRenderSampleTime = timeStamp->mSampleTime;
        updateVSTTimeInfo(*timeStamp);
        float* inputs[kMaxChannels];
        float* outputs[kMaxChannels];
        OSStatus status = noErr;
        const bool silent = collectInputAudio(frames, inputs, timeStamp, status);
        if (status != noErr) {
            lastRenderSampleTime = kNoSampleTime; // nothing valid was produced for this time stamp
            return status;
        }
        for (int channel = 0; channel < channelBufferCount; ++channel)
            outputs[channel] = channelBuffer(channel);
        for (int b = 0; b < outputBusCount; ++b) {
            const Bus& out = outputBuses[static_cast<std::size_t>(b)];
            for (int k = 0; k < out.width; ++k)
                outputs[out.firstChannel + k] = channelBuffer(out.firstChannel + k % out.activeChannels);
        }
        renderOutput(frames, inputs, outputs, silent);
    }
    // The effect never reports silent output.
    action &= ~kAudioUnitRenderAction_OutputIsSilence;

    const Bus& out = outputBuses[bus];
    const UInt32 byteSize = frames * static_cast<UInt32>(sizeof(float));
    AudioBuffer* buffers = ioData->mBuffers;
    for (UInt32 j = 0; j < ioData->mNumberBuffers; ++j) {
        AudioBuffer& buffer = buffers[j];
        // Buffers beyond the bus's format get silence; a stereo format on a mono bus hears the one
        // channel twice. Either way nothing is read from another bus or past the last channel.
        if (j >= static_cast<UInt32>(std::max(out.activeChannels, out.width))) {
            if (buffer.mData != nullptr) std::memset(buffer.mData, 0, byteSize);
            continue;
        }
        float* source = channelBuffer(out.firstChannel + static_cast<int>(j) % out.width);
        if (buffer.mData != nullptr)
            std::memcpy(buffer.mData, source, byteSize);
        else
            buffer.mData = source;
        buffer.mDataByteSize = byteSize;
    }

    action |= kAudioUnitRenderAction_PostRender;
    notifyRender(&action, timeStamp, bus, frames, ioData);
    if (ioActionFlags != nullptr) *ioActionFlags = action & ~kAudioUnitRenderAction_PostRender;
    return noErr;
}

// Last added first.
void AmbrelComponent::notifyRender(AudioUnitRenderActionFlags* action, const AudioTimeStamp* timeStamp,
                                   UInt32 bus, UInt32 frames, AudioBufferList* ioData) {
    for (std::size_t i = renderNotificationCount; i-- > 0;) {
        const RenderNotification notification = renderNotifications[i];
        if (notification.proc != nullptr)
            notification.proc(notification.userData, action, timeStamp, bus, frames, ioData);
    }
}

bool AmbrelComponent::collectInputAudio(UInt32 frames, float** inputs, const AudioTimeStamp* timeStamp,
                                        OSStatus& status) {
    status = noErr;
    const std::size_t bytes = frames * sizeof(float);
    const int inputChannels = std::min(vstPlugIn->getNumInputs(), channelBufferCount);
    // Buses cover the channels from 0 on; those after the last bus (a grouping that ended early) hear
    // silence.
    const Bus& lastBus = inputBuses[static_cast<std::size_t>(std::max(inputBusCount - 1, 0))];
    const int covered = inputBusCount > 0 ? lastBus.firstChannel + lastBus.width : 0;
    for (int channel = 0; channel < inputChannels; ++channel) {
        inputs[channel] = channelBuffer(channel);
        if (channel >= covered) std::memset(inputs[channel], 0, bytes);
    }
    if (inputBusCount == 0) return true;

    bool silent = true;
    for (int b = 0; b < inputBusCount; ++b) {
        const Bus& in = inputBuses[static_cast<std::size_t>(b)];
        const InputSource& source = inputSources[static_cast<std::size_t>(b)];
        ChannelBufferList list;
        list.mNumberBuffers = static_cast<UInt32>(in.activeChannels);
        // A stereo format on a mono bus describes the bus's one channel twice.
        for (int k = 0; k < in.activeChannels; ++k)
            list.mBuffers[k] =
                AudioBuffer{1, static_cast<UInt32>(bytes), channelBuffer(in.firstChannel + k % in.width)};
        auto* bufferList = reinterpret_cast<AudioBufferList*>(&list);

        AudioUnitRenderActionFlags flags = 0;
        if (source.callback.inputProc != nullptr) {
            status = source.callback.inputProc(source.callback.inputProcRefCon, &flags, timeStamp,
                                               static_cast<UInt32>(b), frames, bufferList);
            if (status != noErr) return false;
        } else if (source.connected) {
            // The source supplies its own buffers.
            for (int k = 0; k < in.activeChannels; ++k)
                list.mBuffers[k].mData = nullptr;
            status = ::AudioUnitRender(source.connection.sourceAudioUnit, &flags, timeStamp,
                                       source.connection.sourceOutputNumber, frames, bufferList);
            if (status != noErr) return false;
        } else {
            for (int k = 0; k < in.width; ++k)
                std::memset(channelBuffer(in.firstChannel + k), 0, bytes);
            flags = kAudioUnitRenderAction_OutputIsSilence;
        }
        // A mono source on a stereo bus feeds both channels.
        for (int k = 0; k < in.width; ++k) {
            auto* data = static_cast<float*>(list.mBuffers[k % in.activeChannels].mData);
            // A source that left a buffer without data is heard as silence, not followed into null.
            inputs[in.firstChannel + k] = data != nullptr ? data : channelBuffer(in.firstChannel + k);
        }
        silent = silent && (flags & kAudioUnitRenderAction_OutputIsSilence) != 0;
    }
    return silent;
}

// The input-silent value is not used by the effect.
void AmbrelComponent::renderOutput(UInt32 frames, float** inputs, float** outputs, bool) {
    if (midiEventCount > 0) {
        midiEventList->numEvents = static_cast<VstInt32>(midiEventCount);
        vstPlugIn->processEvents(reinterpret_cast<VstEvents*>(midiEventList.get()));
    }
    vstPlugIn->processReplacing(inputs, outputs, static_cast<VstInt32>(frames));
    midiEventCount = 0;
}

// ---- host time

void AmbrelComponent::updateVSTTimeInfo(const AudioTimeStamp& timeStamp) {
    timeInfo.samplePos = timeStamp.mSampleTime;
    timeInfo.sampleRate = sampleRate;
    timeInfo.flags = 0;
    if (hostCallbacks.beatAndTempoProc != nullptr) {
        Float64 beat = 0.0;
        Float64 tempo = 120.0;
        if (hostCallbacks.beatAndTempoProc(hostCallbacks.hostUserData, &beat, &tempo) == noErr) {
            timeInfo.ppqPos = beat;
            timeInfo.tempo = tempo;
            timeInfo.flags |= kVstPpqPosValid | kVstTempoValid;
        }
    }
    if (hostCallbacks.musicalTimeLocationProc != nullptr) {
        UInt32 deltaSampleOffsetToNextBeat = 0;
        Float32 numerator = 4.0f;
        UInt32 denominator = 4;
        Float64 downBeat = 0.0;
        if (hostCallbacks.musicalTimeLocationProc(hostCallbacks.hostUserData, &deltaSampleOffsetToNextBeat,
                                                  &numerator, &denominator, &downBeat) == noErr) {
            timeInfo.timeSigNumerator = static_cast<VstInt32>(numerator);
            timeInfo.timeSigDenominator = static_cast<VstInt32>(denominator);
            timeInfo.barStartPos = downBeat;
            timeInfo.flags |= kVstBarsValid | kVstTimeSigValid;
        }
    }
    if (hostCallbacks.transportStateProc != nullptr) {
        Boolean playing = 0;
        Boolean changed = 0;
        Float64 currentSample = timeStamp.mSampleTime;
        Boolean cycling = 0;
        Float64 cycleStart = 0.0;
        Float64 cycleEnd = 0.0;
        if (hostCallbacks.transportStateProc(hostCallbacks.hostUserData, &playing, &changed, &currentSample,
                                             &cycling, &cycleStart, &cycleEnd) == noErr) {
            if (playing) timeInfo.flags |= kVstTransportPlaying;
            if (changed) timeInfo.flags |= kVstTransportChanged;
            timeInfo.samplePos = currentSample;
            if (cycling) timeInfo.flags |= kVstTransportCycleActive;
            timeInfo.cycleStartPos = cycleStart;
            timeInfo.cycleEndPos = cycleEnd;
            timeInfo.flags |= kVstCyclePosValid;
        }
    }
}

// ---- format and size changes

void AmbrelComponent::updateSampleRate(Float64 rate) {
    if (rate == sampleRate) return;
    if (!isUsableSampleRate(rate)) throw MacOSException(kAudioUnitErr_InvalidPropertyValue);
    sampleRate = rate;
    vstPlugIn->setSampleRate(static_cast<float>(rate));
    for (int b = 0; b < inputBusCount; ++b) {
        propertyChanged(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input,
                        static_cast<AudioUnitElement>(b));
        propertyChanged(kAudioUnitProperty_SampleRate, kAudioUnitScope_Input,
                        static_cast<AudioUnitElement>(b));
    }
    for (int b = 0; b < outputBusCount; ++b) {
        propertyChanged(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output,
                        static_cast<AudioUnitElement>(b));
        propertyChanged(kAudioUnitProperty_SampleRate, kAudioUnitScope_Output,
                        static_cast<AudioUnitElement>(b));
    }
    updateInitialDelayAndTailTimes();
}

void AmbrelComponent::updateFormat(AudioUnitScope scope, AudioUnitElement element,
                                   const AudioStreamBasicDescription& format) {
    constexpr AudioFormatFlags kRequired = kAudioFormatFlagIsFloat | kAudioFormatFlagIsNonInterleaved;
    const UInt32 channels = format.mChannelsPerFrame;
    if (format.mFormatID != kAudioFormatLinearPCM || format.mFramesPerPacket != 1 ||
        format.mBytesPerPacket != 4 || format.mBytesPerFrame != 4 ||
        (format.mFormatFlags & kRequired) != kRequired || format.mBitsPerChannel != 32 || channels == 0)
        throw MacOSException(kAudioUnitErr_FormatNotSupported);
    const bool input = scope == kAudioUnitScope_Input;
    const int count = input ? inputBusCount : outputBusCount;
    if (element >= static_cast<AudioUnitElement>(count)) throw MacOSException(kAudioUnitErr_InvalidElement);
    Bus& bus = (input ? inputBuses : outputBuses)[element];
    // These hosts insist on a stereo format on a mono bus.
    const bool stereoOnMono =
        channels == 2 && bus.width == 1 && (hostKind == GarageBandBefore4_2 || hostKind == Logic8_0_0);
    if (channels != static_cast<UInt32>(bus.width) && !stereoOnMono)
        throw MacOSException(kAudioUnitErr_FormatNotSupported);
    if (format.mSampleRate != sampleRate && !isUsableSampleRate(format.mSampleRate))
        throw MacOSException(kAudioUnitErr_InvalidPropertyValue);
    bus.activeChannels = static_cast<int>(channels);
    updateSampleRate(format.mSampleRate);
}

void AmbrelComponent::updateMaxFramesPerSlice(UInt32 frames) {
    if (frames == maxFramesPerSlice) return;
    reallocateIOBuffers(frames);
    maxFramesPerSlice = frames;
    propertyChanged(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0);
    vstPlugIn->setBlockSize(static_cast<int>(std::min<UInt32>(frames, 0x7FFFFFFF)));
}

// The new buffers are complete before the old ones go, so a failed allocation leaves the old size working.
void AmbrelComponent::reallocateIOBuffers(UInt32 frames) {
    const int count = std::min(std::max(vstPlugIn->getNumInputs(), vstPlugIn->getNumOutputs()), kMaxChannels);
    std::array<std::unique_ptr<float[]>, kMaxChannels> buffers;
    for (int channel = 0; channel < std::max(count, 0); ++channel)
        buffers[static_cast<std::size_t>(channel)] = std::make_unique<float[]>(std::max<UInt32>(frames, 1));
    channelBuffers.swap(buffers);
    channelBufferCount = std::max(count, 0);
}
