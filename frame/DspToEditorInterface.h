#pragma once

// The engine's way to the editor; the echo engine never uses it.
class DspToEditorInterface {
public:
    virtual ~DspToEditorInterface() = default;
    virtual void postDisplayParameterInt(int id, int value) = 0;
};
