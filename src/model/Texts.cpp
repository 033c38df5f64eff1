// The error box's text, the file type of a name and the picture's description.
#include "model/Texts.h"

#include "describe/DrawingScene.h"

namespace model {

std::string errorBoxText(std::string message)
{
    // The last byte is compared unsigned, so a UTF-8 ending (bytes 0x80 and up) also gets a full
    // stop; an empty message stays empty.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}

const char *fileTypeNamed(std::string_view name)
{
    std::string n(name);
    // Only ASCII A to Z are folded, which is all the three names need.
    for (char &c : n)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return n == "png" ? "PNG" : n == "bmp" ? "BMP" : n == "ppm" ? "PPM" : nullptr;
}

const char *fileTypeFor(std::string_view path)
{
    // The dot is sought only after the last '/', so "dir.png/picture" gives nullptr, and
    // "a.tar.PNG" gives "PNG" from its last dot.
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return nullptr;
    return fileTypeNamed(name.substr(dot + 1));
}

std::string description(const engine::Drawing &drawing, bool drawn, const std::optional<std::string> &fault)
{
    if (!drawn)
        return describe::blank();
    return describe::picture(describe::sceneOf(drawing, fault));
}

} // namespace model
