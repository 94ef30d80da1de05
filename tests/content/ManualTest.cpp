// The user manual as shipped: every image it shows is a PNG beside it (the manual opens from the user's
// disk, often with no network), every in-page link lands on an anchor, and any other link is a file
// beside it or a web address.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

} // namespace
