#pragma once

#include "ToolkitTypes.h"

#include <cstdint>
#include <string>

// A font by family name, size (pixels at the current zoom) and style bits (CTxtFace). A plain value:
// views keep their own copy, so changing a description after handing it over changes nothing drawn.
// Names registered with CFontRegistry use their file; other names are looked up among the system's fonts.
class CFontDesc {
public:
    CFontDesc() = default;
    CFontDesc(std::string fontName, double fontSize, std::int32_t fontStyle = kNormalFace)
        : name(std::move(fontName)), size(fontSize), style(fontStyle) {}

    const std::string& getName() const { return name; }
    void setName(std::string fontName) { name = std::move(fontName); }
    double getSize() const { return size; }
    void setSize(double fontSize) { size = fontSize; }
    std::int32_t getStyle() const { return style; }
    void setStyle(std::int32_t fontStyle) { style = fontStyle; }

    // Advance width of UTF-8 text in this font, in pixels.
    double getStringWidth(const char* utf8) const;

    bool operator==(const CFontDesc&) const = default;

private:
    std::string name = "Arial";
    double size = 12.0;
    std::int32_t style = kNormalFace;
};

// The toolkit's standard fonts.
inline const CFontDesc kNormalFontVeryBig{"Arial", 18.0};
inline const CFontDesc kNormalFontBig{"Arial", 14.0};
inline const CFontDesc kNormalFont{"Arial", 12.0};
inline const CFontDesc kNormalFontSmall{"Arial", 11.0};
inline const CFontDesc kNormalFontSmaller{"Arial", 10.0};
