#include "Lv2TurtleWriter.h"

#include "Lv2UiLayout.h"

#include <sstream>
#include <string>

// The UI's name. What it needs of the host stands in the manifest (uiManifest), where every host reads it.
std::string Lv2TurtleWriter::ui() const {
    std::ostringstream out;
    out << "# Generated at build time.\n"
        << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
        << "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n\n"
        << "<" << Lv2UiLayout::kUiUri << ">\n    a ui:X11UI ;\n"
        << "    rdfs:label " << literal(properties.pluginName) << " .\n";
    return out.str();
}
