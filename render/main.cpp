// The headless renderer: the drawing engine alone, the ten box texts from the command line (the
// boxes' defaults otherwise), the Draw action once, and the bitmap written out. No window
// system, no Qt: a process that starts and ends in a few milliseconds.
#include "engine/Draw.h"
#include "engine/Fields.h"
#include "files/Printable.h"
#include "files/ReplaceFile.h"
#include "files/StandardOutput.h"
#include "model/Texts.h"
#include "render/ImageFile.h"
#include "render/Options.h"
#include "render/Report.h"
#include "version/Version.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr const char *kName = "nonlinear-transform-render";

// Every line on standard error names the renderer, whoever speaks: a script's log then says
// where each line came from.
void printError(const std::string &message)
{
    std::fprintf(stderr, "%s: %s\n", kName, message.c_str());
    std::fflush(stderr);
}

std::string oneLine(std::string s)
{
    for (char &c : s)
        if (c == '\r' || c == '\n')
            c = ' ';
    return s;
}

int usageError(const std::string &message)
{
    printError(files::printable(message) + " (see --help)");
    return 2;
}

// Standard output that did not take everything is a failure of the whole run, said once.
bool standardOutputLost = false;

int cannotWriteStandardOutput(const std::string &reason)
{
    printError("cannot write to standard output: " + reason);
    standardOutputLost = true;
    return 2;
}

// The run's status once standard output is closed: 2 when what was printed there was lost.
int closingStandardOutput(int status)
{
    const std::string lost = files::closeStandardOutput();
    if (lost.empty() || standardOutputLost)
        return status;
    return cannotWriteStandardOutput(lost);
}

// The picture with each pixel as an n x n block: every row widened once, then copied n times.
std::vector<std::uint8_t> enlarged(const raster::Bitmap &bitmap, int n)
{
    const std::size_t rowBytes = std::size_t(bitmap.width()) * std::size_t(n) * 3;
    std::vector<std::uint8_t> big(rowBytes * std::size_t(bitmap.height()) * std::size_t(n));
    for (int y = 0; y < bitmap.height(); ++y) {
        const std::uint8_t *from = bitmap.bits() + std::size_t(y) * bitmap.stride();
        std::uint8_t *to = big.data() + std::size_t(y) * std::size_t(n) * rowBytes;
        for (int x = 0; x < bitmap.width(); ++x)
            for (int k = 0; k < n; ++k)
                std::memcpy(to + (std::size_t(x) * std::size_t(n) + std::size_t(k)) * 3, from + std::size_t(x) * 3, 3);
        for (int k = 1; k < n; ++k)
            std::memcpy(to + std::size_t(k) * rowBytes, to, rowBytes);
    }
    return big;
}

bool encodePicture(const raster::Bitmap &bitmap, const render::Options &options, std::string &bytes)
{
    if (options.scale == 1)
        return render::encodeImage({bitmap.bits(), bitmap.width(), bitmap.height(), bitmap.stride()}, options.format,
                                   bytes);
    const std::vector<std::uint8_t> big = enlarged(bitmap, options.scale);
    const int w = bitmap.width() * options.scale, h = bitmap.height() * options.scale;
    return render::encodeImage({big.data(), w, h, std::size_t(w) * 3}, options.format, bytes);
}

int drawAndSave(const render::Options &options)
{
    engine::Drawing d;
    engine::startUp(d);
    d.TrueImage = options.trueImage;
    d.Grid = options.grid;

    engine::BoxTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = options.texts[i] ? std::u16string_view(*options.texts[i]) : engine::kDefaultTexts[i];
    std::optional<std::string> error;
    try {
        engine::draw(d, texts, {options.map[0], options.map[1]});
    } catch (const std::exception &e) {
        error = model::errorBoxText(e.what());
    }

    const bool toStandardOutput = options.out == render::kStandardOutput;
    const auto cannotWrite = [&](const std::string &reason) {
        if (toStandardOutput)
            return cannotWriteStandardOutput(reason);
        printError("cannot write '" + files::printable(options.out) + "': " + reason);
        return 2;
    };
    std::string bytes;
    if (!encodePicture(d.bitmap(), options, bytes))
        return cannotWrite("the picture could not be encoded");
    if (toStandardOutput) {
        if (const std::string lost = files::writeStandardOutput(bytes); !lost.empty())
            return cannotWrite(lost);
    } else if (const files::WriteResult written = files::replaceFile(options.out, bytes); !written) {
        return cannotWrite(written.reason);
    }

    if (options.report) {
        render::ReportFields f;
        f.numbers = engine::shownNumbers(d);
        f.map = {render::toUtf8(d.map.text(0)), render::toUtf8(d.map.text(1))};
        f.error = error;
        if (const std::string lost = files::writeStandardOutput(render::reportJson(f) + '\n'); !lost.empty())
            return cannotWriteStandardOutput(lost);
    }

    if (error) {
        printError(oneLine(*error));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    const render::ParseResult parsed = render::parseArguments(args);
    switch (parsed.action) {
    case render::ParseResult::Action::Help:
        std::fputs(render::usageText(kName).c_str(), stdout);
        return closingStandardOutput(0);
    case render::ParseResult::Action::Version:
        std::printf("%s %s\n", kName, kProgramVersion);
        return closingStandardOutput(0);
    case render::ParseResult::Action::UsageError:
        return usageError(parsed.error);
    case render::ParseResult::Action::Render:
        break;
    }
    // A picture's bytes on a terminal only garble it.
    if (parsed.options.out == render::kStandardOutput && isatty(STDOUT_FILENO))
        return usageError("standard output is a terminal: redirect it, or give a file with -o FILE");
    int status = 1;
    try {
        status = drawAndSave(parsed.options);
    } catch (const std::exception &e) {
        printError(e.what());
    }
    return closingStandardOutput(status);
}
