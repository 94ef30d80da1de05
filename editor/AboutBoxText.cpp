#include "AboutBoxText.h"

#include "Platform.h"
#include "ToolBarOptions.h"

namespace {
std::string textOf(const char* text) {
    return text != nullptr ? text : "";
}
} // namespace

AboutBoxText::AboutBoxText(const ToolBarOptions& options)
    : productName(textOf(options.productName)), versionText(textOf(options.versionText)),
      rightsNotice(textOf(options.rightsNotice)), helpDocumentPath(textOf(options.helpDocumentPath)),
      extraLine(textOf(options.extraAboutLine)), hasExtraLine(options.extraAboutLine != nullptr),
      versionString(Platform::buildVersionString(versionText)) {
    lines = {productName.c_str(),
             versionString.c_str(),
             rightsNotice.c_str(),
             kCreditLines[0],
             kCreditLines[1],
             kCreditLines[2],
             kVstLine,
             kAuLine,
             extraLine.c_str()};
}

const char* const* AboutBoxText::getLines(int& count) const {
    count = hasExtraLine ? 9 : 8;
    return lines.data();
}
