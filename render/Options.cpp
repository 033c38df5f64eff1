// The headless renderer's command line, read by a parser of its own with the rules of Qt's
// QCommandLineParser in its packed-short-options mode (the renderer's options were first read
// by it, and scripts rely on its forms and messages).
#include "render/Options.h"

#include <cstring>
#include <map>

namespace render {

namespace {

using u16 = std::u16string;

// Arguments come from the shell; show them as they came but keep the message on one line.
u16 quoted(u16 s)
{
    // Takes its argument by value, so the caller's text is untouched; each line break becomes a
    // space, and a quote inside the text is left as it is.
    for (char16_t &c : s)
        if (c == u'\n' || c == u'\r')
            c = u' ';
    return u'\'' + s + u'\'';
}

// Builds the result that every usage error returns: line breaks become spaces so the message stays
// on one line, the text is converted to UTF-8, and the options stay at their defaults.
ParseResult usageError(u16 message)
{
    for (char16_t &c : message)
        if (c == u'\n' || c == u'\r')
            c = u' ';
    ParseResult r;
    r.action = ParseResult::Action::UsageError;
    r.error = toUtf8(message);
    return r;
}

// Widens each byte to one UTF-16 unit, which leaves ASCII text such as option names and numbers
// unchanged.
u16 ascii(std::string_view s) { return u16(s.begin(), s.end()); }

// Lowers only 'A' to 'Z'; every other byte, including those of multibyte UTF-8 sequences, passes
// through unchanged, so comparing against lower-case ASCII names works on any input.
std::string lowerAscii(std::string_view s)
{
    std::string r(s);
    for (char &c : r)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return r;
}

// "png", "bmp" or "ppm" in any letter case.
const char *formatNamed(const u16 &name)
{
    // A name containing any non-ASCII character matches none of the three, so the result is
    // nullptr.
    const std::string n = lowerAscii(toUtf8(name));
    return n == "png" ? "PNG" : n == "bmp" ? "BMP" : n == "ppm" ? "PPM" : nullptr;
}

// The options, each under all its names; an option with a value name takes a value.
struct OptionRule {
    std::vector<std::string_view> names;
    bool takesValue;
};

// What the parser found: for each option whether it was given and its values in order; the
// unknown names; the last message about a value; the positional arguments.
class Parser {
public:
    // Keeps a reference to rules, so the rules must outlive the parser; each name of rule i maps
    // to i, and values_ and set_ get one slot per rule.
    explicit Parser(const std::vector<OptionRule> &rules) : rules_(rules), values_(rules.size()), set_(rules.size())
    {
        for (std::size_t i = 0; i < rules.size(); ++i)
            for (std::string_view n : rules[i].names)
                byName_[ascii(n)] = i;
    }

    // False for a malformed line; errorText() then says why.
    bool parse(const std::vector<u16> &args)
    {
        // An error does not stop the loop, so parsing goes on and every unknown name is collected
        // for errorText().
        bool error = false;
        bool forcePositional = false;
        // takeValue gets at by reference and advances it when an option consumes the next
        // argument, so that argument is never read again as an option or a positional one.
        for (std::size_t at = 0; at < args.size(); ++at) {
            const u16 &argument = args[at];
            if (forcePositional) {
                positional_.push_back(argument);
            } else if (argument.size() >= 2 && argument[0] == u'-' && argument[1] == u'-') {
                if (argument.size() > 2) {
                    // The name is everything before the first '=', or the whole rest:
                    // "--out=a.png" gives "out" and "--grid" gives "grid".
                    const u16 rest = argument.substr(2);
                    const u16 name = rest.substr(0, rest.find(u'='));
                    if (found(name)) {
                        if (!takeValue(name, argument, args, at))
                            error = true;
                    } else {
                        error = true;
                    }
                } else {
                    forcePositional = true;
                }
            } else if (!argument.empty() && argument[0] == u'-') {
                if (argument.size() == 1) { // a lone dash is an argument, as for standard input
                    positional_.push_back(argument);
                    continue;
                }
                // Packed letters: each one an option; the first that takes a value takes the rest
                // of the argument (after an optional '='), or else the next argument.
                u16 name;
                bool valueFound = false;
                // Trace of "-ho x": 'h' is a flag; 'o' takes a value but is the last letter, so
                // the loop breaks with valueFound false and takeValue below reads "x". "-oFILE"
                // gives "FILE", and "-o=" gives an empty value.
                for (std::size_t pos = 1; pos < argument.size(); ++pos) {
                    name = argument.substr(pos, 1);
                    // An unknown letter is recorded and skipped, so the remaining letters are
                    // still checked.
                    if (!found(name)) {
                        error = true;
                        continue;
                    }
                    const std::size_t option = byName_.at(name);
                    if (rules_[option].takesValue) {
                        if (pos + 1 < argument.size()) {
                            if (argument[pos + 1] == u'=')
                                ++pos;
                            values_[option].push_back(argument.substr(pos + 1));
                            valueFound = true;
                        }
                        break;
                    }
                    // A flag followed by '=' stops the scan; takeValue below then sees the '=' and
                    // reports the unexpected value.
                    if (pos + 1 < argument.size() && argument[pos + 1] == u'=')
                        break;
                }
                // name is the last letter examined; takeValue returns true for a flag with no '=',
                // and also for an unknown letter, which found() has already recorded.
                if (!valueFound && !takeValue(name, argument, args, at))
                    error = true;
            } else {
                positional_.push_back(argument);
            }
        }
        return !error;
    }

    u16 errorText() const
    {
        // A message about a value takes precedence over the unknown names, and only the last such
        // message is kept. Example: unknown q and z give "Unknown options: q, z."
        if (!errorText_.empty())
            return errorText_;
        if (unknown_.size() == 1)
            return u"Unknown option '" + unknown_.front() + u"'.";
        u16 list;
        for (const u16 &n : unknown_)
            list += (list.empty() ? u"" : u", ") + n;
        return u"Unknown options: " + list + u".";
    }

    bool isSet(std::size_t option) const { return set_[option]; }
    // A repeated option keeps all its values, but only the last is returned; with none, a static
    // empty string is returned, so the reference stays valid.
    const u16 &value(std::size_t option) const
    {
        static const u16 none;
        return values_[option].empty() ? none : values_[option].back();
    }
    const std::vector<u16> &positional() const { return positional_; }

private:
    // Marks the option as given as soon as its name is known, before its value is checked.
    bool found(const u16 &name)
    {
        const auto it = byName_.find(name);
        if (it == byName_.end()) {
            unknown_.push_back(name);
            return false;
        }
        set_[it->second] = true;
        return true;
    }

    // The value of an option found in argument: after its '=', or the next argument.
    bool takeValue(const u16 &name, const u16 &argument, const std::vector<u16> &args, std::size_t &at)
    {
        // An unknown name has already been recorded by found(), so no second error is added here.
        const auto it = byName_.find(name);
        if (it == byName_.end())
            return true;
        // The first '=' anywhere in the argument counts, so "--x1=a=b" gives the value "a=b".
        const std::size_t assign = argument.find(u'=');
        if (rules_[it->second].takesValue) {
            if (assign == u16::npos) {
                // Advancing at consumes the next argument whatever it looks like, which is how
                // "--x1 -2" reads -2 as a value.
                if (++at == args.size()) {
                    errorText_ = u"Missing value after '" + argument + u"'.";
                    return false;
                }
                values_[it->second].push_back(args[at]);
            } else {
                values_[it->second].push_back(argument.substr(assign + 1));
            }
        } else if (assign != u16::npos) {
            errorText_ = u"Unexpected value after '" + argument.substr(0, assign) + u"'.";
            return false;
        }
        return true;
    }

    const std::vector<OptionRule> &rules_;
    std::map<u16, std::size_t> byName_;
    std::vector<std::vector<u16>> values_;
    std::vector<bool> set_;
    std::vector<u16> unknown_;
    std::vector<u16> positional_;
    u16 errorText_;
};

// The options after the ten boxes, by index.
enum Option : std::size_t {
    // Indices continue after the ten box options, so kOut is 10 and kVersion is 19; the order must
    // match the pushes in optionRules().
    kOut = kBoxOptions.size(),
    kFormat,
    kScale,
    kReport,
    kTrueImage,
    kGrid,
    kF1,
    kF2,
    kHelp,
    kVersion,
};

// An option's index in this vector is its Option value, so the pushes follow the enum's order.
std::vector<OptionRule> optionRules()
{
    std::vector<OptionRule> rules;
    for (std::string_view name : kBoxOptions)
        rules.push_back({{name}, true});
    rules.push_back({{"o", "out", "output"}, true});
    rules.push_back({{"format"}, true});
    rules.push_back({{"scale"}, true});
    rules.push_back({{"report"}, false});
    rules.push_back({{"true-image"}, false});
    rules.push_back({{"grid"}, false});
    rules.push_back({{"f1"}, true});
    rules.push_back({{"f2"}, true});
    rules.push_back({{"h", "help"}, false});
    rules.push_back({{"v", "version"}, false});
    return rules;
}

} // namespace

const char *fileFormatFor(std::string_view path)
{
    // A name that starts with a dot still has an extension: ".png" gives "PNG", while "a." gives
    // an empty suffix and nullptr.
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return nullptr;
    const std::string suffix = lowerAscii(name.substr(dot + 1));
    return suffix == "png" ? "PNG" : suffix == "bmp" ? "BMP" : suffix == "ppm" ? "PPM" : nullptr;
}

ParseResult parseArguments(const std::vector<std::string> &arguments)
{
    const std::vector<OptionRule> rules = optionRules();
    std::vector<u16> args;
    // The output file's name keeps its bytes; everything else reads a bad byte as U+FFFD.
    for (const std::string &a : arguments)
        args.push_back(ext::fromUtf8KeepingBytes(a));
    Parser parser(rules);
    if (!parser.parse(args)) {
        // The parser's sentences end in a full stop; the renderer's messages go on after theirs.
        u16 message = parser.errorText();
        if (!message.empty() && message.back() == u'.')
            message.pop_back();
        return usageError(message);
    }
    // Any positional argument, including a lone "-" or anything after "--", is an error; only the
    // first one is named in the message.
    if (!parser.positional().empty())
        return usageError(u"unexpected argument " + quoted(parser.positional().front()));

    ParseResult result;
    // Help and version are handled before the remaining checks, so "-h" works without -o; help
    // wins when both are given.
    if (parser.isSet(kHelp)) {
        result.action = ParseResult::Action::Help;
        return result;
    }
    if (parser.isSet(kVersion)) {
        result.action = ParseResult::Action::Version;
        return result;
    }

    Options &o = result.options;
    // A box that was not given keeps its empty optional and thus its default.
    for (std::size_t i = 0; i < kBoxOptions.size(); ++i)
        if (parser.isSet(i))
            o.texts[i] = ext::withoutKeptBytes(parser.value(i));
    o.report = parser.isSet(kReport);
    o.trueImage = parser.isSet(kTrueImage);
    o.grid = parser.isSet(kGrid);
    // Index 0 is --f1 and index 1 is --f2; each formula is read here, so a bad one fails before
    // anything is drawn, and the message gives the position where reading failed.
    for (std::size_t i = 0; i < o.map.size(); ++i) {
        const std::size_t option = i == 0 ? kF1 : kF2;
        if (!parser.isSet(option))
            continue;
        o.map[i] = ext::withoutKeptBytes(parser.value(option));
        const ext::MapFormulaReading reading = ext::readMapFormula(o.map[i]);
        if (reading.error)
            return usageError(u"--f" + ascii(std::to_string(i + 1)) + u": at " +
                              ascii(std::to_string(reading.error->position)) + u": " +
                              fromUtf8(reading.error->message));
    }

    if (parser.isSet(kScale)) {
        const u16 &text = parser.value(kScale);
        // ASCII digits only, and a value that fits an int: leading zeros are fine.
        bool ok = !text.empty();
        // Once ok turns false, n stops growing, so a long run of digits cannot overflow. "007"
        // gives 7, "9" fails the kMaxScale check, and "+3" fails on the sign.
        long long n = 0;
        for (char16_t c : text) {
            ok = ok && c >= u'0' && c <= u'9';
            if (ok)
                n = n * 10 + (c - u'0');
            ok = ok && n <= 0x7FFFFFFF;
        }
        if (!ok || n < 1 || n > kMaxScale)
            return usageError(u"--scale takes a whole number from 1 to " + ascii(std::to_string(kMaxScale)) + u", not " +
                              quoted(text));
        o.scale = int(n);
    }

    // The format is checked before the output, so an unknown --format is reported even when -o is
    // missing.
    const char *named = nullptr;
    if (parser.isSet(kFormat)) {
        named = formatNamed(parser.value(kFormat));
        if (!named)
            return usageError(u"unknown format " + quoted(parser.value(kFormat)) + u" (png, bmp or ppm)");
    }

    if (!parser.isSet(kOut))
        return usageError(u"no output file given (-o FILE, or -o - for standard output)");
    const u16 &out = parser.value(kOut);
    // bytesOf turns the name back into the bytes it arrived with, so a file name that is not valid
    // UTF-8 is written to exactly as given.
    o.out = ext::bytesOf(out);
    // Standard output takes the --format given, or keeps the default "PNG" from Options.
    if (o.out == kStandardOutput) {
        if (o.report)
            return usageError(u"--report and the picture cannot both go to standard output");
        if (named)
            o.format = named;
    } else {
        const char *byName = fileFormatFor(o.out);
        if (!byName)
            return usageError(u"output file " + quoted(out) + u" must end in .png, .bmp or .ppm");
        // Both names are canonical, so "--format png" matches "a.PNG", while "--format bmp" with
        // "a.png" is an error.
        if (named && std::strcmp(named, byName) != 0)
            return usageError(u"--format " + quoted(parser.value(kFormat)) + u" does not match the output file " +
                              quoted(out));
        o.format = byName;
    }
    result.action = ParseResult::Action::Render;
    return result;
}

std::string usageText(std::string_view programName)
{
    // The lines are joined by adjacent string-literal concatenation, so only the program name is
    // inserted at run time.
    return "Usage: " + std::string(programName) +
           " [OPTION]... -o FILE\n"
           "Draws the picture of the Draw button, exactly as the program does, without a display,\n"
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
           "  -o, --out, --output FILE\n"
           "                         where to write the picture: a .png, .bmp or .ppm (binary P6)\n"
           "                         file, or - for standard output\n"
           "  --format FORMAT        png, bmp or ppm: the format on standard output (png by\n"
           "                         default); with a file it must match the extension\n"
           "  --scale N              each pixel becomes an N x N block, N from 1 to 8 (default 1)\n"
           "  --true-image           draw the true, curved image of the triangle's sides\n"
           "  --grid                 draw the grid through the ticks and its image under the map\n"
           "  --f1 TEXT, --f2 TEXT   the map's formulas in x and y (default: the built-in map,\n"
           "                         x*x - 2*sqrt(y) + 2 and sqrt(x) + x*y - 1); + - * / ^,\n"
           "                         sqrt( ) and abs( ); a formula that does not read is a\n"
           "                         usage error\n"
           "  --report               print the drawing window's fields as one JSON object\n"
           "  -h, --help             print this text and exit\n"
           "  -v, --version          print the name and the version and exit\n"
           "\n"
           "Exit status: 0 when drawn; 1 when the drawing failed (the error box's text on\n"
           "standard error, the partial picture still written); 2 for a usage error or an\n"
           "unwritable FILE (nothing written).\n";
}

} // namespace render
