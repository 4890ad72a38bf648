// SPDX-License-Identifier: MIT
#include "table/lastplays.h"

#include "rules/playkind.h"
#include "services/settings.h"
#include "table/spokentable.h"

#include <QAction>
#include <QFont>
#include <QGuiApplication>
#include <QListWidget>
#include <QStringList>

#include <array>

namespace sabilot {

namespace {

// Keeps a running list of a deal's moves in a docked panel, with a checkable action that shows or
// hides it. The constructor builds the list, gives the panel the system's colours and restores the
// stored visibility. From then on each toggle of the action announces the change, applies it and
// stores it. Moves and new rounds are appended as rows and scrolled into view; a move's row
// carries one text for the eye and another for the screen reader.
const QString ShownKey = QStringLiteral("lastPlaysShown");

} // namespace

LastPlays::LastPlays(QWidget* parent)
    : QDockWidget(QStringLiteral("Last Plays"), parent) {
    setObjectName(QStringLiteral("lastPlays"));
    // The menu is its one switch: a dock that floats or closes itself would leave it wrong.
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    setAllowedAreas(Qt::RightDockWidgetArea);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstLastPlays"));
    m_list->setAccessibleName(QStringLiteral("Last Plays"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumWidth(190);
    // A five-card row is wider than the panel: it wraps rather than hide behind a scroll bar.
    m_list->setWordWrap(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    // The window's palette is the table's green; the panel keeps the system's colours.
    QPalette pal = palette();
    // Roles set explicitly are no longer inherited from the parent. They are copied once, at
    // construction.
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base,
                                           QPalette::Text, QPalette::Button, QPalette::ButtonText})
        pal.setColor(role, QGuiApplication::palette().color(role));
    setPalette(pal);
    // A child widget does not fill its own background by default, so the Window colour set above
    // needs this to show.
    setAutoFillBackground(true);
    setWidget(m_list);

    m_shown = new QAction(QStringLiteral("&Last Plays"), this);
    m_shown->setObjectName(QStringLiteral("mnuLastPlays"));
    m_shown->setCheckable(true);
    // Restored before toggled is connected, so starting up neither emits switching nor writes the
    // setting back. The visibility must therefore be set by hand on the next line.
    m_shown->setChecked(programSettings().value(ShownKey, false).toBool());
    setVisible(m_shown->isChecked());
    connect(m_shown, &QAction::toggled, this, [this](bool on) {
        // Must stay ahead of setVisible: a directly connected slot then runs to its end while the
        // old layout still stands.
        emit switching(on);
        setVisible(on);
        programSettings().setValue(ShownKey, on);
    });
}

void LastPlays::clear() {
    m_list->clear();
}

// The index counts suits in blocks of 13: for 34, 34 % 13 = 8 gives "9" and 34 / 13 = 2 gives the
// heart. Anything that is not a card gives an empty string, before either array is read.
QString LastPlays::shortName(CardIndex c) {
    static const std::array<const char*, 13> Faces = {"A", "2", "3",  "4", "5", "6", "7",
                                                      "8", "9", "10", "J", "Q", "K"};
    static const std::array<char16_t, 4> Suits = {u'\u2663', u'\u2660', u'\u2665', u'\u2666'};
    if (!isCard(c))
        return QString();
    return QLatin1String(Faces[c % 13]) + QChar(Suits[c / 13]);
}

// Builds two texts for one row: card index 2 is listed as "3♣" but spoken as "the 3 of clubs". For
// a pass, cards is not looked at.
void LastPlays::addMove(const QString& who, bool isPass, const CardList& cards) {
    QString shown;
    QString spoken;
    if (isPass) {
        shown = who + QStringLiteral(": pass");
        spoken = who + QStringLiteral(" passed");
    } else {
        QStringList names;
        for (CardIndex c : cards)
            names.append(shortName(c));
        shown = who + QStringLiteral(": ") + playKindName(playKind(cards)) + QLatin1Char(' ') +
                names.join(QLatin1Char(' '));
        spoken = who + QStringLiteral(" played ") + playPhrase(cards);
    }
    // Constructing the item with the list as its parent appends it and hands over ownership, so no
    // addItem follows.
    auto* row = new QListWidgetItem(shown, m_list);
    // The suit signs read badly aloud: the screen reader gets the words.
    row->setData(Qt::AccessibleTextRole, spoken);
    m_list->scrollToItem(row);
}

// local only picks the verb, "lead" instead of "leads"; the caller supplies a leader text that
// fits it.
void LastPlays::addClear(const QString& leader, bool local) {
    auto* row =
        new QListWidgetItem(QStringLiteral("Buena Mano: ") + leader +
                                (local ? QStringLiteral(" lead") : QStringLiteral(" leads")),
                            m_list);
    QFont f = row->font();
    f.setItalic(true);
    row->setFont(f);
    m_list->scrollToItem(row);
}

} // namespace sabilot
