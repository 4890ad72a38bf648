// SPDX-License-Identifier: MIT
#include "cards/random.h"
#include "dialogs/accessibility.h"
#include "services/hyperlinkconnect.h"
#include "services/messageboxes.h"
#include "services/scheduler.h"
#include "table/form1.h"

#include <QApplication>
#include <QDateTime>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sabilot"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    // Ties the windows to the installed desktop entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("io.github.sabilot.Sabilot"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/sabilot-64.png"));
    icon.addFile(QStringLiteral(":/icons/sabilot-256.png"));
    QApplication::setWindowIcon(icon);
    sabilot::installFontSubstitutions();
    // Every text box, the lobby's too, is read whole by a screen reader from the start.
    sabilot::installDialogAccessibility();

    sabilot::QtScheduler scheduler;
    sabilot::QtMessageBoxes messages;
    sabilot::SeededRandom random(static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()));
    sabilot::HyperlinkConnect links(messages);
    sabilot::Form1 table(scheduler, messages, random, links);
    table.show();
    table.resumeSavedGame();
    return app.exec();
}
