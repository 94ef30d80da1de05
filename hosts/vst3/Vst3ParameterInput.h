#pragma once

#include "Vst3Processor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

// The host's parameter changes of one block, walked in sample order across all parameters, so the adapter
// can split the block at each change: applyDue hands over every point due by a sample offset, nextOffset
// says where the next one falls. Points before the block's start count as due at its start; the host's
// queues are read as they are (a queue's points are sorted by offset). No allocation. [audio-thread]
class Vst3ParameterInput {
public:
    // More parameters than the plug-in has; queues beyond it are never looked at.
    static constexpr int kMaxQueues = 64;
    static constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();

    // Takes the queues of the parameters for which wanted(id) holds.
    template <class Wanted>
    void read(vst3::IParameterChanges* changes, Wanted&& wanted) {
        count = 0;
        if (changes == nullptr) return;
        const vst3::int32 total = changes->getParameterCount();
        for (vst3::int32 i = 0; i < total && count < kMaxQueues; ++i) {
            vst3::IParamValueQueue* queue = changes->getParameterData(i);
            if (queue == nullptr || !wanted(queue->getParameterId())) continue;
            Cursor& cursor = cursors[static_cast<std::size_t>(count)];
            cursor = {queue, queue->getParameterId(), queue->getPointCount(), 0, kNone, 0.0};
            if (load(cursor)) ++count;
        }
    }

    // The earliest offset of a point not yet handed over; kNone when every point has been.
    std::int32_t nextOffset() const {
        std::int32_t next = kNone;
        for (int i = 0; i < count; ++i)
            next = std::min(next, cursors[static_cast<std::size_t>(i)].offset);
        return next;
    }

    // apply(id, value) for every point at or before offset, each parameter's points in their order.
    template <class Apply>
    void applyDue(std::int32_t offset, Apply&& apply) {
        for (int i = 0; i < count; ++i) {
            Cursor& cursor = cursors[static_cast<std::size_t>(i)];
            while (cursor.offset != kNone && cursor.offset <= offset) {
                apply(cursor.id, cursor.value);
                ++cursor.next;
                if (!load(cursor)) break;
            }
        }
    }

private:
    struct Cursor {
        vst3::IParamValueQueue* queue;
        vst3::ParamID id;
        vst3::int32 points;
        vst3::int32 next;    // the point to hand over next
        std::int32_t offset; // its offset, kNone when there is none
        double value;
    };

    // Reads the cursor's next point; false when the queue has no more.
    static bool load(Cursor& cursor) {
        cursor.offset = kNone;
        while (cursor.next < cursor.points) {
            vst3::int32 offset = 0;
            vst3::ParamValue value = 0.0;
            if (cursor.queue->getPoint(cursor.next, offset, value) == vst3::kResultOk) {
                cursor.offset = std::max<std::int32_t>(offset, 0);
                cursor.value = value;
                return true;
            }
            ++cursor.next;
        }
        return false;
    }

    std::array<Cursor, kMaxQueues> cursors{};
    int count = 0;
};
