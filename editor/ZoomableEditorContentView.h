#pragma once

#include "CRect.h"

class CFrame;

// The product's panel inside the editor frame: built at every open, told of parameter values, idled,
// repainted for a new theme or a new size. [ui-thread]
class ZoomableEditorContentView {
public:
    virtual ~ZoomableEditorContentView() = default;
    virtual bool open(double width, double height, CFrame* frame) = 0;
    virtual void close() = 0;
    virtual void idle() = 0;
    virtual void refreshParameter(int index, float value) = 0;
    virtual void setDisplayParameterInt(int what, int value) = 0;
    virtual void setColours() = 0;
    // After the frame and its children took the new size (newRect is the frame's rectangle).
    virtual void handleZoom(const CRect& newRect) = 0;
};
