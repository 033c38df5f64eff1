// The program's words about a picture, the same in every front end: the error box's text for a
// fault, the file type a picture's name asks for, and the picture told for screen readers.
#pragma once

#include "engine/Drawing.h"

#include <optional>
#include <string>
#include <string_view>

namespace model {

// The error box shows a fault's message with a full stop, unless it already ends in a character
// at or below '.' (a full stop, a comma, a space). Example: "Division by zero" ->
// "Division by zero.".
std::string errorBoxText(std::string message);

// The image type ("PNG", "BMP" or "PPM", binary P6) that a file name's extension names, in any
// letter case, or nullptr; the name is UTF-8 and only '/' parts folders. Example:
// "dir.png/picture.Bmp" -> "BMP"; "picture" -> nullptr.
const char *fileTypeFor(std::string_view path);
// The same type named alone: "png", "bmp" or "ppm" in any letter case, else nullptr.
const char *fileTypeNamed(std::string_view name);

// The picture in words: blank before the first Draw, else what the drawing holds, and the error
// box's text when the last Draw stopped at a fault.
std::string description(const engine::Drawing &drawing, bool drawn, const std::optional<std::string> &fault);

} // namespace model
