#pragma once

#include <array>
#include <string>

struct ToolBarOptions;

// The lines of the credits dialogue, copied from the product's toolbar settings once and kept for the
// life of the toolbar. [ui-thread]
class AboutBoxText {
public:
    static constexpr const char* kCreditLines[3] = {
        "Concept, sound and DSP: the Quillmark audio team",
        "Editor, panel artwork and themes: the Quillmark design team",
        "Presets: Quillmark and the musicians who tried it first"};
    static constexpr const char* kVstLine = "VST plugin technology by Steinberg";
    static constexpr const char* kAuLine = "AU plugin technology by Apple";

    explicit AboutBoxText(const ToolBarOptions& options);

    // Product name, version string, rights notice, the three credits, the VST and AU lines, then the
    // extra line when there is one: count is 9 with it, else 8. The texts live as long as this object.
    const char* const* getLines(int& count) const;

    const std::string& getHelpDocumentPath() const { return helpDocumentPath; }
    const std::string& getVersionString() const { return versionString; }

private:
    std::string productName;
    std::string versionText;
    std::string rightsNotice;
    std::string helpDocumentPath;
    std::string extraLine;
    bool hasExtraLine;
    std::string versionString;
    std::array<const char*, 9> lines{};
};
