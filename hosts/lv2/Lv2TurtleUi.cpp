#include "Lv2TurtleWriter.h"

#include "Lv2UiLayout.h"

#include <sstream>
#include <string>

// The UI embeds in the host's window (ui:parent) and is served only from the host's idle calls, so
// both are required. Its size changes only through the zoom steps, which it reports with ui:resize;
// edits are framed by ui:touch where the host offers it.
std::string Lv2TurtleWriter::ui() const {
    std::ostringstream out;
    out << "# Generated at build time.\n"
        << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
        << "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n\n"
        << "<" << Lv2UiLayout::kUiUri << ">\n    a ui:X11UI ;\n"
        << "    rdfs:label " << literal(properties.pluginName) << " ;\n"
        << "    lv2:requiredFeature ui:idleInterface , ui:parent ;\n"
        << "    lv2:optionalFeature ui:resize , ui:touch , ui:noUserResize ;\n"
        << "    lv2:extensionData ui:idleInterface .\n";
    return out.str();
}
