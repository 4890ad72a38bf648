// SPDX-License-Identifier: MIT
#pragma once

#include "cards/card.h"

#include <QColor>

#include <array>

class QLabel;
class QWidget;

namespace sabilot {

class ProgramContext;
struct GameState;

// What the table says about the deal beside the cards: the seat on turn lit, and who laid the
// cards in the middle and what kind of play they make. Places count from the bottom: local,
// left, top, right.
class TableStory {
public:
    // The fill of a lit name: a plate that shows on the green by its shape and brightness.
    static inline const QColor LitFill{255, 236, 140};

    TableStory(QWidget* surface, const std::array<QLabel*, 4>& nameLabels);

    // Shows the names, the lit seat and the label of the table play as the record stands.
    void follow(const GameState& g, const ProgramContext& module, bool dealt);
    void moveMade(Seat seat, bool isPass);
    void newDeal() { m_tableSeat = 0; }

    // The label that shows a place's name: the game's name label in a network game, the
    // seat's plate in single play, where the name labels stay hidden.
    QLabel* nameShown(int place) const;
    QLabel* plate(int place) const { return m_plates[place]; }
    QLabel* tablePlayLabel() const { return m_tablePlay; }

private:
    static void setLit(QLabel* label, bool lit);

    std::array<QLabel*, 4> m_names;
    std::array<QLabel*, 4> m_plates{};
    QLabel* m_tablePlay = nullptr;
    Seat m_tableSeat = 0;
    bool m_single = true;
};

} // namespace sabilot
