// SPDX-License-Identifier: MIT
// Shows one dialog on the real platform until it closes, for reading it over the accessibility
// bus or with a screen reader: dialogs_show score|about|help|statistics
#include "dialogs/frmabout.h"
#include "dialogs/frmhelp.h"
#include "dialogs/frmscore.h"
#include "dialogs/frmstatistics.h"

#include "cards/random.h"
#include "rules/gamestate.h"
#include "services/linkopener.h"
#include "services/messageboxes.h"
#include "services/programcontext.h"
#include "services/scheduler.h"
#include "table/form1.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

// Prints each address instead of starting a browser, so a check can see the link was followed.
class PrintedLinks final : public sabilot::LinkOpener {
public:
    bool openLink(QWidget*, const QString& address, int) override {
        std::printf("open %s\n", qPrintable(address));
        std::fflush(stdout);
        return true;
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* which = argc > 1 ? argv[1] : "";
    sabilot::installFontSubstitutions();

    sabilot::QtScheduler scheduler;
    sabilot::QtMessageBoxes messages;
    sabilot::SeededRandom random(1);
    PrintedLinks links;
    sabilot::ProgramContext module(scheduler, messages, random, links);
    module.playerName = QStringLiteral("Bea");
    module.startDate = QDate::currentDate();
    sabilot::GameState g;
    g.scores.aPlayerPoints[1] = {0, 0, 5, 3, 1};
    g.scores.aPlayerPoints[2][1] = -5;
    g.scores.aPlayerPoints[3][1] = -3;
    g.scores.aPlayerPoints[4][1] = -1;
    QWidget table;
    table.setWindowTitle(QStringLiteral("Card table"));
    table.resize(640, 480);
    table.show();

    sabilot::DialogWindow* dialog = nullptr;
    if (!std::strcmp(which, "score"))
        dialog = new sabilot::frmScore(g, module, &table);
    else if (!std::strcmp(which, "about"))
        dialog = new sabilot::frmAbout(module, &table);
    else if (!std::strcmp(which, "help"))
        dialog = new sabilot::frmHelp(module, &table);
    else if (!std::strcmp(which, "statistics"))
        dialog = new sabilot::frmStatistics(module, &table);
    if (!dialog) {
        std::fprintf(stderr, "usage: %s score|about|help|statistics\n", argv[0]);
        return 2;
    }
    QObject::connect(dialog, &QObject::destroyed, &app, &QApplication::quit);
    dialog->show();
    dialog->activateWindow();
    return app.exec();
}
