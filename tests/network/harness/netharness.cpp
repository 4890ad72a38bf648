// SPDX-License-Identifier: MIT
// One table of a network game in a process of its own, its local seat played by the table bot,
// for tests that run several processes over one folder.
//
//   netharness --folder DIR --name NAME [--create] --deals K --out FILE [--seed S]
//   netharness --folder DIR --name NAME --expect-full
//   netharness --folder DIR --name NAME --create --expect-refused
//   netharness --folder DIR --name NAME --take-seat --at EPOCH_MS
//
// --real-boxes MS shows real message boxes and presses Return on each MS ms after it is shown
// (Yes on a question); a box that goes before is logged as closed by itself, and the run fails.
// --log FILE writes what the table went through, one line each with the wall clock in ms:
// every move applied, every status text, lost seat, stall and message box, and the lobby's Folder
// choice each time it changes.
#include "cards/random.h"
#include "network/foldergame.h"
#include "network/frmstartconfig.h"
#include "services/linkopener.h"
#include "services/messageboxes.h"
#include "services/scheduler.h"
#include "support/tablebot.h"
#include "table/form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace sabilot;

namespace {

class NoLinks final : public LinkOpener {
public:
    bool openLink(QWidget*, const QString&, int) override { return true; }
};

QString pointsLine(const GameState& g) {
    QStringList out;
    for (int p = 1; p <= 4; ++p)
        for (int q = 1; q <= 4; ++q)
            out << QString::number(g.scores.aPlayerPoints[p][q]);
    return out.join(QLatin1Char(' '));
}

// Sees every message box come and go, whoever closes it.
class BoxWatch final : public QObject {
public:
    std::function<void(const QString&)> note;
    int pressAfterMs = 0;
    int closedByItself = 0;

    void press() {
        // A click hides its box at once, which changes m_shown: the due ones first.
        QList<QMessageBox*> due;
        for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it) {
            if (it.value().elapsed() >= pressAfterMs && !m_pressed.contains(it.key()))
                due << it.key();
        }
        for (QMessageBox* box : due) {
            m_pressed.insert(box);
            // A question (leaving at the end) is answered Yes; a box is dismissed by its key.
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                QTest::keyClick(box, Qt::Key_Return);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show && !m_shown.contains(box)) {
            m_shown[box].start();
            note(QStringLiteral("box ") + box->text());
        } else if (box && event->type() == QEvent::Hide && m_shown.contains(box)) {
            const qint64 ms = m_shown.take(box).elapsed();
            if (!m_pressed.remove(box)) {
                ++closedByItself;
                note(QStringLiteral("box-closed-by-itself after %1 ms: %2")
                         .arg(ms)
                         .arg(box->text()));
            }
        }
        return false;
    }

private:
    QHash<QMessageBox*, QElapsedTimer> m_shown;
    QSet<QMessageBox*> m_pressed;
};

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A harness table keeps what it remembers (its statistics among them) in a folder of its
    // own, never in the user's settings.
    QTemporaryDir settings;
    if (!settings.isValid())
        return 1;
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    QCommandLineParser p;
    p.addOptions(
        {{QStringLiteral("folder"), QStringLiteral("shared folder"), QStringLiteral("dir")},
         {QStringLiteral("name"), QStringLiteral("player name"), QStringLiteral("name")},
         {QStringLiteral("create"), QStringLiteral("create the game")},
         {QStringLiteral("deals"), QStringLiteral("deals to play"), QStringLiteral("k"),
          QStringLiteral("2")},
         {QStringLiteral("out"), QStringLiteral("result file"), QStringLiteral("file")},
         {QStringLiteral("seed"), QStringLiteral("random seed"), QStringLiteral("s"),
          QStringLiteral("1")},
         {QStringLiteral("expect-full"), QStringLiteral("expect the game to be full")},
         {QStringLiteral("expect-refused"),
          QStringLiteral("expect Create to be refused: a game of that name is played")},
         {QStringLiteral("take-seat"), QStringLiteral("only take a seat")},
         {QStringLiteral("at"), QStringLiteral("wall clock time to take the seat at"),
          QStringLiteral("ms"), QStringLiteral("0")},
         {QStringLiteral("timeout"), QStringLiteral("seconds before giving up"),
          QStringLiteral("s"), QStringLiteral("240")},
         {QStringLiteral("log"), QStringLiteral("what happened, with times"),
          QStringLiteral("file")},
         {QStringLiteral("real-boxes"), QStringLiteral("real boxes, OK pressed after ms"),
          QStringLiteral("ms")}});
    p.process(app);
    const QString folder = p.value(QStringLiteral("folder"));
    const QString name = p.value(QStringLiteral("name"));

    if (p.isSet(QStringLiteral("take-seat"))) {
        // Everyone starts at the same instant, to race for the seats.
        const qint64 at = p.value(QStringLiteral("at")).toLongLong();
        while (QDateTime::currentMSecsSinceEpoch() < at)
            QThread::usleep(200);
        RealFolder fs;
        const GameFileNames files(
            QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("Race"))));
        for (int attempt = 0; attempt < 200; ++attempt) {
            const SeatResult r = takeSeat(fs, files, name);
            if (r.outcome == SeatResult::Outcome::Seated) {
                std::printf("%d\n", r.seat);
                return 0;
            }
            if (r.outcome == SeatResult::Outcome::Full) {
                std::printf("full\n");
                return 0;
            }
            QThread::msleep(20);
        }
        return 3;
    }

    QtScheduler scheduler;
    RecordingMessageBoxes messages(scheduler);
    QtMessageBoxes realBoxes;
    const bool real = p.isSet(QStringLiteral("real-boxes"));
    SeededRandom random(p.value(QStringLiteral("seed")).toULongLong());
    NoLinks links;
    Form1 table(scheduler, real ? static_cast<MessageBoxes&>(realBoxes) : messages, random, links);
    table.show();
    TableBot bot(table);

    table.mnuNewGame_Click();
    // The lobby closes itself when the game starts.
    QPointer<frmStartConfig> lobby = frmStartConfig::of(table);
    if (!lobby)
        return 4;
    lobby->txtName->setText(name);
    lobby->Option2->click();
    lobby->txtSharedPath->setText(folder);
    if (p.isSet(QStringLiteral("create")))
        lobby->cmdPlay->click();

    const int deals = p.value(QStringLiteral("deals")).toInt();
    const bool expectFull = p.isSet(QStringLiteral("expect-full"));
    const bool expectRefused = p.isSet(QStringLiteral("expect-refused"));
    int scored = 0;
    int rc = 2;
    QFile out(p.value(QStringLiteral("out")));
    QStringList decks;
    QObject::connect(&table, &Form1::dealScored, &table, [&](int) {
        QStringList deck;
        for (int i = 0; i < 52; ++i)
            deck << QString::number(table.dealtDeck()[i]);
        decks << deck.join(QLatin1Char(','));
        if (++scored < deals)
            return;
        if (out.open(QIODevice::WriteOnly)) {
            out.write(QStringLiteral("seat %1\n").arg(table.state().nYou).toLatin1());
            out.write(QStringLiteral("points %1\n").arg(pointsLine(table.state())).toLatin1());
            for (const QString& d : decks)
                out.write(QStringLiteral("deck %1\n").arg(d).toLatin1());
            out.close();
        }
        rc = 0;
        app.quit();
    });
    QFile log(p.value(QStringLiteral("log")));
    if (p.isSet(QStringLiteral("log")) && !log.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 5;
    auto note = [&](QString what) {
        // One line each: a box's lines are joined.
        what.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
        what.replace(QLatin1Char('\n'), QStringLiteral(" | "));
        if (log.isOpen())
            log.write(QStringLiteral("%1 %2\n")
                          .arg(QDateTime::currentMSecsSinceEpoch())
                          .arg(what)
                          .toUtf8());
    };
    QObject::connect(
        &table, &Form1::moveMade, &table, [&](int seat, bool isPass, const CardList& cards) {
            QStringList played;
            for (CardIndex c : cards)
                played << QString::number(c);
            note(QStringLiteral("move %1 %2 %3")
                     .arg(table.dealNumber())
                     .arg(seat)
                     .arg(isPass ? QStringLiteral("pass") : played.join(QLatin1Char(','))));
        });
    QObject::connect(&table, &Form1::dealScored, &table,
                     [&](int winner) { note(QStringLiteral("scored %1").arg(winner)); });
    GameLink* heard = nullptr;
    qsizetype boxesLogged = 0;
    QString folderKind;
    auto listen = [&] {
        if (lobby && lobby->cboFolder->currentText() != folderKind) {
            folderKind = lobby->cboFolder->currentText();
            note(QStringLiteral("folder ") + folderKind);
        }
        if (table.gameLink() != heard && (heard = table.gameLink())) {
            note(QStringLiteral("seat %1").arg(table.state().nYou));
            QObject::connect(heard, &GameLink::status, &table,
                             [&](const QString& text) { note(QStringLiteral("status ") + text); });
            QObject::connect(heard, &GameLink::seatLost, &table, [&](int, const QString& text) {
                note(QStringLiteral("lost ") + text);
            });
            QObject::connect(heard, &GameLink::stalled, &table,
                             [&](const QString& text) { note(QStringLiteral("stalled ") + text); });
        }
        for (; boxesLogged < messages.shown.size(); ++boxesLogged)
            note(QStringLiteral("box ") + messages.shown[boxesLogged].text);
    };
    BoxWatch boxWatch;
    boxWatch.note = note;
    boxWatch.pressAfterMs = p.value(QStringLiteral("real-boxes")).toInt();
    if (real)
        app.installEventFilter(&boxWatch);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &table, [&] {
        listen();
        boxWatch.press();
        if (expectFull || expectRefused) {
            for (const auto& shown : messages.shown) {
                if (expectFull && shown.text == QStringLiteral("Sorry only 4 players allowed")) {
                    std::printf("full\n");
                    rc = 0;
                    app.quit();
                }
                if (expectRefused && shown.text.contains(QStringLiteral("is still being played"))) {
                    std::printf("refused\n");
                    rc = 0;
                    app.quit();
                }
            }
            return;
        }
        bot.playIfMyTurn();
    });
    tick.start(20);
    QTimer::singleShot(p.value(QStringLiteral("timeout")).toInt() * 1000, &app, [&] {
        std::fprintf(stderr, "%s: timed out after %d deals\n", qPrintable(name), scored);
        app.quit();
    });
    app.exec();
    return boxWatch.closedByItself > 0 ? 6 : rc;
}
