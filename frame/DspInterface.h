#pragma once

// Root of the engine class tree; carries no data.
class DspInterface {
public:
    virtual ~DspInterface() = default;
};
