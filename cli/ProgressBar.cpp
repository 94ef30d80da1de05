#include "ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

ProgressBar::ProgressBar(std::int64_t totalFrames, bool totalIsUpperBound)
    : totalFrames(std::max<std::int64_t>(totalFrames, 1)), totalIsUpperBound(totalIsUpperBound) {}

std::string ProgressBar::update(std::int64_t doneFrames, double elapsedSeconds) {
    lastElapsedSeconds = elapsedSeconds;
    if (elapsedSeconds < kHiddenSeconds) return {};
    if (visible && elapsedSeconds - lastDrawSeconds < kRedrawSeconds) return {};
    visible = true;
    lastDrawSeconds = elapsedSeconds;
    return draw(doneFrames, elapsedSeconds);
}

std::string ProgressBar::finish() {
    if (!visible) return {};
    visible = false;
    return draw(totalFrames, lastElapsedSeconds) + "\n";
}

std::string ProgressBar::abandon() {
    if (!visible) return {};
    visible = false;
    return "\n";
}

std::string ProgressBar::draw(std::int64_t doneFrames, double elapsedSeconds) const {
    const double fraction =
        std::clamp(static_cast<double>(doneFrames) / static_cast<double>(totalFrames), 0.0, 1.0);
    const int filled = static_cast<int>(fraction * kWidth);
    std::string text = "\r[";
    text.append(static_cast<std::size_t>(filled), '#');
    text.append(static_cast<std::size_t>(kWidth - filled), '-');
    char figures[64];
    std::snprintf(figures, sizeof figures, "] %3d%%", static_cast<int>(fraction * 100.0));
    text += figures;
    if (fraction > 0.0 && fraction < 1.0) {
        const double left = elapsedSeconds * (1.0 - fraction) / fraction;
        std::snprintf(figures, sizeof figures,
                      totalIsUpperBound ? "  up to %.0f s left" : "  about %.0f s left", std::ceil(left));
        text += figures;
    }
    // Every line has the same length, so a shorter one wipes what the longer one before it drew.
    constexpr std::size_t kLineLength = 1 + kWidth + 2 + 5 + 24;
    if (text.size() < kLineLength) text.append(kLineLength - text.size(), ' ');
    return text;
}
