// SPDX-License-Identifier: MIT
// The flite engine loads and says two texts of the table, one after the other, without error.
// Exits 77 where flite is not installed.
#include "table/ttsspeaker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextToSpeech>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList engines = QTextToSpeech::availableEngines();
    if (!engines.contains(QStringLiteral("flite"))) {
        std::printf("SKIP: no flite engine (engines: %s)\n",
                    engines.join(QStringLiteral(", ")).toLocal8Bit().constData());
        return 77;
    }
    sabilot::TtsSpeaker speaker(QStringLiteral("flite"));
    QElapsedTimer clock;
    clock.start();
    speaker.say(QStringLiteral("Player 2 played a pair of nines"));
    speaker.say(QStringLiteral("Your turn: beat a pair of nines; 20 seconds"));
    while (speaker.finished() < 2 && speaker.error().isEmpty() && clock.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    std::printf("flite said %d of 2 texts in %lld ms%s%s\n", speaker.finished(),
                static_cast<long long>(clock.elapsed()), speaker.error().isEmpty() ? "" : ": ",
                speaker.error().toLocal8Bit().constData());
    return speaker.finished() == 2 && speaker.error().isEmpty() ? 0 : 1;
}
