// SPDX-License-Identifier: MIT
// Writes every card face, highlighted face and back into one PNG, for looking the faces over.
#include "cards/cardfaces.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Turns a command line into one PNG contact sheet. main has parse fill an Options, leaves early on
// a bad argument or a help request, and then draws with makeSheet between cdtInit and cdtTerm
// before saving. The exit status is 2 for a bad command line, 1 when the faces cannot be prepared
// or the file cannot be written, and 0 otherwise.
constexpr const char* Usage =
    "Usage: sabilot-cardsheet OUT.png [--scale 1|1.5|2]\n"
    "Writes a contact sheet of the card faces: the 52 faces in library order (a column per\n"
    "rank, clubs, diamonds, hearts, spades downwards), the 52 highlighted faces, then the ten\n"
    "backs, drawn at the given device pixel ratio (default 1; any value from 1 to 4).\n";

struct Options {
    QString output;
    qreal scale = 1.0;
};

// strtod stops at the first character it cannot use, so the end pointer must reach the end of the
// text: "1.5x" is refused. The range test is written as a negation so that "nan", which fails
// every comparison, is refused too.
std::optional<qreal> parseScale(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !(v >= 1.0 && v <= 4.0))
        return std::nullopt;
    return v;
}

// Returns an error message, or nothing when the options are good.
std::optional<std::string> parse(int argc, char** argv, Options& options, bool& help) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            // Help ends the parsing at once, so later arguments go unchecked and the output name
            // may still be empty. The caller has to test help before it uses the options.
            help = true;
            return std::nullopt;
        }
        if (arg == "--scale" || arg.rfind("--scale=", 0) == 0) {
            std::string value;
            if (arg == "--scale") {
                if (i + 1 >= argc)
                    return "--scale needs a value (1, 1.5 or 2)";
                value = argv[++i];
            } else {
                // "--scale=" is 8 characters long, so "--scale=1.5" leaves "1.5".
                value = arg.substr(8);
            }
            const auto scale = parseScale(value);
            if (!scale)
                return "bad scale '" + value + "' (use a number from 1 to 4, e.g. 1.5)";
            options.scale = *scale;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option '" + arg + "' (try --help)";
        } else if (options.output.isEmpty()) {
            options.output = QString::fromLocal8Bit(arg.c_str());
        } else {
            return "more than one output file given";
        }
    }
    if (options.output.isEmpty())
        return "no output file given (try --help)";
    return std::nullopt;
}

QImage makeSheet(qreal scale) {
    using namespace sabilot;
    constexpr int margin = 12;
    constexpr int gap = 8;
    constexpr int columns = 13;
    constexpr int stepX = CardPixelWidth + gap;
    constexpr int stepY = CardPixelHeight + gap;
    constexpr int blockGap = 16;
    constexpr int width = 2 * margin + columns * stepX - gap;
    // Nine rows: four of plain faces, four of highlighted ones and one of backs, with a block gap
    // after each group of four. The last row needs no gap below it, hence the subtraction.
    constexpr int height = 2 * margin + 9 * stepY - gap + 2 * blockGap;

    QImage sheet(qRound(width * scale), qRound(height * scale), QImage::Format_RGB32);
    // With the ratio set before the painter opens, all drawing below stays in unscaled coordinates
    // while the image holds the scaled pixels.
    sheet.setDevicePixelRatio(scale);
    sheet.fill(QColor(0, 128, 0));
    QPainter p(&sheet);
    const QRgb white = 0xFFFFFF;
    for (int mode : {ModeFace, ModeHighlight}) {
        const int top = margin + (mode == ModeFace ? 0 : 4 * stepY + blockGap);
        // Four cards share a rank, so card 17 goes to column 17 / 4 = 4 and row 17 % 4 = 1.
        for (int card = 0; card < 52; ++card)
            cdtDraw(&p, margin + card / 4 * stepX, top + card % 4 * stepY, card, mode, white);
    }
    const int backTop = margin + 8 * stepY + 2 * blockGap;
    for (int design = FirstBackDesign; design <= LastBackDesign; ++design)
        cdtDraw(&p, margin + (design - FirstBackDesign) * stepX, backTop, design, ModeBack, white);
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    bool help = false;
    if (const auto error = parse(argc, argv, options, help)) {
        std::fprintf(stderr, "sabilot-cardsheet: %s\n", error->c_str());
        return 2;
    }
    if (help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    // A sheet needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The constructor reads QT_QPA_PLATFORM, so the variable must be set before this line; a value
    // the user has set is kept.
    QGuiApplication app(argc, argv);

    int w = 0;
    int h = 0;
    if (!sabilot::cdtInit(w, h)) {
        std::fputs("sabilot-cardsheet: the card faces could not be prepared\n", stderr);
        return 1;
    }
    const QImage sheet = makeSheet(options.scale);
    sabilot::cdtTerm();
    if (!sheet.save(options.output, "PNG")) {
        std::fprintf(stderr, "sabilot-cardsheet: cannot write %s\n",
                     options.output.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
