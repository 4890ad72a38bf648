// SPDX-License-Identifier: MIT
#pragma once

#include "lobbyfixture.h"
#include "support/tablebot.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <string>

namespace sabilot::test {

struct MoveSeen {
    int seat;
    bool pass;
    CardList cards;
    friend bool operator==(const MoveSeen&, const MoveSeen&) = default;
};

// What one table went through: per deal the deck, the moves and the scores after it.
struct History {
    std::vector<Deck> decks;
    std::vector<std::vector<MoveSeen>> moves{1};
    std::vector<std::array<std::array<int, 5>, 5>> points;
    std::vector<QString> status;
    std::vector<int> lost;
};

// Four programs in one process over one folder on one virtual clock, a bot at every table.
class FourTables {
public:
    static constexpr const char* Names[4] = {"Ann", "Bob", "Cat", "Dan"};

    FourTables(ManualScheduler& scheduler, const QString& folder)
        : m_scheduler(scheduler)
        , m_folder(folder) {
        for (int i = 0; i < 4; ++i) {
            instances[i] = std::make_unique<Instance>(scheduler, 100 + i);
            bots[i] = std::make_unique<TableBot>(*instances[i]->table);
            Form1* t = instances[i]->table.get();
            t->show();
            History* h = &history[i];
            QObject::connect(t, &Form1::moveMade, t,
                             [h](int seat, bool pass, const CardList& cards) {
                                 h->moves.back().push_back({seat, pass, cards});
                             });
            QObject::connect(t, &Form1::dealScored, t, [h, t](int) {
                h->decks.push_back(t->dealtDeck());
                h->points.push_back(t->state().scores.aPlayerPoints);
                h->moves.emplace_back();
            });
        }
    }

    Form1& table(int i) { return *instances[i]->table; }

    // Opens lobby i in the network layout with its player's name and the folder.
    frmStartConfig* openLobby(int i, FolderFs* fs, const QString& name = {}) {
        frmStartConfig* l = instances[i]->openLobby(fs);
        l->txtName->setText(name.isEmpty() ? QString::fromLatin1(Names[i]) : name);
        l->Option2->click();
        l->txtSharedPath->setText(m_folder);
        return l;
    }
    // The host creates, the others join in order, one look apart.
    void seatAll(FolderFs* fs) {
        openLobby(0, fs)->cmdPlay->click();
        for (int i = 1; i < 4; ++i) {
            openLobby(i, fs);
            m_scheduler.advance(1000);
        }
        m_scheduler.runUntil([&] { return allStarted(); }, 5000);
    }
    void connectStatus() {
        for (int i = 0; i < 4; ++i) {
            History* h = &history[i];
            if (GameLink* link = table(i).gameLink()) {
                QObject::connect(link, &GameLink::status, link,
                                 [h](const QString& s) { h->status.push_back(s); });
                QObject::connect(link, &GameLink::seatLost, link,
                                 [h](int seat, const QString&) { h->lost.push_back(seat); });
            }
        }
    }
    bool allStarted() {
        for (int i = 0; i < 4; ++i) {
            if (table(i).dealNumber() < 1)
                return false;
        }
        return true;
    }
    // Every table plays until the host's table has seen moves moves of the deal under way;
    // true when it did.
    bool playUntilHostSaw(std::size_t moves, qint64 limitMs = 120000) {
        return m_scheduler.runUntil(
            [&] {
                for (auto& bot : bots)
                    bot->playIfMyTurn();
                return history[0].moves.back().size() >= moves;
            },
            limitMs);
    }
    // Plays until every table has scored deals deals; true when they did.
    bool play(int deals, qint64 limitMs,
              const std::array<bool, 4>& playing = {true, true, true, true}) {
        auto done = [&] {
            for (int i = 0; i < 4; ++i) {
                if (playing[i] && static_cast<int>(history[i].points.size()) < deals)
                    return false;
            }
            return true;
        };
        return m_scheduler.runUntil(
            [&] {
                for (int i = 0; i < 4; ++i) {
                    if (playing[i])
                        bots[i]->playIfMyTurn();
                }
                return done();
            },
            limitMs);
    }

    std::array<std::unique_ptr<Instance>, 4> instances;
    std::array<std::unique_ptr<TableBot>, 4> bots;
    std::array<History, 4> history;

private:
    ManualScheduler& m_scheduler;
    QString m_folder;
};

} // namespace sabilot::test
