// The headless renderer's command line: which edit-box texts to set, where to write the picture
// and whether to print the report.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace render {

// The ten edit boxes in the order the Draw action reads them; option --a1 sets EditA1, and so on.
constexpr std::array<std::string_view, 10> kBoxOptions{"a1", "a2", "b1", "b2", "c1",
                                                       "c2", "x1", "x2", "y1", "y2"};

enum class ImageFormat { Png, Bmp, Ppm };

struct Options {
    // The raw text for each box, by index into kBoxOptions; an empty optional keeps the default.
    std::array<std::optional<std::string>, kBoxOptions.size()> texts;
    std::string out;
    ImageFormat format = ImageFormat::Png;
    bool report = false;
};

struct ParseResult {
    enum class Action { Render, Help, UsageError };
    Action action = Action::UsageError;
    Options options;
    // For a usage error: one line saying what is wrong, without the program's name.
    std::string error;
};

// Reads the arguments after the program's name, left to right. "--opt TEXT" and "--opt=TEXT"
// both give a value; after a value option the next argument is its value whatever it looks like,
// so "--x1 -2" sets x1 to "-2" and "--x1 --out" sets x1 to "--out". A later repetition wins.
// --help as an option (not as a value) asks for the usage at once. Fails on an unknown option, a
// missing value, a value given to --report or --help, any other argument, no --out, and an
// --out whose extension is not png, bmp or ppm (any letter case).
// Example: {"--x1", "-2", "--out", "a.PNG"} -> Render, texts[6] = "-2", format Png.
ParseResult parseArguments(std::span<const std::string_view> args);

// The format named by the extension of the path's file name (after its last full stop), or
// nothing. Example: "dir.png/picture.Bmp" -> Bmp; "picture" and "dir.png/" -> nothing.
std::optional<ImageFormat> formatOf(std::string_view path);

// What --help prints.
std::string usageText(std::string_view programName);

} // namespace render
