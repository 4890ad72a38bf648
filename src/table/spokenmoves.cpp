// SPDX-License-Identifier: MIT
#include "table/spokenmoves.h"

#include "services/settings.h"

#include <QAction>
#include <QMenu>

namespace sabilot {

namespace {

// Adds a checkable menu item that decides whether announced texts are spoken, and remembers the
// choice. The tick is looked at on each announcement, so unticking silences later texts at once.
const QString SpeakKey = QStringLiteral("speakMoves");

} // namespace

SpokenMoves::SpokenMoves(QMenu* menu, MakeSpeaker makeSpeaker, QObject* parent)
    : QObject(parent)
    , m_makeSpeaker(std::move(makeSpeaker)) {
    m_action = menu->addAction(QStringLiteral("Spea&k Moves"));
    m_action->setObjectName(QStringLiteral("mnuSpeak"));
    m_action->setCheckable(true);
    // Set before toggled is connected, so restoring the tick does not write it back.
    m_action->setChecked(programSettings().value(SpeakKey, false).toBool());
    const QString tip = QStringLiteral("Says every move and your turn aloud");
    m_action->setToolTip(tip);
    m_action->setStatusTip(tip);
    connect(m_action, &QAction::toggled, this,
            [](bool on) { programSettings().setValue(SpeakKey, on); });
}

SpokenMoves::~SpokenMoves() = default;

void SpokenMoves::announced(const QString& text) {
    if (!m_action->isChecked())
        return;
    // If no speaker can be made the text is dropped, and the next announcement tries again.
    if (!m_speaker)
        m_speaker = m_makeSpeaker();
    if (m_speaker)
        m_speaker->say(text);
}

} // namespace sabilot
