#pragma once

#include <cstdint>
#include <string>

// The text of a one-line progress bar for a terminal. It stays hidden during the first second, so short
// renders print nothing, and then redraws at most ten times a second by returning to the line start:
//     [##############------------------------]  37%  about 12 s left
// The caller decides where the text goes and whether the stream is a terminal.
class ProgressBar {
public:
    static constexpr double kHiddenSeconds = 1.0;
    static constexpr double kRedrawSeconds = 0.1;
    static constexpr int kWidth = 40;

    // totalIsUpperBound: the work may end sooner; the time left then reads "up to N s left".
    explicit ProgressBar(std::int64_t totalFrames, bool totalIsUpperBound = false);

    // What to write now (empty: nothing), given frames done and seconds since the render began.
    std::string update(std::int64_t doneFrames, double elapsedSeconds);
    // Ends a visible bar at 100 % with a line break; empty when the bar never showed.
    std::string finish();
    // Ends a visible bar where it stands with a line break, so that a message can follow.
    std::string abandon();
    bool isVisible() const { return visible; }

private:
    std::string draw(std::int64_t doneFrames, double elapsedSeconds) const;

    std::int64_t totalFrames;
    bool totalIsUpperBound;
    bool visible = false;
    double lastDrawSeconds = 0.0;
    double lastElapsedSeconds = 0.0;
};
