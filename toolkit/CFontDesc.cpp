/*
 * Measures text through the platform font; null or empty text gives 0.
 */
#include "CFontDesc.h"

#include "platform/IPlatformFont.h"

double CFontDesc::getStringWidth(const char* utf8) const {
    if (utf8 == nullptr || *utf8 == '\0') return 0.0;
    return Toolkit::IPlatformFont::get(*this)->getStringWidth(utf8);
}
