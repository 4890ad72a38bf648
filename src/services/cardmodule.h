// SPDX-License-Identifier: MIT
#pragma once

#include "services/windowpause.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>

namespace sabilot {

class Scheduler;
class MessageBoxes;
class RandomSource;
class LinkOpener;

// The program's title in message boxes and link failures.
inline const QString AppTitle = QStringLiteral("Sabilot");

// A number joined into a text: " 15", "-3".
QString signedText(int n);

// The values the windows of one running program share, and the services they use. Owned by
// the table window and handed to every dialog, so one process can run several tables.
class CardModule {
public:
    CardModule(Scheduler& scheduler, MessageBoxes& messages, RandomSource& random,
               LinkOpener& links)
        : scheduler(scheduler)
        , messages(messages)
        , random(random)
        , links(links) {}

    // The windows and boxes open over the table.
    WindowPauses windows;
    QString playerName;
    // What the lobby last held, shown again when it opens.
    QString lobbyName;
    QString lobbyPath;
    // "C" = this instance's computer, "P" = a person. Index 0 unused.
    std::array<QString, 5> seatPlayers = {QString(), QStringLiteral("C"), QStringLiteral("C"),
                                          QStringLiteral("C"), QStringLiteral("C")};
    QDate startDate;

    Scheduler& scheduler;
    MessageBoxes& messages;
    RandomSource& random;
    LinkOpener& links;

    // The half-second beat of the game: then runs 500 ms later, events handled meanwhile.
    // The id lets a window that goes away first cancel it.
    quint64 pause(std::function<void()> then);
};

} // namespace sabilot
