#pragma once

// The messages the plug-in and its panel (the LV2 UI) exchange through the ports kPanelIn and kPanelOut,
// as atom objects. Header-only, shared by the GUI-less plug-in and the UI module.
//
//   Program  plug-in → panel: the program the plug-in plays (category, name, every value), after a MIDI
//            program change, a state restore, a request, or a selection it could not follow
//   Select   panel → plug-in: the program the panel's toolbar, compare or randomiser left current
//            (category and name; the values follow as port writes)
//   Request  panel → plug-in: send me your program (the panel has just opened)
//
// Writing and reading allocate nothing, lock nothing and call only the host's URID map (at set-up), so
// the plug-in uses them in run().

#include "Lv2PortLayout.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace Lv2PanelMessages {

inline constexpr const char* kProgramUri = "https://quillmark.com/lv2/calvane#Program";
inline constexpr const char* kSelectUri = "https://quillmark.com/lv2/calvane#Select";
inline constexpr const char* kRequestUri = "https://quillmark.com/lv2/calvane#Request";
inline constexpr const char* kNameUri = "https://quillmark.com/lv2/calvane#name";
inline constexpr const char* kValuesUri = "https://quillmark.com/lv2/calvane#values";
// Longer names are cut, so a program message always fits kPanelOutMinimumBytes.
inline constexpr std::size_t kMaxTextBytes = 1024;

struct Uris {
    LV2_URID object = 0, blank = 0, string = 0, floatType = 0, vector = 0, eventTransfer = 0;
    LV2_URID program = 0, select = 0, request = 0, category = 0, name = 0, values = 0;

    Uris() = default;
    explicit Uris(const LV2_URID_Map& map) {
        auto urid = [&map](const char* uri) { return map.map(map.handle, uri); };
        object = urid(LV2_ATOM__Object);
        blank = urid(LV2_ATOM__Blank);
        string = urid(LV2_ATOM__String);
        floatType = urid(LV2_ATOM__Float);
        vector = urid(LV2_ATOM__Vector);
        eventTransfer = urid(LV2_ATOM__eventTransfer);
        program = urid(kProgramUri);
        select = urid(kSelectUri);
        request = urid(kRequestUri);
        category = urid(Lv2PortLayout::kCategoryStateUri);
        name = urid(kNameUri);
        values = urid(kValuesUri);
    }
};

enum class Kind { None, Program, Select, Request };

// Views into the atom read; valid while it is.
struct Message {
    Kind kind = Kind::None;
    std::string_view category;
    std::string_view name;
    const float* values = nullptr;
    std::uint32_t valueCount = 0;
};

inline std::string_view cut(std::string_view text) {
    return text.substr(0, std::min(text.size(), kMaxTextBytes));
}

// Each writer adds one object at the forge's position; false when it did not fit.
inline bool writeText(LV2_Atom_Forge& forge, LV2_URID key, std::string_view text) {
    const std::string_view shown = cut(text);
    return lv2_atom_forge_key(&forge, key) != 0 &&
           lv2_atom_forge_string(&forge, shown.data(), static_cast<std::uint32_t>(shown.size())) != 0;
}

inline bool writeProgram(LV2_Atom_Forge& forge, const Uris& uris, std::string_view category,
                         std::string_view name, const float* values, std::uint32_t count) {
    LV2_Atom_Forge_Frame frame;
    if (lv2_atom_forge_object(&forge, &frame, 0, uris.program) == 0) return false;
    const bool written = writeText(forge, uris.category, category) && writeText(forge, uris.name, name) &&
                         lv2_atom_forge_key(&forge, uris.values) != 0 &&
                         lv2_atom_forge_vector(&forge, sizeof(float), uris.floatType, count, values) != 0;
    lv2_atom_forge_pop(&forge, &frame);
    return written;
}

inline bool writeSelect(LV2_Atom_Forge& forge, const Uris& uris, std::string_view category,
                        std::string_view name) {
    LV2_Atom_Forge_Frame frame;
    if (lv2_atom_forge_object(&forge, &frame, 0, uris.select) == 0) return false;
    const bool written = writeText(forge, uris.category, category) && writeText(forge, uris.name, name);
    lv2_atom_forge_pop(&forge, &frame);
    return written;
}

inline bool writeRequest(LV2_Atom_Forge& forge, const Uris& uris) {
    LV2_Atom_Forge_Frame frame;
    if (lv2_atom_forge_object(&forge, &frame, 0, uris.request) == 0) return false;
    lv2_atom_forge_pop(&forge, &frame);
    return true;
}

// An atom:String's text without its terminator; empty for anything else.
inline std::string_view textOf(const Uris& uris, const LV2_Atom* atom) {
    if (atom == nullptr || atom->type != uris.string || atom->size == 0) return {};
    const auto* body = static_cast<const char*>(LV2_ATOM_BODY_CONST(atom));
    std::uint32_t size = atom->size;
    while (size > 0 && body[size - 1] == 0)
        --size;
    return {body, size};
}

// atom: a whole atom of `available` bytes at most (header and body). Anything that is not one of the three
// messages, or is cut short, reads as Kind::None.
inline Message read(const Uris& uris, const LV2_Atom* atom, std::uint32_t available) {
    Message message;
    if (atom == nullptr || available < sizeof(LV2_Atom_Object) ||
        (atom->type != uris.object && atom->type != uris.blank) ||
        atom->size < sizeof(LV2_Atom_Object_Body) || atom->size > available - sizeof(LV2_Atom))
        return message;
    const auto* object = reinterpret_cast<const LV2_Atom_Object*>(atom);
    const LV2_Atom* category = nullptr;
    const LV2_Atom* name = nullptr;
    const LV2_Atom* values = nullptr;
    lv2_atom_object_get(object, uris.category, &category, uris.name, &name, uris.values, &values, 0);
    if (object->body.otype == uris.request) {
        message.kind = Kind::Request;
        return message;
    }
    if (object->body.otype != uris.program && object->body.otype != uris.select) return message;
    message.category = textOf(uris, category);
    message.name = textOf(uris, name);
    if (object->body.otype == uris.select) {
        message.kind = Kind::Select;
        return message;
    }
    if (values == nullptr || values->type != uris.vector || values->size < sizeof(LV2_Atom_Vector_Body))
        return message;
    const auto* vector = reinterpret_cast<const LV2_Atom_Vector*>(values);
    if (vector->body.child_type != uris.floatType || vector->body.child_size != sizeof(float)) return message;
    message.kind = Kind::Program;
    message.values = reinterpret_cast<const float*>(vector + 1);
    message.valueCount = (values->size - sizeof(LV2_Atom_Vector_Body)) / sizeof(float);
    return message;
}

} // namespace Lv2PanelMessages
