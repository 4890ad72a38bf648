// SPDX-License-Identifier: MIT
#pragma once

#include "cards/card.h"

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

// Who plays a seat: the computer player of this instance, or a person (at another instance,
// or the local person).
enum class SeatKind { Computer, Person };

// The values the windows of one running program share, and the services they use. Owned by
// the table window and handed to every dialog, so one process can run several tables.
class ProgramContext {
public:
    ProgramContext(Scheduler& scheduler, MessageBoxes& messages, RandomSource& random,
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
    // Who plays each seat. Index 0 unused.
    SeatArray<SeatKind> seatPlayers = {SeatKind::Computer, SeatKind::Computer, SeatKind::Computer,
                                       SeatKind::Computer, SeatKind::Computer};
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
