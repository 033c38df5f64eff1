// The headless renderer's command line, read by Qt's parser.
#include "Options.h"

#include "BitmapImage.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cstring>
#include <vector>

namespace render {

namespace {

// Arguments come from the shell; show them as they came but keep the message on one line.
QString quoted(QString s)
{
    s.replace(u'\n', u' ').replace(u'\r', u' ');
    return u'\'' + s + u'\'';
}

ParseResult usageError(const QString &message)
{
    ParseResult r;
    r.action = ParseResult::Action::UsageError;
    r.error = message;
    r.error.replace(u'\n', u' ').replace(u'\r', u' ');
    return r;
}

// "png", "bmp" or "ppm" in any letter case, through the bitmap's own table of file types.
const char *formatNamed(const QString &name)
{
    for (QChar c : name)
        if (!c.isLetter())
            return nullptr;
    return name.isEmpty() ? nullptr : platform::fileFormatFor(QStringLiteral("picture.") + name);
}

} // namespace

ParseResult parseArguments(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    std::vector<QCommandLineOption> boxes;
    for (std::string_view name : kBoxOptions)
        boxes.emplace_back(QString::fromLatin1(name.data(), qsizetype(name.size())), QString(), QStringLiteral("TEXT"));
    for (const QCommandLineOption &box : boxes)
        parser.addOption(box);
    const QCommandLineOption out(QStringList{"o", "out", "output"}, QString(), QStringLiteral("FILE"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption scale(QStringLiteral("scale"), QString(), QStringLiteral("N"));
    const QCommandLineOption report(QStringLiteral("report"));
    const QCommandLineOption trueImage(QStringLiteral("true-image"));
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version(QStringList{"v", "version"});
    for (const QCommandLineOption *o : {&out, &format, &scale, &report, &trueImage, &help, &version})
        parser.addOption(*o);

    // The parser skips the first argument, the program's name.
    if (!parser.parse(QStringList{QStringLiteral("nonlinear-transform-render")} + args)) {
        // Qt's sentences end in a full stop; the renderer's messages go on after theirs.
        QString message = parser.errorText();
        if (message.endsWith(u'.'))
            message.chop(1);
        return usageError(message);
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument ") + quoted(parser.positionalArguments().first()));

    ParseResult result;
    if (parser.isSet(help)) {
        result.action = ParseResult::Action::Help;
        return result;
    }
    if (parser.isSet(version)) {
        result.action = ParseResult::Action::Version;
        return result;
    }

    Options &o = result.options;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (parser.isSet(boxes[i]))
            o.texts[i] = parser.value(boxes[i]);
    o.report = parser.isSet(report);
    o.trueImage = parser.isSet(trueImage);

    if (parser.isSet(scale)) {
        const QString text = parser.value(scale);
        bool digits = !text.isEmpty();
        for (QChar c : text)
            digits = digits && c >= u'0' && c <= u'9';
        bool ok = false;
        const int n = digits ? text.toInt(&ok) : 0;
        if (!ok || n < 1 || n > kMaxScale)
            return usageError(QStringLiteral("--scale takes a whole number from 1 to %1, not %2").arg(kMaxScale).arg(quoted(text)));
        o.scale = n;
    }

    const char *named = nullptr;
    if (parser.isSet(format)) {
        named = formatNamed(parser.value(format));
        if (!named)
            return usageError(QStringLiteral("unknown format %1 (png, bmp or ppm)").arg(quoted(parser.value(format))));
    }

    if (!parser.isSet(out))
        return usageError(QStringLiteral("no output file given (-o FILE, or -o - for standard output)"));
    o.out = parser.value(out);
    if (o.out == QLatin1String(kStandardOutput)) {
        if (o.report)
            return usageError(QStringLiteral("--report and the picture cannot both go to standard output"));
        if (named)
            o.format = named;
    } else {
        const char *byName = platform::fileFormatFor(o.out);
        if (!byName)
            return usageError(QStringLiteral("output file %1 must end in .png, .bmp or .ppm").arg(quoted(o.out)));
        if (named && std::strcmp(named, byName) != 0)
            return usageError(QStringLiteral("--format %1 does not match the output file %2").arg(quoted(parser.value(format)), quoted(o.out)));
        o.format = byName;
    }
    result.action = ParseResult::Action::Render;
    return result;
}

QString usageText(const QString &programName)
{
    return QStringLiteral("Usage: ") + programName + QStringLiteral(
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
        "  --report               print the drawing window's fields as one JSON object\n"
        "  -h, --help             print this text and exit\n"
        "  -v, --version          print the name and the version and exit\n"
        "\n"
        "Exit status: 0 when drawn; 1 when the drawing failed (the error box's text on\n"
        "standard error, the partial picture still written); 2 for a usage error or an\n"
        "unwritable FILE (nothing written).\n");
}

} // namespace render
