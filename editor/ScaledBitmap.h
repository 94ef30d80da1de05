#pragma once

#include "CBitmap.h"
#include "SharedPointer.h"

#include <string>

// An image of the application resources (path relative to them) with its scale factor set, so that it
// is drawn at pixel size ÷ scaleFactor. invert turns red, green and blue into their complements (alpha
// untouched), for icons drawn on a dark panel. Null when the file is missing or unreadable. [ui-thread]
SharedPointer<CBitmap> createScaledBitmap(const std::string& resourcePath, double scaleFactor, bool invert);
