// The headless renderer's command line.
#include "Options.h"

#include <algorithm>
#include <cctype>

namespace render {

namespace {

std::string lowered(std::string_view s)
{
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return r;
}

// Arguments are bytes from the shell; show them as they came but keep the message on one line.
std::string quoted(std::string_view s)
{
    std::string r = "'";
    for (char c : s)
        r += (c == '\n' || c == '\r') ? ' ' : c;
    return r + "'";
}

ParseResult usageError(std::string message)
{
    ParseResult r;
    r.action = ParseResult::Action::UsageError;
    r.error = std::move(message);
    return r;
}

} // namespace

std::optional<ImageFormat> formatOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const std::string ext = lowered(name.substr(dot + 1));
    if (ext == "png")
        return ImageFormat::Png;
    if (ext == "bmp")
        return ImageFormat::Bmp;
    if (ext == "ppm")
        return ImageFormat::Ppm;
    return std::nullopt;
}

ParseResult parseArguments(std::span<const std::string_view> args)
{
    ParseResult result;
    Options &o = result.options;
    bool haveOut = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg.size() < 3 || arg.substr(0, 2) != "--")
            return usageError("unexpected argument " + quoted(arg));

        const std::size_t eq = arg.find('=');
        const std::string_view name = arg.substr(2, eq == std::string_view::npos ? std::string_view::npos : eq - 2);
        std::optional<std::string_view> inlineValue;
        if (eq != std::string_view::npos)
            inlineValue = arg.substr(eq + 1);

        if (name == "help" || name == "report") {
            if (inlineValue)
                return usageError("option --" + std::string(name) + " takes no value");
            if (name == "help") {
                result.action = ParseResult::Action::Help;
                return result;
            }
            o.report = true;
            continue;
        }

        const auto box = std::find(kBoxOptions.begin(), kBoxOptions.end(), name);
        if (box == kBoxOptions.end() && name != "out")
            return usageError("unknown option " + quoted(eq == std::string_view::npos ? arg : arg.substr(0, eq)));

        std::string_view value;
        if (inlineValue) {
            value = *inlineValue;
        } else {
            if (i + 1 >= args.size())
                return usageError("option --" + std::string(name) + " needs a value");
            value = args[++i];
        }

        if (box != kBoxOptions.end()) {
            o.texts[static_cast<std::size_t>(box - kBoxOptions.begin())] = std::string(value);
        } else {
            o.out = std::string(value);
            haveOut = true;
        }
    }

    if (!haveOut)
        return usageError("no output file given (--out FILE)");
    const std::optional<ImageFormat> format = formatOf(o.out);
    if (!format)
        return usageError("output file " + quoted(o.out) + " must end in .png, .bmp or .ppm");
    o.format = *format;
    result.action = ParseResult::Action::Render;
    return result;
}

std::string usageText(std::string_view programName)
{
    std::string u = "Usage: " + std::string(programName) + " [OPTION]... --out FILE\n";
    u += "Draws the picture of the Draw button, exactly as the program does, without a display,\n"
         "and writes the drawing window's bitmap to FILE.\n"
         "\n"
         "  --a1 TEXT, --a2 TEXT   text of the edit boxes EditA1, EditA2 (vertex A)\n"
         "  --b1 TEXT, --b2 TEXT   text of EditB1, EditB2 (vertex B)\n"
         "  --c1 TEXT, --c2 TEXT   text of EditC1, EditC2 (vertex C)\n"
         "  --x1 TEXT, --x2 TEXT   text of EditX1, EditX2 (lower and upper x bound)\n"
         "  --y1 TEXT, --y2 TEXT   text of EditY1, EditY2 (lower and upper y bound)\n"
         "                         Each text goes into its box as typed and is read by the\n"
         "                         program itself; a box not given keeps its default.\n"
         "                         --opt=TEXT works too; the argument after --opt is always\n"
         "                         its value, even when it starts with '-' or is empty.\n"
         "  --out FILE             where to write the picture; .png, .bmp or .ppm (binary P6)\n"
         "  --report               print the drawing window's fields as one JSON object\n"
         "  --help                 print this text and exit\n"
         "\n"
         "Exit status: 0 when drawn; 1 when the drawing failed (the error box's text on\n"
         "standard error, the partial picture still written); 2 for a usage error or an\n"
         "unwritable FILE (nothing written).\n";
    return u;
}

} // namespace render
