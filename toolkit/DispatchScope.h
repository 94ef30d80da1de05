#pragma once

class CBaseObject;

// Marks a stretch of event or idle handling. A view removed from its container meanwhile (a dialog that
// closes itself from its own click handler, a timer that clears the modal view) stays alive until the
// outermost scope on this thread ends, so no handler runs on a deleted object. [ui-thread]
class DispatchScope {
public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

    // Drops one reference: at once outside any scope, else when the outermost scope ends.
    static void release(CBaseObject* object);
};
