#include "PresetNames.h"

#include "PresetManager.h"
#include "Program.h"
#include "TerminalText.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace {

// A preset name as a user may type it: letters in lower case, the guillemets dropped.
std::string folded(const std::string& name) {
    std::string result;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "\xc2\xab") == 0 || name.compare(i, 2, "\xc2\xbb") == 0) {
            ++i;
            continue;
        }
        result += static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    }
    return result;
}

// Levenshtein distance in bytes.
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Only the words of a name, in lower case, one blank apart: "Stereo Images: Ping-Pong Eighths" →
// "stereo images ping pong eighths".
std::string wordsOf(const std::string& name) {
    std::string words;
    bool gap = false;
    for (const char c : folded(name)) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c & 0x80) != 0;
        if (!letter) {
            gap = !words.empty();
            continue;
        }
        if (gap) words += ' ';
        gap = false;
        words += c;
    }
    return words;
}

// How many of the typed words (of three letters or more) the name holds as words.
std::size_t sharedWords(const std::string& typedWords, const std::string& nameWords) {
    const std::string padded = " " + nameWords + " ";
    std::size_t shared = 0;
    std::size_t start = 0;
    while (start < typedWords.size()) {
        std::size_t end = typedWords.find(' ', start);
        if (end == std::string::npos) end = typedWords.size();
        const std::string word = typedWords.substr(start, end - start);
        if (word.size() >= 3 && padded.find(" " + word + " ") != std::string::npos) ++shared;
        start = end + 1;
    }
    return shared;
}

} // namespace

PresetNames::PresetNames(PresetManager& presets) {
    const std::vector<std::string> categories = presets.getCategories();
    for (std::size_t c = 0; c < categories.size(); ++c) {
        const std::vector<Program*> programs = presets.getProgramsInCategory(categories[c].c_str());
        for (std::size_t p = 0; p < programs.size(); ++p)
            entries.push_back({{c, p}, programs[p]->getFullName(), programs[p]->getName()});
    }
}

std::vector<std::string> PresetNames::fullNames() const {
    std::vector<std::string> names;
    for (const Entry& entry : entries)
        names.push_back(entry.fullName);
    return names;
}

std::optional<PresetNames::Position> PresetNames::find(const std::string& name, std::string& error) const {
    // From the strictest reading of the name to the loosest; the first that finds anything decides.
    const std::string wanted = folded(name);
    const std::function<bool(const Entry&)> readings[] = {
        [&](const Entry& entry) { return entry.fullName == name; },
        // As --list-presets shows it, control characters escaped.
        [&](const Entry& entry) { return TerminalText::escaped(entry.fullName) == name; },
        [&](const Entry& entry) { return folded(entry.fullName) == wanted; },
        [&](const Entry& entry) { return entry.name == name; },
        [&](const Entry& entry) { return folded(entry.name) == wanted; },
    };
    for (const auto& matches : readings) {
        std::vector<const Entry*> found;
        for (const Entry& entry : entries)
            if (matches(entry)) found.push_back(&entry);
        if (found.size() == 1) return found[0]->position;
        if (found.size() > 1) {
            error = "more than one preset is named '" + name + "': " + quotedList(found, ", ") +
                    "; give the full name";
            return std::nullopt;
        }
    }

    const std::vector<const Entry*> close = suggestions(name);
    error = "unknown preset '" + name + "' (" +
            (close.empty() ? std::string() : "did you mean " + quotedList(close, " or ") + "? ") +
            "see --list-presets)";
    return std::nullopt;
}

std::string PresetNames::quotedList(const std::vector<const Entry*>& list, const char* lastJoin) {
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text += i + 1 == list.size() ? lastJoin : ", ";
        text += "'" + list[i]->fullName + "'";
    }
    return text;
}

// Close names for a message: the nearest by spelling; else up to three that contain what was typed
// (punctuation aside); else up to three that share the most words with it.
std::vector<const PresetNames::Entry*> PresetNames::suggestions(const std::string& typed) const {
    const std::string wanted = folded(typed);
    const std::size_t tolerance = std::max<std::size_t>(2, wanted.size() / 4);
    const Entry* nearest = nullptr;
    std::size_t nearestDistance = tolerance + 1;
    for (const Entry& entry : entries) {
        const std::size_t distance =
            std::min(editDistance(wanted, folded(entry.fullName)), editDistance(wanted, folded(entry.name)));
        if (distance < nearestDistance) {
            nearest = &entry;
            nearestDistance = distance;
        }
    }
    if (nearest != nullptr) return {nearest};
    const std::string typedWords = wordsOf(typed);
    // Names first: "slapback" is rather "Tape Slapback" than any preset of "Doubling and Slapback".
    for (const bool byName : {true, false}) {
        std::vector<const Entry*> containing;
        for (const Entry& entry : entries)
            if (!typedWords.empty() && containing.size() < 3 &&
                wordsOf(byName ? entry.name : entry.fullName).find(typedWords) != std::string::npos)
                containing.push_back(&entry);
        if (!containing.empty()) return containing;
    }
    std::size_t most = 0;
    for (const Entry& entry : entries)
        most = std::max(most, sharedWords(typedWords, wordsOf(entry.fullName)));
    std::vector<const Entry*> sharing;
    for (const Entry& entry : entries)
        if (most > 0 && sharedWords(typedWords, wordsOf(entry.fullName)) == most && sharing.size() < 3)
            sharing.push_back(&entry);
    return sharing;
}
