// SPDX-License-Identifier: MIT
#pragma once

#include "cards/deck.h"
#include "cards/random.h"
#include "rules/playdeal.h"
#include "services/linkopener.h"
#include "services/messageboxes.h"
#include "services/scheduler.h"
#include "services/settings.h"
#include "support/cardnames.h"
#include "support/tablebot.h"
#include "table/form1.h"
#include "table/speechbox.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace sabilot::test {

// Hands out the numbers of a script first, then a fixed value.
class ScriptedRandom final : public RandomSource {
public:
    double uniform() override {
        if (script.empty())
            return rest.uniform();
        const double v = script.front();
        script.pop_front();
        return v;
    }
    // The draws that make the next deal use this back design and deal this deck.
    void scriptDeal(const Deck& deck, int backDesign = 53) {
        script.push_back((backDesign - 53 + 0.5) / 10.0);
        for (int card = 0; card < CardCount; ++card) {
            for (int p = 0; p < CardCount; ++p) {
                if (deck[p] == card)
                    script.push_back((p + 0.5) / CardCount);
            }
        }
    }
    std::deque<double> script;
    SeededRandom rest{7};
};

class RecordingLinks final : public LinkOpener {
public:
    bool openLink(QWidget*, const QString& address, int) override {
        opened.append(address);
        return true;
    }
    QStringList opened;
};

// "3C", "TD", "AS", "2H": rank then suit.
// The lobby window when it is open.
inline QWidget* openLobby() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("frmStartConfig") && !w->isHidden())
            return w;
    return nullptr;
}

inline CardIndex card(const char* name) {
    return cardnames::card(name);
}

// A deck from the four hands in dealing order, seat 1 first.
inline Deck deckOf(const std::vector<std::vector<const char*>>& hands) {
    Deck d = emptyDeck();
    int p = 0;
    for (const auto& hand : hands)
        for (const char* c : hand)
            d[p++] = card(c);
    return d;
}

// A seeded deck turned so that seat holds the 3 of clubs.
inline Deck deckWithOpener(std::uint64_t seed, Seat seat) {
    SeededRandom r(seed);
    Deck d = shuffleDeck(r);
    const int at = static_cast<int>(std::find(d.begin(), d.end(), card("3C")) - d.begin());
    std::swap(d[at], d[13 * (seat - 1)]);
    return d;
}

// A move as the table reports it, and when.
struct ReportedMove {
    int seat;
    bool pass;
    CardList cards;
    qint64 at;
};

// The moves of a deal the engine plays, as the table reports its own.
class EngineMoves final : public DealObserver {
public:
    void onEvent(const DealEvent& e) override {
        if (e.kind != DealEvent::Kind::Clear)
            moves.push_back({e.seat, e.kind == DealEvent::Kind::Pass, e.cards, 0});
    }
    std::vector<ReportedMove> moves;
};

// "2:14,27, 3P ..." for a failure message.
inline std::string describe(const std::vector<ReportedMove>& ms) {
    std::string out;
    for (const ReportedMove& m : ms) {
        out += std::to_string(m.seat) + (m.pass ? "P" : ":");
        for (CardIndex c : m.cards)
            out += std::to_string(c) + ",";
        out += " ";
    }
    return out;
}

class TableTest : public testing::Test {
protected:
    void SetUp() override {
        // Every table starts from the defaults, whatever an earlier test chose in the menus.
        programSettings().clear();
        table = std::make_unique<Form1>(scheduler, messages, random, links);
        QObject::connect(table.get(), &Form1::moveMade, table.get(),
                         [this](int seat, bool pass, const CardList& cards) {
                             moves.push_back({seat, pass, cards, scheduler.now()});
                         });
        table->show();
        bot = std::make_unique<TableBot>(*table);
    }
    void TearDown() override {
        bot.reset();
        table.reset();
    }

    GameState& g() { return table->state(); }

    // What the lobby's Play Now does for a single-player game.
    void startSingle(const Deck& deck, const QString& name = QStringLiteral("Ann")) {
        random.scriptDeal(deck);
        auto& m = table->module();
        for (int s = 1; s <= 4; ++s)
            m.seatPlayers[s] = SeatKind::Computer;
        m.playerName = name;
        g().nYou = 1;
        table->StartPlaying();
    }
    // Runs virtual time until the local seat is to move (or limitMs passes).
    bool runToMyTurn(qint64 limitMs = 60000) {
        return scheduler.runUntil([this] { return bot->myTurn(); }, limitMs);
    }
    // The slot of the local hand holding c.
    int slotOf(const char* c) {
        const Hand& h = g().deal.hand(g().nYou);
        return static_cast<int>(std::find(h.begin(), h.end(), card(c)) - h.begin());
    }
    bool shown(QWidget* w) const { return !w->isHidden(); }

    ManualScheduler scheduler;
    RecordingMessageBoxes messages{scheduler};
    ScriptedRandom random;
    RecordingLinks links;
    std::unique_ptr<Form1> table;
    std::vector<ReportedMove> moves;
    std::unique_ptr<TableBot> bot;
};

} // namespace sabilot::test
