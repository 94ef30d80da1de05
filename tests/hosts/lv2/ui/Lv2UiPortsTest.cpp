#include "Lv2UiPorts.h"

#include "EchoParameters.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

using EchoParameters::kFeed1;
using EchoParameters::kLine1On;
using EchoParameters::kTapeComp;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct FromHostCase {
    const char* what;
    std::uint32_t port;
    float portValue;
    float coreValue;
    std::optional<float> taken;
};

// What the UI's core takes from a host value: only what changes the engine's reading of the port.
TEST(Lv2UiPorts, TakesOnlyHostValuesThatChangeWhatTheEngineReads) {
    const FromHostCase cases[] = {
        {"a new continuous value", kFeed1, 0.5f, 0.3f, 0.5f},
        {"the value the core holds (an echo of our write)", kFeed1, 0.3f, 0.3f, std::nullopt},
        {"beyond the range, as the plug-in clamps it", kFeed1, 1.5f, 0.2f, 1.0f},
        {"a toggle on above zero", kLine1On, 0.2f, 0.0f, 1.0f},
        {"a toggle the core reads as on already", kLine1On, 1.0f, 0.7f, std::nullopt},
        {"a three-way mode the core's preset value already selects", kTapeComp, 0.5f, 0.3f, std::nullopt},
        {"another three-way mode", kTapeComp, 1.0f, 0.3f, 1.0f},
        {"not a number", kFeed1, kNaN, 0.3f, std::nullopt},
        {"no control port", Lv2UiPorts::kCount, 0.5f, 0.3f, std::nullopt},
    };
    for (const FromHostCase& c : cases) {
        Lv2UiPorts ports;
        EXPECT_EQ(ports.fromHost(c.port, c.portValue, c.coreValue), c.taken) << c.what;
    }
}

struct ToHostCase {
    const char* what;
    std::uint32_t port;
    float hostValue;
    float coreValue;
    std::optional<float> written;
};

// What the UI writes to make the port hold the core's value: nothing the port already means.
TEST(Lv2UiPorts, WritesOnlyValuesThePortDoesNotAlreadyMean) {
    const ToHostCase cases[] = {
        {"the port holds it", kFeed1, 0.5f, 0.5f, std::nullopt},
        {"a new continuous value", kFeed1, 0.5f, 0.6f, 0.6f},
        {"a toggle the port reads as on", kLine1On, 0.3f, 1.0f, std::nullopt},
        {"a toggle switched off", kLine1On, 1.0f, 0.2f, 0.0f},
        {"the same three-way mode", kTapeComp, 0.5f, 0.3f, std::nullopt},
        {"another three-way mode, as its scale point", kTapeComp, 0.5f, 0.9f, 1.0f},
    };
    for (const ToHostCase& c : cases) {
        Lv2UiPorts ports;
        ports.fromHost(c.port, c.hostValue, c.hostValue);
        EXPECT_EQ(ports.toHost(c.port, c.coreValue, false), c.written) << c.what;
    }
}

// A port the host never told (or told no number) is not overwritten by the idle mirror, only by the UI's
// own edits and program changes; once written, the same value is not written again.
TEST(Lv2UiPorts, LeavesPortsOfUnknownValueToEditsAndWritesEachValueOnce) {
    Lv2UiPorts ports;
    EXPECT_EQ(ports.toHost(kFeed1, 0.4f, false), std::nullopt);
    EXPECT_EQ(ports.toHost(kFeed1, 0.4f, true), 0.4f);
    EXPECT_EQ(ports.toHost(kFeed1, 0.4f, true), std::nullopt);
    EXPECT_EQ(ports.fromHost(kFeed1, 0.4f, 0.4f), std::nullopt) << "the host's echo of the write";

    ports.fromHost(kFeed1, kNaN, 0.4f);
    EXPECT_EQ(ports.toHost(kFeed1, 0.4f, false), std::nullopt);
    EXPECT_EQ(ports.toHost(kFeed1, kNaN, true), std::nullopt) << "no number goes to the host";
}

// During a drag a host may echo an older value of the gesture; the panel must not jump back to it, and
// once the gesture ends the port gets the final value again.
TEST(Lv2UiPorts, IgnoresHostValuesWhileTheGestureHoldsThePort) {
    Lv2UiPorts ports;
    ports.fromHost(kFeed1, 0.2f, 0.2f);
    ports.setTouched(kFeed1, true);
    EXPECT_EQ(ports.toHost(kFeed1, 0.5f, true), 0.5f);
    EXPECT_EQ(ports.toHost(kFeed1, 0.6f, true), 0.6f);
    EXPECT_EQ(ports.fromHost(kFeed1, 0.5f, 0.6f), std::nullopt) << "stale echo mid-drag";
    ports.setTouched(kFeed1, false);
    EXPECT_FALSE(ports.isTouched(kFeed1));
    EXPECT_EQ(ports.toHost(kFeed1, 0.6f, false), 0.6f);
    EXPECT_EQ(ports.fromHost(kFeed1, 0.9f, 0.6f), 0.9f) << "after the gesture the host moves the panel again";
}

} // namespace
