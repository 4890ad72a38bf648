// SPDX-License-Identifier: MIT
// Renders each dialog to a PNG for a look by eye: dialogs_screenshots OUTPUT_FOLDER
#include "dialogs/clicklabel.h"
#include "dialogs/frmabout.h"
#include "dialogs/frmhelp.h"
#include "dialogs/frmscore.h"

#include "cards/random.h"
#include "rules/gamestate.h"
#include "services/linkopener.h"
#include "services/messageboxes.h"
#include "services/programcontext.h"
#include "services/scheduler.h"
#include "table/form1.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>

#include <cstdio>
#include <cstdlib>

namespace {

// Builds one fixed game, then opens the score board, help and about in turn, grabs each widget
// into a file and prints the file's path. There is no event loop: show, grab and close follow one
// another in main. The score board is taken twice, since a game between persons has a shorter
// layout. NoLinks reports success without starting anything.
class NoLinks final : public sabilot::LinkOpener {
public:
    bool openLink(QWidget*, const QString&, int) override { return true; }
};

void save(QWidget* w, const QString& file) {
    w->grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

} // namespace

int main(int argc, char** argv) {
    // The platform is chosen while QApplication is built, so the variable has to be set before
    // that. A value already in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" SABILOT_TEST_SCREEN, 1);
    QApplication app(argc, argv);
    // Counted after QApplication has taken its own options out of argc and argv, so that what is
    // left is the folder.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    sabilot::installFontSubstitutions();
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());

    sabilot::ManualScheduler scheduler;
    sabilot::RecordingMessageBoxes messages(scheduler);
    sabilot::SeededRandom random(1);
    NoLinks links;
    sabilot::ProgramContext module(scheduler, messages, random, links);
    module.playerName = QStringLiteral("Zo\u00eb");
    sabilot::GameState g;
    // Seat 1 against seats 2, 3 and 4; the three lines below hold the same points with the sign
    // turned.
    g.scores.aPlayerPoints[1] = {0, 0, 5, 3, 1};
    g.scores.aPlayerPoints[2][1] = -5;
    g.scores.aPlayerPoints[3][1] = -3;
    g.scores.aPlayerPoints[4][1] = -1;
    QWidget table;

    auto* score = new sabilot::frmScore(g, module, &table);
    score->show();
    save(score, out.filePath(QStringLiteral("score.png")));
    score->close();
    // The players and the seat are changed before the second board is built, because a board shows
    // the state it was opened with.
    module.seatPlayers = {sabilot::SeatKind::Computer, sabilot::SeatKind::Person,
                          sabilot::SeatKind::Person, sabilot::SeatKind::Person,
                          sabilot::SeatKind::Person};
    g.nYou = 3;
    score = new sabilot::frmScore(g, module, &table);
    score->show();
    save(score, out.filePath(QStringLiteral("score-network.png")));
    score->close();

    auto* help = new sabilot::frmHelp(module, &table);
    help->show();
    for (int topic : {0, 1, 2, 3}) {
        help->lstContents->setCurrentRow(topic);
        save(help, out.filePath(QStringLiteral("help-%1.png").arg(topic)));
    }
    help->close();

    auto* about = new sabilot::frmAbout(module, &table);
    about->show();
    save(about, out.filePath(QStringLiteral("about.png")));
    // Raises the picture's signal directly, without a mouse event, so that the next grab shows the
    // window as it is after a click.
    emit about->Image2->clicked();
    save(about, out.filePath(QStringLiteral("about-shy.png")));
    about->close();
    return 0;
}
