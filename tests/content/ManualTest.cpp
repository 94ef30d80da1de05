// The user manual as shipped: every image it shows is a PNG beside it (the manual opens from the user's
// disk, often with no network), every in-page link lands on an anchor, and any other link is a file
// beside it or a web address. The parameter names it gives are the plug-in's, all 39 of them, and the
// preset it shows loads as it reads.

#include "EchoParameters.h"
#include "Logger.h"
#include "MeteringData.h"
#include "Parameters.h"
#include "Platform.h"
#include "Program.h"
#include "ProgramFactory.h"
#include "VstSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kDocs = fs::path(CALVANE_CONTENT_RESOURCES_DIR) / "Docs+PNGs";

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> attributeValues(const std::string& html, const std::string& attribute) {
    std::set<std::string> values;
    const std::string opening = " " + attribute + "=\"";
    for (auto at = html.find(opening); at != std::string::npos; at = html.find(opening, at + 1)) {
        const auto begin = at + opening.size();
        const auto end = html.find('"', begin);
        if (end == std::string::npos) break;
        values.insert(html.substr(begin, end - begin));
    }
    return values;
}

TEST(Manual, ImagesAndLinksResolveInsideTheBundle) {
    const std::string html = fileText(kDocs / "Calvane.html");
    ASSERT_FALSE(html.empty());

    const auto images = attributeValues(html, "src");
    EXPECT_GE(images.size(), 2u);
    for (const auto& image : images) {
        SCOPED_TRACE(image);
        EXPECT_EQ(image.find('/'), std::string::npos) << "images sit beside the manual";
        const std::string bytes = fileText(kDocs / image);
        ASSERT_GE(bytes.size(), 8u) << "missing or empty";
        EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    }

    const auto ids = attributeValues(html, "id");
    for (const auto& link : attributeValues(html, "href")) {
        SCOPED_TRACE(link);
        ASSERT_FALSE(link.empty());
        if (link[0] == '#') {
            EXPECT_TRUE(ids.count(link.substr(1))) << "no anchor";
        } else {
            EXPECT_TRUE(link.rfind("https://", 0) == 0 || fs::exists(kDocs / link)) << "dangling";
        }
    }
}

// The few character references the manual's text uses, decoded.
std::string decoded(std::string text) {
    const std::pair<const char*, const char*> references[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& [reference, character] : references)
        for (auto at = text.find(reference); at != std::string::npos; at = text.find(reference, at + 1))
            text.replace(at, std::string(reference).size(), character);
    return text;
}

// The texts of every element that opens with `opening` (up to the next "<").
std::vector<std::string> elementTexts(const std::string& html, const std::string& opening) {
    std::vector<std::string> texts;
    for (auto at = html.find(opening); at != std::string::npos; at = html.find(opening, at + 1)) {
        const auto begin = at + opening.size();
        texts.push_back(decoded(html.substr(begin, html.find('<', begin) - begin)));
    }
    return texts;
}

TEST(Manual, GivesEveryParameterByTheNameHostsShow) {
    const std::string html = fileText(kDocs / "Calvane.html");
    std::set<std::string> known;
    for (const EchoParameters::Row& row : EchoParameters::kTable)
        known.insert(row.name);

    std::vector<std::string> given = elementTexts(html, "<code class=\"param\">");
    // As a browser shows it: a line break in the source is a blank.
    for (std::string& name : given)
        std::replace(name.begin(), name.end(), '\n', ' ');
    for (const std::string& name : given)
        EXPECT_TRUE(known.count(name))
            << "the manual names a parameter that does not exist: '" << name << "'";
    for (const std::string& name : known)
        EXPECT_TRUE(std::find(given.begin(), given.end(), name) != given.end())
            << "the manual does not give the parameter '" << name << "'";
}

TEST(Manual, PresetWrittenFromTheManualLoads) {
    const std::string html = fileText(kDocs / "Calvane.html");
    const std::vector<std::string> examples = elementTexts(html, "<pre id=\"preset-example\">");
    ASSERT_EQ(examples.size(), 1u);
    const std::string& document = examples.front();

    Platform::init("Calvane by Quillmark", "Calvane");
    MeteringData meter;
    Parameters parameters;
    std::make_unique<VstSynth>(meter)->defineParameters(parameters);
    Platform::Logger logger;
    ProgramFactory factory(parameters, "Calvane", "1.0.0", logger);
    const std::unique_ptr<Program> program = factory.loadYamlChunk(document);
    ASSERT_TRUE(program) << document;
    EXPECT_TRUE(logger.getMessages().empty()) << logger.getMessages().front();

    // Every value it sets arrives, at the parameter of that name.
    std::istringstream lines(document.substr(document.find("\nParams:\n") + 9));
    std::size_t values = 0;
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(": ");
        ASSERT_NE(colon, std::string::npos) << line;
        const std::string key = line.substr(2, colon - 2);
        const auto index = factory.findParameterIndex(key);
        ASSERT_TRUE(index) << key;
        EXPECT_EQ(program->getParameterValue(*index), std::stof(line.substr(colon + 2))) << key;
        ++values;
    }
    EXPECT_GE(values, 5u);
}

} // namespace
