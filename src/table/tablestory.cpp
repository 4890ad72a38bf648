// SPDX-License-Identifier: MIT
#include "table/tablestory.h"

#include "cards/cardfaces.h"
#include "dialogs/frmscore.h"
#include "rules/gamestate.h"
#include "rules/playkind.h"
#include "services/programcontext.h"
#include "table/spokentable.h"
#include "table/tableplace.h"

#include <QLabel>

namespace sabilot {

// Keeps a plate for each seat and a caption over the played cards in step with the game record.
// moveMade notes who last laid cards, and follow puts that seat in the caption, so moveMade has to
// run before follow for the same move. follow also decides whether this is single play, which
// nameShown then answers from. The plates copy the name labels' geometry, alignment and font once,
// here, and let mouse clicks through to the surface.
TableStory::TableStory(QWidget* surface, const std::array<QLabel*, 4>& nameLabels)
    : m_names(nameLabels) {
    for (int i = 0; i < 4; ++i) {
        QLabel* model = m_names[i];
        auto* plate = new QLabel(surface);
        plate->setObjectName(QStringLiteral("seatPlate%1").arg(i));
        plate->setGeometry(model->geometry());
        plate->setTextFormat(Qt::PlainText);
        plate->setAlignment(model->alignment());
        plate->setFont(model->font());
        plate->setAttribute(Qt::WA_TransparentForMouseEvents);
        plate->hide();
        setLit(plate, false);
        m_plates[i] = plate;
    }
    m_tablePlay = new QLabel(surface);
    m_tablePlay->setObjectName(QStringLiteral("lblTablePlay"));
    m_tablePlay->setTextFormat(Qt::PlainText);
    m_tablePlay->setAlignment(Qt::AlignCenter);
    m_tablePlay->setFont(m_names[0]->font());
    m_tablePlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette pal = m_tablePlay->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_tablePlay->setPalette(pal);
    m_tablePlay->hide();
}

// A pass leaves the cards in the middle as they are, so their owner stays too.
void TableStory::moveMade(Seat seat, bool isPass) {
    if (!isPass)
        m_tableSeat = seat;
}

QLabel* TableStory::nameShown(int place) const {
    return m_single ? m_plates[place] : m_names[place];
}

void TableStory::setLit(QLabel* label, bool lit) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, lit ? QColor(Qt::black) : QColor(Qt::white));
    pal.setColor(QPalette::Window, LitFill);
    label->setPalette(pal);
    label->setAutoFillBackground(lit);
    label->setFrameShape(lit ? QFrame::Box : QFrame::NoFrame);
}

void TableStory::follow(const GameState& g, const ProgramContext& module, bool dealt) {
    m_single = module.seatPlayers[1] == SeatKind::Computer;
    const Seat byPlace[4] = {g.nYou, g.nextSeat, g.acrossSeat, g.prevSeat};
    // Nobody is on turn once the deal has a winner.
    const Seat onTurn = dealt && g.nPlayerWinner == 0 ? g.turnSeat : Seat{0};
    for (int i = 0; i < 4; ++i) {
        const bool seated = dealt && isSeat(byPlace[i]);
        // The text is left alone for an empty place, whose plate is hidden just below.
        if (seated)
            m_plates[i]->setText(frmScore::seatName(module, g, byPlace[i]));
        m_plates[i]->setVisible(seated && m_single);
        // Both sets are lit alike, whichever is on show.
        setLit(m_plates[i], seated && byPlace[i] == onTurn);
        setLit(m_names[i], seated && byPlace[i] == onTurn);
    }

    // The pointer is tested before it is used, and the seat is 0 after newDeal until someone lays
    // cards.
    const bool laid = dealt && g.tablePlay && !g.tablePlay->empty() && isSeat(m_tableSeat);
    if (!laid) {
        m_tablePlay->hide();
        return;
    }
    const QString kind = playKindName(playKind(*g.tablePlay));
    const QString who = frmScore::seatName(module, g, m_tableSeat);
    m_tablePlay->setText(kind.isEmpty() ? who : who + QStringLiteral(": ") + kind);
    // Centred above the cards, clear of the top hand.
    const int n = static_cast<int>(g.tablePlay->size());
    // Taken from the outer card edges, so it follows the shift for five cards: one card starts at
    // 210, while five start at 158 and 318 for first and last.
    const int centre = (tablePlayX(n, 0) + tablePlayX(n, n - 1) + CardPixelWidth) / 2;
    constexpr int Width = 240;
    constexpr int Height = 18;
    // The top is 150 - 18 - 4 = 128, which leaves four classic pixels above the cards.
    m_tablePlay->setGeometry(centre - Width / 2, TablePlayY - Height - 4, Width, Height);
    m_tablePlay->show();
}

} // namespace sabilot
