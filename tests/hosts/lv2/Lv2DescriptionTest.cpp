// The generated bundle as lilv reads it: the 39 control ports (names, published symbols, ranges,
// defaults, toggles, enumerations), the audio and event ports, features, and every factory preset with
// the values of its preset file.

#include "EchoParameters.h"
#include "Lv2TestHost.h"

#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace lv2host;

// The symbols hosts know the ports by: published, stored in their projects, so they must never change.
const char* const kSymbols[kControls] = {
    "input",   "mix",       "time_1",    "sync_1",     "line_1_on",  "rate_1",     "depth_1",     "div_1",
    "feed_1",  "lp1",       "hp1",       "pitch_1",    "phase_1",    "level_1",    "pan_1",       "time_2",
    "sync_2",  "line_2_on", "rate_2",    "depth_2",    "div_2",      "feed_2",     "lp2",         "hp2",
    "pitch_2", "phase_2",   "level_2",   "pan_2",      "link_lphps", "link_feeds", "link_levels", "crossfeed",
    "dry",     "tape_comp", "ana_drift", "env_time_1", "env_time_2", "triplets_1", "triplets_2",
};
static_assert(EchoParameters::kCount == kControls);

class Lv2Description : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(world.plugin(), nullptr) << "no plug-in " << kPluginUri << " in " << bundleFolder();
    }

    const LilvPort* port(std::uint32_t index) { return lilv_plugin_get_port_by_index(world.plugin(), index); }
    bool is(std::uint32_t index, const char* classUri) {
        return lilv_port_is_a(world.plugin(), port(index), world.node(classUri));
    }
    std::string text(const LilvNode* node) { return node != nullptr ? lilv_node_as_string(node) : ""; }

    World world;
};

TEST_F(Lv2Description, ControlPortsFollowTheParameterTable) {
    const LilvPlugin* plugin = world.plugin();
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), kPorts);
    EXPECT_EQ(lilv_plugin_get_num_ports_of_class(plugin, world.node(LV2_CORE__ControlPort),
                                                 world.node(LV2_CORE__InputPort), nullptr),
              kControls);
    std::vector<float> minimum(kPorts), maximum(kPorts);
    lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), nullptr);
    for (std::uint32_t i = 0; i < kControls; ++i) {
        const EchoParameters::Row& row = EchoParameters::row(static_cast<int>(i));
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(is(i, LV2_CORE__ControlPort) && is(i, LV2_CORE__InputPort));
        EXPECT_EQ(text(lilv_port_get_symbol(plugin, port(i))), kSymbols[i]);
        LilvNode* name = lilv_port_get_name(plugin, port(i));
        EXPECT_EQ(text(name), row.name);
        lilv_node_free(name);
        EXPECT_EQ(minimum[i], 0.0f);
        EXPECT_EQ(maximum[i], 1.0f);
        EXPECT_EQ(lilv_port_has_property(plugin, port(i), world.node(LV2_CORE__toggled)),
                  row.kind == EchoParameters::Kind::Switch);
        // Steps are enumerations of their steps' 0..1 values: a host's integer port would not be 0..1.
        EXPECT_EQ(lilv_port_has_property(plugin, port(i), world.node(LV2_CORE__enumeration)),
                  row.kind == EchoParameters::Kind::Modes || row.kind == EchoParameters::Kind::Steps);
    }
}

// A host offers exactly the table's modes, each with the value that selects it, and the steps of div with
// their value texts.
TEST_F(Lv2Description, SteppedPortsOfferTheirChoicesAsScalePoints) {
    const std::map<float, std::string> divSteps = {{0.0f, "1"}, {0.2f, "2"}, {0.4f, "3"},
                                                   {0.6f, "4"}, {0.8f, "5"}, {1.0f, "6"}};
    std::map<std::uint32_t, std::map<float, std::string>> expected = {{EchoParameters::kDiv1, divSteps},
                                                                      {EchoParameters::kDiv2, divSteps}};
    for (int i = 0; i < EchoParameters::kCount; ++i)
        if (EchoParameters::row(i).kind == EchoParameters::Kind::Modes)
            for (const EchoParameters::Mode& mode : EchoParameters::row(i).modes->modes)
                expected[static_cast<std::uint32_t>(i)][mode.value] = mode.label;
    ASSERT_EQ(expected.size(), 4u);
    for (const auto& [index, points] : expected) {
        LilvScalePoints* found = lilv_port_get_scale_points(world.plugin(), port(index));
        std::map<float, std::string> actual;
        LILV_FOREACH(scale_points, i, found) {
            const LilvScalePoint* point = lilv_scale_points_get(found, i);
            actual[lilv_node_as_float(lilv_scale_point_get_value(point))] =
                text(lilv_scale_point_get_label(point));
        }
        lilv_scale_points_free(found);
        EXPECT_EQ(actual, points) << "port " << index;
    }
}

TEST_F(Lv2Description, StereoAudioAndEventPortsForMidiAndTransport) {
    const LilvPlugin* plugin = world.plugin();
    const std::pair<std::uint32_t, const char*> audio[] = {{kInL, LV2_CORE__InputPort},
                                                           {kInR, LV2_CORE__InputPort},
                                                           {kOutL, LV2_CORE__OutputPort},
                                                           {kOutR, LV2_CORE__OutputPort}};
    for (const auto& [index, direction] : audio)
        EXPECT_TRUE(is(index, LV2_CORE__AudioPort) && is(index, direction)) << "port " << index;
    EXPECT_EQ(lilv_plugin_get_num_ports_of_class(plugin, world.node(LV2_CORE__AudioPort), nullptr), 4u);

    EXPECT_TRUE(is(kEvents, LV2_ATOM__AtomPort) && is(kEvents, LV2_CORE__InputPort));
    EXPECT_TRUE(lilv_port_supports_event(plugin, port(kEvents), world.node(LV2_MIDI__MidiEvent)));
    // Time has a port of its own, without MIDI: Ardour then sends it on audio tracks too.
    EXPECT_TRUE(is(kTransport, LV2_ATOM__AtomPort) && is(kTransport, LV2_CORE__InputPort));
    EXPECT_TRUE(lilv_port_supports_event(plugin, port(kTransport), world.node(LV2_TIME__Position)));
    EXPECT_FALSE(lilv_port_supports_event(plugin, port(kTransport), world.node(LV2_MIDI__MidiEvent)));
    // The panel's two message ports, in and out.
    EXPECT_TRUE(is(kPanelIn, LV2_ATOM__AtomPort) && is(kPanelIn, LV2_CORE__InputPort));
    EXPECT_TRUE(is(kPanelOut, LV2_ATOM__AtomPort) && is(kPanelOut, LV2_CORE__OutputPort));
    EXPECT_EQ(lilv_plugin_get_num_ports_of_class(plugin, world.node(LV2_ATOM__AtomPort), nullptr), 4u);
    // The two meters: output controls hosts can show.
    for (const std::uint32_t index : {kMeter1, kMeter2})
        EXPECT_TRUE(is(index, LV2_CORE__ControlPort) && is(index, LV2_CORE__OutputPort)) << "port " << index;
}

TEST_F(Lv2Description, FeaturesAndState) {
    const LilvPlugin* plugin = world.plugin();
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    ASSERT_EQ(lilv_nodes_size(required), 1u);
    EXPECT_EQ(text(lilv_nodes_get(required, lilv_nodes_begin(required))), LV2_URID__map);
    lilv_nodes_free(required);
    EXPECT_TRUE(lilv_plugin_has_extension_data(plugin, world.node(LV2_STATE__interface)));
    EXPECT_TRUE(lilv_plugin_has_feature(plugin, world.node(LV2_CORE__hardRTCapable)));
}

// ---- presets against their files

struct PresetFile {
    std::string category;
    std::string name;
    std::map<std::string, float> values; // by parameter name
};

// Reads what this test needs of a preset document: the header's name and the "Params" entries.
PresetFile readPresetFile(const std::filesystem::path& path) {
    PresetFile preset{path.parent_path().filename().string(), "", {}};
    std::ifstream in(path);
    std::string line;
    bool inParams = false;
    while (std::getline(in, line)) {
        if (line.rfind("Params:", 0) == 0) {
            inParams = true;
            continue;
        }
        if (line.rfind("  ", 0) != 0) {
            inParams = false;
            continue;
        }
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(2, colon - 2);
        const std::string value = line.substr(colon + 2);
        if (inParams)
            preset.values[key] = std::stof(value);
        else if (key == "name")
            preset.name = value;
    }
    return preset;
}

TEST_F(Lv2Description, EveryFactoryPresetCarriesTheValuesOfItsFile) {
    std::map<std::string, PresetFile> files; // by "Category: Name"
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CALVANE_FACTORY_PRESETS))
        if (entry.is_regular_file() && entry.path().extension() == ".yaml") {
            PresetFile file = readPresetFile(entry.path());
            files[file.category + ": " + file.name] = file;
        }
    ASSERT_EQ(files.size(), 52u);

    const std::map<std::string, std::string> presets = world.presets();
    std::set<std::string> labels;
    for (const auto& [uri, label] : presets)
        labels.insert(label);
    EXPECT_EQ(labels.size(), presets.size()) << "labels are unique";
    ASSERT_EQ(presets.size(), files.size());

    std::map<std::string, std::uint32_t> indexBySymbol;
    for (std::uint32_t i = 0; i < kControls; ++i)
        indexBySymbol[kSymbols[i]] = i;
    for (const auto& [uri, label] : presets) {
        SCOPED_TRACE(label);
        const auto file = files.find(label);
        ASSERT_NE(file, files.end()) << "no preset file for the label";
        Instance host(world, 48000.0);
        ASSERT_TRUE(host.valid());
        // Start from values no preset uses, so a port the preset leaves out shows.
        for (std::uint32_t i = 0; i < kControls; ++i)
            host.setControl(i, -1.0f);
        ASSERT_TRUE(host.applyPreset(uri));
        for (std::uint32_t i = 0; i < kControls; ++i) {
            const EchoParameters::Row& row = EchoParameters::row(static_cast<int>(i));
            const auto value = file->second.values.find(row.name);
            const float expected = value != file->second.values.end() ? value->second : row.defaultValue;
            EXPECT_EQ(host.control(i), expected) << row.name;
        }
    }
}

// A host sets every port to its default when it makes an instance: the defaults are the program the
// plug-in starts with (the first factory preset in menu order), toggles and steps as the host shows them,
// not the parameters' own defaults.
TEST_F(Lv2Description, PortDefaultsAreTheStartUpProgram) {
    const PresetFile startUp = readPresetFile(std::filesystem::path(CALVANE_FACTORY_PRESETS) /
                                              "Basic Echoes" / "All-Round Echo.yaml");
    ASSERT_EQ(startUp.values.size(), kControls);
    std::vector<float> defaults(kPorts);
    lilv_plugin_get_port_ranges_float(world.plugin(), nullptr, nullptr, defaults.data());
    std::size_t unlikeTheParameterDefault = 0;
    for (std::uint32_t i = 0; i < kControls; ++i) {
        const EchoParameters::Row& row = EchoParameters::row(static_cast<int>(i));
        const float value = startUp.values.at(row.name);
        // Every value of this program already lies on its toggle's or step's choices.
        EXPECT_EQ(defaults[i], value) << row.name;
        unlikeTheParameterDefault += value != row.defaultValue ? 1 : 0;
    }
    EXPECT_GT(unlikeTheParameterDefault, 5u) << "the fixture no longer tells the two apart";
}

// A host picks the UI by its type and features: an X11 UI that needs a parent window and idle calls,
// resizes only through its zoom steps, and uses resize and touch where the host has them.
TEST_F(Lv2Description, TheX11UiNamesItsBinaryAndWhatItNeedsOfTheHost) {
    if (!std::filesystem::exists(std::filesystem::path(bundleFolder()) / "CalvaneUI.so"))
        GTEST_SKIP() << "a build without a GUI has no UI";
    LilvUIs* uis = lilv_plugin_get_uis(world.plugin());
    const LilvUI* ui = lilv_uis_get_by_uri(uis, world.node("https://quillmark.com/lv2/calvane#ui"));
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(lilv_uis_size(uis), 1u);
    EXPECT_TRUE(lilv_ui_is_a(ui, world.node(LV2_UI__X11UI)));
    char* binary = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
    EXPECT_TRUE(std::filesystem::exists(binary)) << binary;
    lilv_free(binary);

    // Read without loading the UI's own file (rdfs:seeAlso), as jalv does: a feature only that file named
    // would not reach such a host (jalv would let its window be resized and keep it at the largest zoom).
    auto objects = [&](const char* predicate) {
        std::set<std::string> found;
        LilvNodes* nodes =
            lilv_world_find_nodes(world.get(), lilv_ui_get_uri(ui), world.node(predicate), nullptr);
        LILV_FOREACH(nodes, i, nodes)
        found.insert(text(lilv_nodes_get(nodes, i)));
        lilv_nodes_free(nodes);
        return found;
    };
    EXPECT_EQ(objects(LV2_CORE__requiredFeature),
              (std::set<std::string>{LV2_UI__idleInterface, LV2_UI__parent}));
    EXPECT_EQ(objects(LV2_CORE__optionalFeature),
              (std::set<std::string>{LV2_URID__map, LV2_UI__noUserResize, LV2_UI__resize, LV2_UI__touch}));
    // The meters and the plug-in's messages reach the UI as port notifications.
    std::set<std::string> notified;
    LilvNodes* notifications = lilv_world_find_nodes(world.get(), lilv_ui_get_uri(ui),
                                                     world.node(LV2_UI__portNotification), nullptr);
    LILV_FOREACH(nodes, i, notifications) {
        const LilvNode* entry = lilv_nodes_get(notifications, i);
        LilvNode* symbol = lilv_world_get(world.get(), entry, world.node(LV2_CORE__symbol), nullptr);
        LilvNode* protocol = lilv_world_get(world.get(), entry, world.node(LV2_UI__protocol), nullptr);
        notified.insert(text(symbol) + " " + text(protocol));
        lilv_node_free(symbol);
        lilv_node_free(protocol);
    }
    lilv_nodes_free(notifications);
    EXPECT_EQ(notified,
              (std::set<std::string>{"meter_1 " LV2_UI__floatProtocol, "meter_2 " LV2_UI__floatProtocol,
                                     "panel_out " LV2_ATOM__eventTransfer}));
    EXPECT_EQ(objects(LV2_CORE__extensionData), (std::set<std::string>{LV2_UI__idleInterface}));
    lilv_uis_free(uis);
}

} // namespace
