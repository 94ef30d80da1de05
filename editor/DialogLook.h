#pragma once

#include "CColor.h"
#include "CFontDesc.h"
#include "CRect.h"
#include "PanelLayout.h"

#include <string>

class CDrawContext;
class CView;

// The one look of the editor's dialogues: a translucent blue veil over the panel, a dark box, pale
// yellow text and translucent red buttons. Geometry is in 25ths of the dialogue's own rectangle, so it
// follows the zoom by itself; text sizes are reference sizes times the zoom of the frame shown in.
// [ui-thread]
namespace DialogLook {

inline constexpr CColor kVeilColour{40, 120, 255, 111};
inline constexpr CColor kBoxColour{53, 53, 53, 255};
inline constexpr CColor kTextColour{255, 255, 188, 255};
inline constexpr CColor kButtonColour{255, 102, 102, 144};
inline constexpr double kFrameLineWidth = 2.0;

// The editor's reference height: a frame this high is at zoom 1.
inline constexpr double kReferenceHeight = PanelLayout::kReferenceHeight;

// One 25th of the rectangle's width and height.
CPoint unitOf(const CRect& rect);
// The standard inner box: inset by 2.3 units left and right, 3.9 units top and bottom.
CRect standardBox(const CRect& rect);
// The zoom of the frame the view is shown in (1 while it is in none).
double zoomOf(const CView& view);
// The toolkit's very-big normal font at a reference size, scaled by the zoom.
CFontDesc dialogueFont(double referenceSize, double zoom);

// The font made just small enough for the text to fit the width (never larger than given).
CFontDesc fitted(CFontDesc font, const char* text, double width);

// Fills the veil over the whole rectangle and the box (filled and stroked in the box colour).
void drawVeilAndBox(CDrawContext& context, const CRect& veil, const CRect& box);
// A button: the rectangle in the button fill, its title centred (moved down by textDrop pixels) in the
// text colour with the context's current font.
void drawButton(CDrawContext& context, const CRect& rect, const char* title, double textDrop = 0.0);
// "[   text   ]": how titles and messages are framed.
std::string bracketed(const std::string& text);

} // namespace DialogLook
