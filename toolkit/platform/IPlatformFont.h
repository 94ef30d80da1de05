#pragma once

#include <memory>
#include <string>

class CFontDesc;

namespace Toolkit {

// A font resolved for drawing and measuring: a registered file, or the system's match for the name.
// Resolved fonts are cached per thread. [ui-thread]
class IPlatformFont {
public:
    virtual ~IPlatformFont() = default;

    // Distances above and below the baseline, in pixels.
    virtual double getAscent() const = 0;
    virtual double getDescent() const = 0;
    virtual double getStringWidth(const char* utf8) const = 0;

    static std::shared_ptr<const IPlatformFont> get(const CFontDesc& font);
    static bool isLoadableFontFile(const std::string& filePath);
};

} // namespace Toolkit
