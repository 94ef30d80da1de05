#include "Lv2TurtleWriter.h"

#include "Lv2PortLayout.h"
#include "Lv2UiLayout.h"
#include "Parameters.h"

#include <charconv>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Index: helpers · manifest · plug-in · presets · checks

using namespace Lv2PortLayout;

namespace {

const char* const kPrefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                              "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                              "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                              "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                              "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
                              "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
                              "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                              "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                              "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                              "@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#> .\n"
                              "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                              "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
                              "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                              "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

const char* const kHeaderComment =
    "# Generated at build time from the parameter model and the factory presets.\n";

// Lower-case letters and digits, every other run one "-": "Basic Echoes" → "basic-echoes".
std::string slug(const std::string& text) {
    std::string out;
    bool dash = false;
    for (unsigned char c : text) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            dash = !out.empty();
            continue;
        }
        if (dash) out += '-';
        dash = false;
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return out.empty() ? "preset" : out;
}

std::string uri(const std::string& text) {
    return "<" + text + ">";
}

// "1.2.3" → {2, 3}; missing parts are 0.
std::pair<int, int> minorAndMicro(const char* version) {
    int major = 0, minor = 0, micro = 0;
    if (version != nullptr) std::sscanf(version, "%d.%d.%d", &major, &minor, &micro);
    return {minor, micro};
}

// The UI hears the meter ports and the plug-in's messages.
std::string notification(const char* symbol, const char* protocol) {
    return std::string("[\n        ui:plugin ") + uri(kPluginUri) + " ;\n        lv2:symbol \"" + symbol +
           "\" ;\n        ui:protocol " + protocol + "\n    ]";
}

// The UI and the plug-in's link to it live here, not in Calvane.ttl, so hosts without UI support
// never read more than the plug-in itself. Its features are here too, not in its own file: jalv decides
// from what it loaded with the plug-in whether its window may be resized (ui:noUserResize), and without
// that it keeps its window at the largest zoom step the UI had.
//
// The UI embeds in the host's window (ui:parent) and is served only from the host's idle calls, so both
// are required. Its size changes only through the zoom steps, which it reports with ui:resize; edits are
// framed by ui:touch where the host offers it.
std::string uiManifest() {
    std::ostringstream out;
    out << "\n"
        << uri(kPluginUri) << "\n    ui:ui " << uri(Lv2UiLayout::kUiUri) << " .\n\n"
        << uri(Lv2UiLayout::kUiUri) << "\n    a ui:X11UI ;\n    ui:binary <" << Lv2UiLayout::kUiBinaryName
        << "> ;\n"
        << "    lv2:requiredFeature ui:idleInterface , ui:parent ;\n"
        << "    lv2:optionalFeature ui:resize , ui:touch , ui:noUserResize , urid:map ;\n"
        << "    lv2:extensionData ui:idleInterface ;\n"
        << "    ui:portNotification " << notification("meter_1", "ui:floatProtocol") << " , "
        << notification("meter_2", "ui:floatProtocol") << " , "
        << notification("panel_out", "atom:eventTransfer") << " ;\n"
        << "    rdfs:seeAlso <" << Lv2UiLayout::kUiTurtleName << "> .\n";
    return out.str();
}

std::string fullName(const Lv2TurtleWriter::Preset& preset) {
    return preset.category + ": " + preset.name;
}

} // namespace

Lv2TurtleWriter::Lv2TurtleWriter(const PluginProperties& properties, const Parameters& parameters)
    : properties(properties), parameters(parameters) {}

std::string Lv2TurtleWriter::presetUri(const Preset& preset) {
    return std::string(kPresetUriBase) + slug(preset.category) + "/" + slug(preset.name);
}

std::string Lv2TurtleWriter::bankUri(const std::string& category) {
    return std::string(kBankUriBase) + slug(category);
}

std::string Lv2TurtleWriter::number(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    std::string out(text, result.ptr);
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

std::string Lv2TurtleWriter::literal(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

std::string Lv2TurtleWriter::manifest(const std::vector<Preset>& presets, bool withUi) const {
    std::ostringstream out;
    out << kHeaderComment << kPrefixes;
    out << uri(kPluginUri) << "\n    a lv2:Plugin ;\n    lv2:binary <" << kBinaryName
        << "> ;\n    rdfs:seeAlso <Calvane.ttl> .\n";
    if (withUi) out << uiManifest();
    for (const Preset& preset : presets)
        out << "\n"
            << uri(presetUri(preset)) << "\n    a pset:Preset ;\n    lv2:appliesTo " << uri(kPluginUri)
            << " ;\n    rdfs:seeAlso <presets.ttl> .\n";
    return out.str();
}

std::string Lv2TurtleWriter::plugin(const std::vector<float>& defaults) const {
    const std::string self = kPluginUri;
    const auto [minor, micro] = minorAndMicro(properties.version);
    std::ostringstream out;
    out << kHeaderComment << kPrefixes;
    out << uri(self + "#in") << "\n    a pg:InputGroup , pg:StereoGroup ;\n    lv2:symbol \"in\" ;\n"
        << "    rdfs:label \"Input\" .\n\n";
    out << uri(self + "#out") << "\n    a pg:OutputGroup , pg:StereoGroup ;\n    lv2:symbol \"out\" ;\n"
        << "    rdfs:label \"Output\" ;\n    pg:source " << uri(self + "#in") << " .\n\n";

    // The maintainer belongs to the project (doap:maintainer's domain), which hosts read it from.
    out << uri(self + "#project") << "\n    a doap:Project ;\n    doap:name \"" << properties.pluginKey
        << "\" ;\n    doap:maintainer [\n        foaf:name \"Quillmark\" ;\n"
        << "        foaf:homepage <https://quillmark.com>\n    ] .\n\n";

    // The state keys a factory preset carries (presets.ttl), described for validators.
    const std::pair<const char*, const char*> stateKeys[] = {
        {kCategoryStateUri, "The category of the plug-in's program, as its toolbar lists it."},
        {kPresetNameStateUri, "The name of a preset of the plug-in's own list, in its category."}};
    for (const auto& [key, comment] : stateKeys)
        out << uri(key) << "\n    a rdf:Property ;\n    rdfs:label "
            << literal(std::string(key).substr(std::string(key).find('#') + 1)) << " ;\n    rdfs:comment "
            << literal(comment) << " .\n\n";

    out << uri(self) << "\n    a lv2:Plugin , lv2:DelayPlugin ;\n"
        << "    doap:name " << literal(properties.pluginName) << " ;\n"
        << "    lv2:project " << uri(self + "#project") << " ;\n"
        << "    lv2:minorVersion " << minor << " ;\n    lv2:microVersion " << micro << " ;\n"
        << "    lv2:requiredFeature urid:map ;\n    lv2:optionalFeature lv2:hardRTCapable ;\n"
        << "    lv2:extensionData state:interface ;\n"
        << "    pg:mainInput " << uri(self + "#in") << " ;\n    pg:mainOutput " << uri(self + "#out")
        << " ;\n"
        << "    lv2:port ";

    for (std::uint32_t i = 0; i < kControlCount; ++i) {
        const float defaultValue =
            presentedValue(i, i < defaults.size() ? defaults[i] : parameters.getNormalisedDefaultValue(i));
        out << "[\n        a lv2:InputPort , lv2:ControlPort ;\n        lv2:index " << i << " ;\n"
            << "        lv2:symbol " << literal(symbolFromName(parameters.getFullName(i))) << " ;\n"
            << "        lv2:name " << literal(parameters.getFullName(i)) << " ;\n"
            << "        lv2:default " << number(defaultValue) << " ;\n"
            << "        lv2:minimum 0.0 ;\n        lv2:maximum 1.0";
        switch (kindOf(i)) {
        case Kind::Switch:
            out << " ;\n        lv2:portProperty lv2:toggled";
            break;
        case Kind::ThreeWay:
        case Kind::Steps: {
            // Three-way: the table's modes. Steps: each step's value with its value text, "1" to "6".
            std::vector<std::pair<std::string, float>> points;
            if (kindOf(i) == Kind::ThreeWay)
                for (const ScalePoint& mode : scalePointsOf(i))
                    points.emplace_back(mode.label, mode.value);
            else
                for (int step = 1; step <= EchoParameters::row(static_cast<int>(i)).steps; ++step)
                    points.emplace_back(std::to_string(step), stepValue(i, step));
            out << " ;\n        lv2:portProperty lv2:enumeration ;\n        lv2:scalePoint ";
            for (std::size_t p = 0; p < points.size(); ++p)
                out << (p > 0 ? " , " : "") << "[\n            rdfs:label " << literal(points[p].first)
                    << " ;\n            rdf:value " << number(points[p].second) << "\n        ]";
            break;
        }
        case Kind::Continuous:
            break;
        }
        // The port carries the normalised value, so no LV2 unit applies; the unit the plug-in shows
        // with the value is named instead.
        if (parameters.hasLabel(i) && !parameters.labelIsDynamic(i))
            out << " ;\n        rdfs:comment "
                << literal("Normalised 0 to 1; the plug-in shows this value in " + parameters.getLabel(i) +
                           ".");
        out << "\n    ] , ";
    }

    struct AudioPort {
        std::uint32_t index;
        const char* direction;
        const char* symbol;
        const char* name;
        const char* group;
        const char* side;
    };
    const AudioPort audio[] = {
        {kInputLeft, "lv2:InputPort", "in_l", "Input L", "#in", "pg:left"},
        {kInputRight, "lv2:InputPort", "in_r", "Input R", "#in", "pg:right"},
        {kOutputLeft, "lv2:OutputPort", "out_l", "Output L", "#out", "pg:left"},
        {kOutputRight, "lv2:OutputPort", "out_r", "Output R", "#out", "pg:right"},
    };
    for (const AudioPort& port : audio)
        out << "[\n        a " << port.direction << " , lv2:AudioPort ;\n        lv2:index " << port.index
            << " ;\n        lv2:symbol \"" << port.symbol << "\" ;\n        lv2:name \"" << port.name
            << "\" ;\n        pg:group " << uri(self + port.group) << " ;\n        lv2:designation "
            << port.side << "\n    ] , ";
    out << "[\n        a lv2:InputPort , atom:AtomPort ;\n        lv2:index " << kEvents << " ;\n"
        << "        lv2:symbol \"events\" ;\n        lv2:name \"Events\" ;\n"
        << "        atom:bufferType atom:Sequence ;\n        atom:supports midi:MidiEvent ;\n"
        << "        lv2:designation lv2:control ;\n"
        << "        rdfs:comment \"MIDI; a program change selects a program of the current category.\"\n    "
           "] , ";
    out << "[\n        a lv2:InputPort , atom:AtomPort ;\n        lv2:index " << kTransport << " ;\n"
        << "        lv2:symbol \"transport\" ;\n        lv2:name \"Transport\" ;\n"
        << "        atom:bufferType atom:Sequence ;\n        atom:supports time:Position ;\n"
        << "        rdfs:comment \"Host tempo and transport; synced delay times follow the tempo.\"\n    ] ";
    for (int line = 1; line <= 2; ++line)
        out << ", [\n        a lv2:OutputPort , lv2:ControlPort ;\n        lv2:index "
            << (line == 1 ? kMeter1 : kMeter2) << " ;\n        lv2:symbol \"meter_" << line
            << "\" ;\n        lv2:name \"Meter " << line << "\" ;\n"
            << "        lv2:default 0.0 ;\n        lv2:minimum 0.0 ;\n        lv2:maximum 1.0 ;\n"
            << "        rdfs:comment \"Line " << line << "'s level as the panel's meter " << line
            << " takes it: the peak of the last 1024 samples (the meter draws its square root).\"\n    ] ";
    out << ", [\n        a lv2:InputPort , atom:AtomPort ;\n        lv2:index " << kPanelIn << " ;\n"
        << "        lv2:symbol \"panel_in\" ;\n        lv2:name \"Panel in\" ;\n"
        << "        atom:bufferType atom:Sequence ;\n"
        << "        rdfs:comment \"From the plug-in's panel: the program its toolbar chose.\"\n    ] , [\n"
        << "        a lv2:OutputPort , atom:AtomPort ;\n        lv2:index " << kPanelOut << " ;\n"
        << "        lv2:symbol \"panel_out\" ;\n        lv2:name \"Panel out\" ;\n"
        << "        atom:bufferType atom:Sequence ;\n        rsz:minimumSize " << kPanelOutMinimumBytes
        << " ;\n"
        << "        rdfs:comment \"To the plug-in's panel: the program the plug-in plays.\"\n    ] .\n";
    return out.str();
}

std::string Lv2TurtleWriter::presets(const std::vector<Preset>& presets) const {
    std::ostringstream out;
    out << kHeaderComment << kPrefixes;
    std::set<std::string> banks;
    for (const Preset& preset : presets)
        if (banks.insert(preset.category).second)
            out << uri(bankUri(preset.category)) << "\n    a pset:Bank ;\n    rdfs:label "
                << literal(preset.category) << " .\n\n";
    for (const Preset& preset : presets) {
        out << uri(presetUri(preset)) << "\n    a pset:Preset ;\n    lv2:appliesTo " << uri(kPluginUri)
            << " ;\n"
            << "    rdfs:label " << literal(fullName(preset)) << " ;\n"
            << "    pset:bank " << uri(bankUri(preset.category))
            << " ;\n"
            // What the plug-in selects from its own list when a host applies the preset.
            << "    state:state [\n        " << uri(kCategoryStateUri) << " " << literal(preset.category)
            << " ;\n        " << uri(kPresetNameStateUri) << " " << literal(preset.name) << "\n    ] ;\n"
            << "    lv2:port ";
        for (std::uint32_t i = 0; i < kControlCount; ++i)
            out << (i > 0 ? " , " : "") << "[\n        lv2:symbol "
                << literal(symbolFromName(parameters.getFullName(i))) << " ;\n        pset:value "
                << number(presentedValue(i, preset.values[i])) << "\n    ]";
        out << " .\n\n";
    }
    return out.str();
}

std::string Lv2TurtleWriter::check(const std::vector<Preset>& presets) const {
    std::ostringstream problems;
    if (parameters.getCount() != kControlCount)
        problems << "the parameter set has " << parameters.getCount() << " parameters, the ports "
                 << kControlCount << "\n";
    std::set<std::string> symbols;
    for (std::uint32_t i = 0; i < kControlCount && i < parameters.getCount(); ++i)
        if (!symbols.insert(symbolFromName(parameters.getFullName(i))).second)
            problems << "parameter " << i << " (" << parameters.getFullName(i) << ") repeats the symbol "
                     << symbolFromName(parameters.getFullName(i)) << "\n";
    std::set<std::string> uris;
    for (const Preset& preset : presets) {
        if (preset.values.size() < kControlCount)
            problems << "preset " << fullName(preset) << " has " << preset.values.size() << " values\n";
        if (!uris.insert(presetUri(preset)).second)
            problems << "preset " << fullName(preset) << " repeats the URI " << presetUri(preset) << "\n";
    }
    return problems.str();
}
