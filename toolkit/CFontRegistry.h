#pragma once

#include "ToolkitTypes.h"

#include <cstdint>
#include <optional>
#include <string>

// Fonts loaded from files (the panel font among the bundle resources), known by a family name.
// Registrations are process-wide and live until the module unloads; registering the same name, style and
// file again is a no-op, a new file for a known name and style replaces the old one for later lookups.
// The table is append-only and read without locks, so an instance being created on one thread while
// another draws is safe. [any-thread]
class CFontRegistry {
public:
    // style: kNormalFace, or kBoldFace / kItalicFace when the file holds that face. False when the file
    // is missing or not a font FreeType can read.
    static bool registerFont(const std::string& name, const std::string& filePath,
                             std::int32_t style = kNormalFace);

    struct Match {
        std::string filePath;
        std::int32_t style = kNormalFace; // the style the file holds; missing bold/italic is synthesised
    };
    // The file for a name and style: the exact style if registered, else the normal face, else the
    // first registered file of that name.
    static std::optional<Match> find(const std::string& name, std::int32_t style);
};
