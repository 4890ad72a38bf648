// SPDX-License-Identifier: MIT
#include "table/tablesounds.h"

#include "services/settings.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>

namespace sabilot {

namespace {

// Ties a menu item to a player that exists only while sounds are on. A changed tick, by click or
// by setEnabled, arrives as toggled, which stores the choice and lets apply make or drop the
// player.
const QString SoundsKey = QStringLiteral("sounds");

} // namespace

TableSounds::TableSounds(QMenu* menu, MakePlayer makePlayer, QObject* parent)
    : QObject(parent)
    , m_makePlayer(std::move(makePlayer)) {
    m_action = menu->addAction(QStringLiteral("Sounds"));
    m_action->setObjectName(QStringLiteral("mnuSounds"));
    m_action->setCheckable(true);
    const QString tip = QStringLiteral("Plays a sound for each card laid, each pass, your turn "
                                       "and the end of a deal");
    m_action->setToolTip(tip);
    m_action->setStatusTip(tip);
    connect(m_action, &QAction::toggled, this, [this](bool on) {
        programSettings().setValue(SoundsKey, on);
        apply(on);
    });
    const bool on = programSettings().value(SoundsKey, false).toBool();
    // Without the blocker, restoring a stored tick would write the setting back and run apply
    // twice.
    const QSignalBlocker quiet(m_action);
    m_action->setChecked(on);
    apply(on);
}

TableSounds::~TableSounds() = default;

void TableSounds::setEnabled(bool on) {
    m_action->setChecked(on);
}

void TableSounds::play(Sound sound) {
    if (m_player)
        m_player->play(sound);
}

void TableSounds::apply(bool on) {
    if (!on) {
        m_player.reset();
        return;
    }
    m_player = m_makePlayer();
    // The flag is set only when a listener heard the notice, so a failure during construction,
    // before one can be set, does not use it up.
    if (!m_player && !m_toldNoDevice && m_notice) {
        m_toldNoDevice = true;
        m_notice(QStringLiteral("No sound device: the table stays silent"));
    }
}

} // namespace sabilot
