#pragma once

// The LV2 UI's identifiers, shared by the UI module and the generator of its Turtle files.

namespace Lv2UiLayout {

// Identifiers never change once published: hosts store them in projects.
inline constexpr const char* kUiUri = "https://quillmark.com/lv2/calvane#ui";
// Beside the plug-in's own binary in the bundle; only the UI links the GUI toolkit.
inline constexpr const char* kUiBinaryName = "CalvaneUI.so";
inline constexpr const char* kUiTurtleName = "CalvaneUI.ttl";

} // namespace Lv2UiLayout
