#pragma once

#include "ToolkitTypes.h"

#include <cstdint>

// Reference-counted base of views, bitmaps and the other shared toolkit objects. A new object holds
// one reference, owned by its creator; remember() adds one, forget() drops one and deletes the object
// with the last. [ui-thread] only: the count is not atomic.
class CBaseObject {
public:
    CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;
    virtual ~CBaseObject() = default;

    void remember() { ++referenceCount; }
    void forget() {
        if (--referenceCount == 0) delete this;
    }
    std::int32_t getNbReference() const { return referenceCount; }

    // Receives messages from objects this one depends on (IDependency) and from timers.
    virtual CMessageResult notify(CBaseObject* /*sender*/, IdStringPtr /*message*/) {
        return kMessageUnknown;
    }

private:
    std::int32_t referenceCount = 1;
};
