#pragma once

// Builders of VST program and bank data (FXP/FXB) for tests, written from the published layout: big-endian
// 32-bit fields, the 'CcnK' header, a 28-byte program name, values or an opaque chunk.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace fxdata {

constexpr std::int32_t kPlugInId = 0x43767174; // 'Cvqt'

class Writer {
public:
    void int32(std::int32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<unsigned char>((static_cast<std::uint32_t>(value) >> shift) & 0xFF));
    }
    void real(float value) {
        std::int32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        int32(bits);
    }
    void code(const char* fourCharacters) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>(fourCharacters[i]));
    }
    void text(const std::string& value, std::size_t field) {
        for (std::size_t i = 0; i < field; ++i)
            bytes.push_back(i < value.size() ? static_cast<unsigned char>(value[i]) : 0);
    }
    void raw(const std::string& value) { bytes.insert(bytes.end(), value.begin(), value.end()); }
    void zeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }
    // The byte-size field: everything after it.
    std::vector<unsigned char> finish() {
        std::vector<unsigned char> out = bytes;
        const auto size = static_cast<std::uint32_t>(out.size() - 8);
        for (int i = 0; i < 4; ++i)
            out[4 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(size >> (24 - 8 * i));
        return out;
    }

private:
    std::vector<unsigned char> bytes;
};

struct Header {
    const char* format = "FxCk";
    std::int32_t version = 1;
    std::int32_t plugInId = kPlugInId;
    const char* chunkMagic = "CcnK";
};

inline void header(Writer& w, const Header& h) {
    w.code(h.chunkMagic);
    w.int32(0); // byte size, filled by finish()
    w.code(h.format);
    w.int32(h.version);
    w.int32(h.plugInId);
    w.int32(1); // plug-in version
}

// 'FxCk': declaredCount < 0 declares values.size().
inline std::vector<unsigned char> program(const std::vector<float>& values, Header h = {},
                                          std::int32_t declaredCount = -1,
                                          const std::string& name = "Program") {
    Writer w;
    header(w, h);
    w.int32(declaredCount < 0 ? static_cast<std::int32_t>(values.size()) : declaredCount);
    w.text(name, 28);
    for (float v : values)
        w.real(v);
    return w.finish();
}

// 'FPCh': without declaredSize the chunk's own size is declared.
inline std::vector<unsigned char> programChunk(const std::string& chunk,
                                               std::optional<std::int32_t> declaredSize = std::nullopt,
                                               Header h = {"FPCh"}) {
    Writer w;
    header(w, h);
    w.int32(0);
    w.text("Chunk program", 28);
    w.int32(declaredSize.value_or(static_cast<std::int32_t>(chunk.size())));
    w.raw(chunk);
    return w.finish();
}

// 'FxBk' holding complete program records.
inline std::vector<unsigned char> bank(const std::vector<std::vector<unsigned char>>& programs,
                                       std::int32_t declaredCount = -1, Header h = {"FxBk"}) {
    Writer w;
    header(w, h);
    w.int32(declaredCount < 0 ? static_cast<std::int32_t>(programs.size()) : declaredCount);
    w.zeros(128);
    std::vector<unsigned char> out = w.finish();
    for (const auto& p : programs)
        out.insert(out.end(), p.begin(), p.end());
    const auto size = static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(size >> (24 - 8 * i));
    return out;
}

// 'FBCh': without declaredSize the chunk's own size is declared.
inline std::vector<unsigned char> bankChunk(const std::string& chunk,
                                            std::optional<std::int32_t> declaredSize = std::nullopt) {
    Writer w;
    header(w, Header{"FBCh"});
    w.int32(1);
    w.zeros(128);
    w.int32(declaredSize.value_or(static_cast<std::int32_t>(chunk.size())));
    w.raw(chunk);
    return w.finish();
}

} // namespace fxdata
