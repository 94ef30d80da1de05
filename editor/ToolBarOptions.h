#pragma once

#include "CRect.h"
#include "PanelLayout.h"

#include <array>

// The product's settings for the toolbar. The layout block is the painter's toolbar rectangles at the
// current size, refreshed from the open content view before every use.
struct ToolBarOptions {
    int mainMenuTag;
    int zoomButtonTag;
    const char* productName;
    const char* versionText;
    const char* rightsNotice;
    const char* helpDocumentPath; // relative to the application resources
    const char* extraAboutLine;   // may be null
    int mainMenuOptionBits;
    std::array<CRect, PanelLayout::kNumToolBarRects> layout;
};
