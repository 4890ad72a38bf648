// SPDX-License-Identifier: MIT
#include "support/tablebot.h"

#include "rules/computer.h"
#include "table/form1.h"

#include <QPushButton>
#include <QTest>
#include <QtMath>

#include <gtest/gtest.h>

namespace sabilot {

// isSeat() comes first so that two equal values that are no seat do not pass for a turn. The
// visible Drop button and the idle chain matter too: the turn may already be the local seat's
// while the table cannot take a move yet.
bool TableBot::myTurn() const {
    const GameState& g = m_table.state();
    return isSeat(g.nYou) && g.turnSeat == g.nYou && g.nPlayerWinner == 0 &&
           !m_table.cmdHit->isHidden() && !m_table.chainBusy();
}

QPoint TableBot::cardPoint(const Form1& table, int slot) {
    const GameState& g = table.state();
    // Two pixels inside the left edge: left of it is the neighbour's zone, and the zone test is
    // strict.
    return QPoint(110 + slot * g.shown.handSpacing + 2, 400);
}

void TableBot::clickAt(QPoint at) {
    QWidget* surface = m_table.surface();
    // The first surface pixel inside the classic one, at whatever size the window has.
    const QPointF mapped = m_table.tableScale().toSurface(QPointF(at));
    // Rounded up, since rounding down could fall left of the point and into the neighbour's zone:
    // 168.3 becomes 169.
    const QPoint on(qCeil(mapped.x()), qCeil(mapped.y()));
    EXPECT_TRUE(surface->rect().contains(on)) << on.x() << "," << on.y();
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, on);
}

void TableBot::clickSlot(int slot) {
    const QPoint at = cardPoint(m_table, slot);
    // Checked before the click, so a point in the wrong zone fails here and not as a wrongly
    // marked card.
    EXPECT_EQ(m_table.slotAt(at.x(), at.y()), slot);
    clickAt(at);
}

void TableBot::pressDrop() {
    EXPECT_FALSE(m_table.cmdHit->isHidden());
    QTest::mouseClick(m_table.cmdHit, Qt::LeftButton);
}

void TableBot::pressPass() {
    EXPECT_FALSE(m_table.cmdPass->isHidden());
    QTest::mouseClick(m_table.cmdPass, Qt::LeftButton);
}

bool TableBot::playIfMyTurn() {
    if (!myTurn())
        return false;
    const GameState& g = m_table.state();
    const Seat you = g.nYou;
    // The choice lists slots of the hand, not cards, so its entries can go straight to
    // clickSlot().
    const std::optional<CardList> choice =
        chooseComputerSlots(g.deal.hand(you), g.deal.held(you), g.deal.tablePlay());

    // Marks left from clicks made while waiting go first.
    for (int guard = 0; guard < HandSlots; ++guard) {
        // Each click should clear one mark, and the search then starts over. The guard ends the
        // loop after HandSlots rounds even if a click clears nothing.
        const auto& marks = g.choice.selected;
        const auto it = std::find(marks.begin(), marks.end(), true);
        if (it == marks.end())
            break;
        clickSlot(static_cast<int>(it - marks.begin()));
    }
    const int movesBefore = m_moves;
    if (choice && !choice->empty()) {
        for (CardIndex slot : *choice)
            clickSlot(slot);
        for (CardIndex slot : *choice)
            EXPECT_TRUE(g.choice.selected[slot]) << "slot " << int(slot);
        // Read after the clicks and before Drop: only a turn that was open then and is still open
        // afterwards counts as a refusal.
        const bool wasTurn = g.turnSeat == you && !m_table.cmdHit->isHidden();
        pressDrop();
        // A refused move is counted too, so the caller gets true for it.
        ++m_moves;
        if (wasTurn && !m_table.cmdHit->isHidden() && g.turnSeat == you) {
            ++m_refusals;
            ADD_FAILURE() << "the table refused the bot's move";
        }
    } else if (!m_table.cmdPass->isHidden()) {
        pressPass();
        ++m_moves;
    }
    // False also when there is no choice and Pass is hidden; a caller that loops then knows to let
    // time pass.
    return m_moves != movesBefore;
}

} // namespace sabilot
