#pragma once

// The dialogues as a user meets them, over the open editor in a theme and zoom step: what the reference
// renders are made of.

#include "CBitmap.h"
#include "SharedPointer.h"

#include <string>
#include <vector>

namespace dialogscenes {

// "save" (the save dialogue), "question" (its overwrite question), "credits", "log" (the diagnostic log
// viewer), "timed" (the zoom message).
const std::vector<std::string>& sceneNames();
// theme: a factory theme's name, or "default" for none chosen.
std::string fileName(const std::string& scene, const std::string& theme, int zoomIndex);
// Null when the editor cannot open.
SharedPointer<CBitmap> render(const std::string& scene, const std::string& theme, int zoomIndex);

} // namespace dialogscenes
