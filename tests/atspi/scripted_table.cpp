// SPDX-License-Identifier: MIT
// The program's table with a fixed deal: the seed comes from the command line. It writes
// each move as it is made and, once the deal is scored, every text announced in it, so a
// test reading the table over the bus knows what it should have heard and when.
#include "cards/random.h"
#include "services/hyperlinkconnect.h"
#include "services/messageboxes.h"
#include "services/scheduler.h"
#include "table/form1.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SEED OUTPUT\n", argv[0]);
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("Sabilot"));
    sabilot::installFontSubstitutions();
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered))
        return 2;
    QTextStream lines(&out);

    sabilot::QtScheduler scheduler;
    sabilot::QtMessageBoxes messages;
    sabilot::SeededRandom random(std::strtoull(argv[1], nullptr, 10));
    sabilot::HyperlinkConnect links(messages);
    sabilot::Form1 table(scheduler, messages, random, links);
    QObject::connect(&table, &sabilot::Form1::moveMade, &table, [&lines](int seat, bool isPass) {
        lines << "move\t" << QDateTime::currentMSecsSinceEpoch() << '\t' << seat << '\t'
              << (isPass ? "pass" : "play") << Qt::endl;
    });
    // The result is announced right after the deal is scored: the log is read once it is.
    QObject::connect(&table, &sabilot::Form1::dealScored, &table, [&table, &lines] {
        QTimer::singleShot(0, &table, [&table, &lines] {
            for (const QString& said : table.dealLog())
                lines << "said\t" << said << Qt::endl;
            lines << "end" << Qt::endl;
        });
    });
    table.show();
    return app.exec();
}
