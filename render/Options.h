// The headless renderer's command line: which edit-box texts to set, where to write the picture,
// in which format and at what scale, and whether to print the report.
#pragma once

#include "ext/MapFormula.h"
#include "ext/Utf8.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// The ten edit boxes in the order the Draw action reads them; option --a1 sets EditA1, and so on.
constexpr std::array<std::string_view, 10> kBoxOptions{"a1", "a2", "b1", "b2", "c1",
                                                       "c2", "x1", "x2", "y1", "y2"};
// The output file that stands for standard output.
inline constexpr char kStandardOutput[] = "-";
constexpr int kMaxScale = 8;

struct Options {
    // The raw text for each box, by index into kBoxOptions; an empty optional keeps the default.
    std::array<std::optional<std::u16string>, kBoxOptions.size()> texts;
    // A file name (UTF-8), or kStandardOutput.
    std::string out;
    // "PNG", "BMP" or "PPM", as fileFormatFor names them.
    const char *format = "PNG";
    // Each bitmap pixel becomes a scale x scale block.
    int scale = 1;
    bool report = false;
    // Draw the true image of the sides, not only the images of the vertices.
    bool trueImage = false;
    // Draw the grid through the ticks and its image under the map, under the rest.
    bool grid = false;
    // The map's formulas F₁ and F₂ (--f1, --f2), each read before anything is drawn.
    std::array<std::u16string, 2> map{std::u16string(ext::kBuiltInF1), std::u16string(ext::kBuiltInF2)};
};

struct ParseResult {
    enum class Action { Render, Help, Version, UsageError };
    Action action = Action::UsageError;
    Options options;
    // For a usage error: one line saying what is wrong, without the program's name (UTF-8).
    std::string error;
};

// Reads the arguments after the program's name, as the command line gives them (UTF-8; a byte
// that begins no valid sequence reads as U+FFFD). "--opt TEXT" and "--opt=TEXT" both give a
// value, and so do "-o FILE" and "-oFILE"; short options may be packed ("-hv"); after a value
// option the next argument is its value whatever it looks like, so "--x1 -2" sets x1 to "-2" and
// "--x1 --out" sets x1 to "--out"; "--" makes every later argument a positional one, and "-"
// alone is one. A later repetition wins. -o, --out and --output name the same option.
// Order of the checks: a malformed line (unknown option, missing value, a value given to a
// flag, any argument that is no option) is a usage error first; then -h/--help asks for the
// usage and -v/--version for the version; then the rest must hold: an output file, whose
// extension is png, bmp or ppm in any letter case and agrees with --format if given, or "-" for
// standard output in the --format given (png, bmp or ppm; PNG by default) and without --report,
// which would share it; --scale a whole number from 1 to kMaxScale; --f1 and --f2 formulas
// of the map language that read ("--f1: at 3: unknown name 'z'" otherwise).
// Example: {"--x1", "-2", "-o", "a.PNG", "--scale", "3"} -> Render, texts[6] = u"-2",
// format "PNG", scale 3.
ParseResult parseArguments(const std::vector<std::string> &args);

// What --help prints.
std::string usageText(std::string_view programName);

// The image format ("PNG", "BMP" or "PPM", binary P6) that a file name's extension names, in
// any letter case, or nullptr. The extension is what follows the last '.' of the name after the
// last '/'. Example: "dir.png/picture.Bmp" -> "BMP"; "picture" and "dir.png/" -> nullptr.
const char *fileFormatFor(std::string_view path);

// UTF-8 to UTF-16 and back; each byte that begins no valid sequence becomes U+FFFD.
using ext::fromUtf8;
using ext::toUtf8;

} // namespace render
