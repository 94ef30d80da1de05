// The FXP/FXB reader on its own: what it accepts, how it reports mismatches, and the error each kind of
// damaged data gives (these bytes come from project files).

#include "FxData.h"
#include "StandInAuHost.h"

#include "EOFException.h"
#include "FormatException.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using austandin::Unit;

class FxDataReader : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(unit.openStatus(), noErr); }
    VSTPlugIn& plugIn() { return unit.component().getVSTPlugIn(); }
    bool load(const std::vector<unsigned char>& bytes) {
        return plugIn().loadFXPOrFXB(bytes.size(), bytes.data());
    }
    Unit unit;
};

std::vector<float> constant(std::size_t count, float value) {
    return std::vector<float>(count, value);
}

TEST_F(FxDataReader, ReportsWhetherEverythingMatched) {
    EXPECT_TRUE(load(fxdata::program(constant(39, 0.5f))));
    EXPECT_FALSE(load(fxdata::program(constant(30, 0.5f))));
    EXPECT_FALSE(load(fxdata::program(constant(40, 0.5f))));
    for (float odd : {1.0001f, -0.0001f, std::numeric_limits<float>::quiet_NaN(),
                      -std::numeric_limits<float>::infinity()}) {
        std::vector<float> values = constant(39, 0.5f);
        values[3] = odd;
        EXPECT_FALSE(load(fxdata::program(values))) << odd;
        EXPECT_EQ(unit.programValue(3), odd > 1.0f ? 1.0f : 0.0f) << odd;
    }
    EXPECT_TRUE(load(fxdata::bank({fxdata::program(constant(39, 0.5f))})));
    EXPECT_FALSE(
        load(fxdata::bank({fxdata::program(constant(39, 0.5f)), fxdata::program(constant(39, 0.5f))})));
    EXPECT_FALSE(load(fxdata::bank({}, 0)));
    // A version 2 header is accepted at the top of a bank; the records inside must be version 1.
    EXPECT_TRUE(load(fxdata::bank({fxdata::program(constant(39, 0.5f))}, -1, {"FxBk", 2})));
}

struct Damage {
    const char* name;
    std::function<std::vector<unsigned char>()> bytes;
    bool endOfFile; // EOFException, else FormatException
    const char* message;
};

TEST_F(FxDataReader, DamagedDataIsRefusedWithItsMessage) {
    const char* invalid = "Invalid format of FXP / FXB data";
    const char* eof = "End of file error";
    // Cut, with the byte size rewritten to match, so that the header still holds.
    auto cut = [](std::vector<unsigned char> bytes, std::size_t keep) {
        bytes.resize(keep);
        const auto size = static_cast<std::uint32_t>(keep >= 8 ? keep - 8 : 0);
        for (std::size_t i = 0; i < 4 && 4 + i < bytes.size(); ++i)
            bytes[4 + i] = static_cast<unsigned char>(size >> (24 - 8 * i));
        return bytes;
    };
    const Damage cases[] = {
        {"empty", [] { return std::vector<unsigned char>{}; }, true, eof},
        {"header cut", [&] { return cut(fxdata::program(constant(39, 0.5f)), 20); }, true, eof},
        {"name cut", [&] { return cut(fxdata::program(constant(39, 0.5f)), 40); }, true, eof},
        {"values cut", [&] { return cut(fxdata::program(constant(39, 0.5f)), 56 + 4 * 20 + 2); }, true, eof},
        {"chunk magic",
         [] {
             return fxdata::program(constant(39, 0.5f), {"FxCk", 1, fxdata::kPlugInId, "CcnX"});
         },
         false, invalid},
        {"version 3",
         [] {
             return fxdata::program(constant(39, 0.5f), {"FxCk", 3});
         },
         false, invalid},
        {"program record of version 2",
         [] {
             return fxdata::program(constant(39, 0.5f), {"FxCk", 2});
         },
         false, invalid},
        {"foreign plug-in",
         [] {
             return fxdata::program(constant(39, 0.5f), {"FxCk", 1, 0x41424344});
         },
         false, invalid},
        {"unknown format", [] { return fxdata::program(constant(39, 0.5f), {"FxZz"}); }, false, invalid},
        {"byte size beyond the data",
         [&] {
             auto bytes = fxdata::program(constant(39, 0.5f));
             bytes[7] = static_cast<unsigned char>(bytes[7] + 1);
             return bytes;
         },
         false, invalid},
        {"program chunk past the end", [] { return fxdata::programChunk("---\nabc", 4000); }, true,
         "Unexpected end of file in FXP / FXB data"},
        {"program chunk of negative size", [] { return fxdata::programChunk("---\nabc", -2); }, true,
         "Unexpected end of file in FXP / FXB data"},
        {"program chunk without its size", [&] { return cut(fxdata::programChunk("---"), 58); }, true, eof},
        {"bank chunk past the end", [] { return fxdata::bankChunk("---\nabc", 9); }, true,
         "Unexpected end of file in FXB data"},
        {"bank chunk without its size", [&] { return cut(fxdata::bankChunk("---"), 150); }, true, eof},
        {"bank record cut",
         [&] {
             auto bytes = fxdata::bank({fxdata::program(constant(39, 0.5f))});
             return cut(bytes, bytes.size() - 1);
         },
         true, eof},
        {"byte size of a cut file",
         [&] {
             auto bytes = fxdata::program(constant(39, 0.5f));
             bytes.pop_back();
             return bytes;
         },
         false, invalid},
        {"bank record of a foreign plug-in",
         [] {
             return fxdata::bank({fxdata::program(constant(39, 0.5f), {"FxCk", 1, 0x41424344})});
         },
         false, invalid},
    };
    for (const Damage& d : cases) {
        const std::vector<unsigned char> bytes = d.bytes();
        try {
            plugIn().loadFXPOrFXB(bytes.size(), bytes.data());
            ADD_FAILURE() << d.name << ": accepted";
        } catch (const EOFException& e) {
            EXPECT_TRUE(d.endOfFile) << d.name << ": " << e.what();
            EXPECT_STREQ(e.what(), d.message) << d.name;
        } catch (const FormatException& e) {
            EXPECT_FALSE(d.endOfFile) << d.name << ": " << e.what();
            EXPECT_STREQ(e.what(), d.message) << d.name;
        }
    }
    EXPECT_THROW(plugIn().loadFXPOrFXB(100, nullptr), EOFException);
}

TEST_F(FxDataReader, ARecordThatEndsEarlyChangesNoValue) {
    for (AudioUnitParameterID i = 0; i < 39; ++i)
        ASSERT_EQ(AudioUnitSetParameter(unit, i, kAudioUnitScope_Global, 0, 0.5f, 0), noErr);
    std::vector<unsigned char> bytes = fxdata::program(constant(39, 0.9f));
    bytes.resize(bytes.size() - 8);
    // The byte size is made to fit the shorter data, so the header holds and the values run out.
    const auto size = static_cast<std::uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i)
        bytes[4 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(size >> (24 - 8 * i));
    EXPECT_THROW(load(bytes), EOFException);
    for (int i = 0; i < 39; ++i)
        EXPECT_FLOAT_EQ(unit.programValue(i), 0.5f) << i;
}

TEST_F(FxDataReader, ReadFxCkReturnsThePositionAfterItsValues) {
    const std::vector<unsigned char> record = fxdata::program(constant(45, 0.25f));
    bool allMatched = true;
    const std::uint8_t* end = record.data() + record.size();
    const std::uint8_t* after = plugIn().readFxCk(record.data(), end, allMatched);
    EXPECT_FALSE(allMatched);
    EXPECT_EQ(after - record.data(), 56 + 4 * 39) << "values beyond the effect's count are not consumed";
}

} // namespace
