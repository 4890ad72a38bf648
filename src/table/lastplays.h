// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"

#include <QDockWidget>
#include <QString>

class QAction;
class QListWidget;

namespace sabilot {

// Every move of the deal in order, beside the table: who, and what they laid or that they
// passed. A list, so the keyboard and a screen reader go through it row by row.
class LastPlays final : public QDockWidget {
    Q_OBJECT
public:
    explicit LastPlays(QWidget* parent);

    // The View menu's switch; the choice is kept between runs.
    QAction* shownAction() const { return m_shown; }
    QListWidget* list() const { return m_list; }

    void clear();
    void addMove(const QString& who, bool isPass, const CardList& cards);
    // Three passes cleared the table and leader leads anew: a row of its own, so the list
    // shows where each round begins.
    void addClear(const QString& leader, bool local);

    // "9♣", "10♥": a card as the list shows it.
    static QString shortName(CardIndex c);

signals:
    // The panel is about to open or close: the window's layout still has it as it was.
    void switching(bool on);

private:
    QListWidget* m_list = nullptr;
    QAction* m_shown = nullptr;
};

} // namespace sabilot
