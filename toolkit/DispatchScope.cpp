#include "DispatchScope.h"

#include "CBaseObject.h"

#include <vector>

namespace {
thread_local int depth = 0;
thread_local std::vector<CBaseObject*> pending;
} // namespace

DispatchScope::DispatchScope() {
    ++depth;
}

DispatchScope::~DispatchScope() {
    if (depth > 1) {
        --depth;
        return;
    }
    // Releasing may destroy views whose destructors release more; keep the scope open while draining.
    while (!pending.empty()) {
        std::vector<CBaseObject*> batch;
        batch.swap(pending);
        for (CBaseObject* object : batch)
            object->forget();
    }
    --depth;
}

void DispatchScope::release(CBaseObject* object) {
    if (object == nullptr) return;
    if (depth == 0)
        object->forget();
    else
        pending.push_back(object);
}
