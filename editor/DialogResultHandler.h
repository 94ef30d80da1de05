#pragma once

// Told how a dialogue closed: cancelled, or with an action whose result the dialogue holds. [ui-thread]
class DialogResultHandler {
public:
    virtual ~DialogResultHandler() = default;
    virtual void cancelPressed() = 0;
    virtual void actionPressed() = 0;
};
