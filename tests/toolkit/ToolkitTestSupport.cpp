#include "ToolkitTestSupport.h"

#include "CBitmapPixelAccess.h"
#include "CFontRegistry.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace toolkittest {

std::string testFontPath(bool bold) {
    return std::string(CALVANE_TEST_FONT_DIR) + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
}

bool registerTestFonts() {
    static const bool registered = CFontRegistry::registerFont("Arial", testFontPath(false), kNormalFace) &&
                                   CFontRegistry::registerFont("Arial", testFontPath(true), kBoldFace);
    return registered;
}

void RecordingListener::valueChanged(CControl* control) {
    char text[64];
    std::snprintf(text, sizeof(text), "%d=%g", control->getTag(), static_cast<double>(control->getValue()));
    changes.emplace_back(text);
    values.push_back(control->getValue());
}

ManualClock::ManualClock() {
    Toolkit::TimerQueue::forThisThread().setClock([this] { return now; });
}

ManualClock::~ManualClock() {
    Toolkit::TimerQueue::forThisThread().setClock(nullptr);
}

HeadlessFrameFixture::HeadlessFrameFixture(const CRect& size) : frameObject(new CFrame(size, &editor)) {
    frameObject->open(nullptr, PlatformType::kHeadless);
}

HeadlessFrameFixture::~HeadlessFrameFixture() {
    frameObject->close();
    frameObject->forget();
}

ImageDifference compareImages(CBitmap& actual, CBitmap& expected, int channelTolerance) {
    ImageDifference result;
    result.sameSize = actual.getPixelWidth() == expected.getPixelWidth() &&
                      actual.getPixelHeight() == expected.getPixelHeight();
    if (!result.sameSize) return result;
    CBitmapPixelAccess a(actual);
    CBitmapPixelAccess b(expected);
    for (int y = 0; y < a.getBitmapHeight(); ++y) {
        for (int x = 0; x < a.getBitmapWidth(); ++x) {
            const CColor p = a.getColor(x, y);
            const CColor q = b.getColor(x, y);
            const int difference = std::max({std::abs(p.red - q.red), std::abs(p.green - q.green),
                                             std::abs(p.blue - q.blue), std::abs(p.alpha - q.alpha)});
            result.largestDifference = std::max(result.largestDifference, difference);
            if (difference > channelTolerance) ++result.differingPixels;
        }
    }
    result.differingFraction = static_cast<double>(result.differingPixels) /
                               (static_cast<double>(a.getBitmapWidth()) * a.getBitmapHeight());
    return result;
}

bool writeDifferenceImage(CBitmap& actual, CBitmap& expected, const std::string& path) {
    const int width = std::min(actual.getPixelWidth(), expected.getPixelWidth());
    const int height = std::min(actual.getPixelHeight(), expected.getPixelHeight());
    auto difference = owned(new CBitmap(width, height));
    {
        CBitmapPixelAccess a(actual);
        CBitmapPixelAccess b(expected);
        CBitmapPixelAccess out(*difference);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const CColor p = a.getColor(x, y);
                const CColor q = b.getColor(x, y);
                const int d = std::max(
                    {std::abs(p.red - q.red), std::abs(p.green - q.green), std::abs(p.blue - q.blue)});
                const auto grey = static_cast<std::uint8_t>((p.red + p.green + p.blue) / 12);
                out.setColor(x, y,
                             d > 0 ? CColor(255, static_cast<std::uint8_t>(255 - std::min(d * 4, 255)), 0)
                                   : CColor(grey, grey, grey));
            }
        }
    }
    return difference->savePng(path);
}

std::filesystem::path referenceFolder() {
    return CALVANE_TOOLKIT_REFERENCE_DIR;
}

void checkAgainstReference(CBitmap& render, const std::filesystem::path& reference, bool update,
                           int channelTolerance, double allowedDifferingFraction,
                           const std::string& failureFolder) {
    if (update) {
        EXPECT_TRUE(render.savePng(reference.string())) << "cannot write " << reference;
        return;
    }
    auto expected = CBitmap::createFromPng(reference.string());
    if (!expected) {
        ADD_FAILURE() << "missing reference " << reference;
        return;
    }
    const ImageDifference difference = compareImages(render, *expected, channelTolerance);
    if (!difference.sameSize) {
        ADD_FAILURE() << "the render is not the size of " << reference;
        return;
    }
    if (difference.differingFraction <= allowedDifferingFraction) return;
    const auto folder = testsupport::buildDirectory() / failureFolder;
    std::filesystem::create_directories(folder);
    const std::string file = reference.filename().string();
    render.savePng((folder / file).string());
    writeDifferenceImage(render, *expected, (folder / ("difference-" + file)).string());
    ADD_FAILURE() << difference.differingPixels << " pixels differ (largest channel difference "
                  << difference.largestDifference << "); see " << folder;
}

} // namespace toolkittest

// Fontconfig keeps its parsed configuration and cairo's pattern for a system font lookup until the
// process ends, without a way for a plug-in to release them (FcFini would pull the fonts from under the
// host). LeakSanitizer reads these suppressions in sanitizer builds; other builds ignore the function.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
