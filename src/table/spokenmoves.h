// SPDX-License-Identifier: MIT
#pragma once

#include "table/speaker.h"

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace sabilot {

// Game, Speak Moves: says aloud what the table announces, while the item is ticked. Off by
// default and remembered. The speaker is made when first needed, so a player who never ticks
// the item never loads a speech engine.
class SpokenMoves final : public QObject {
public:
    using MakeSpeaker = std::function<std::unique_ptr<Speaker>()>;

    SpokenMoves(QMenu* menu, MakeSpeaker makeSpeaker, QObject* parent);
    ~SpokenMoves() override;

    QAction* action() const { return m_action; }
    // A text the table announced.
    void announced(const QString& text);
    // A text announced is still being said.
    bool speaking() const { return m_speaker && m_speaker->speaking(); }

private:
    QAction* m_action = nullptr;
    MakeSpeaker m_makeSpeaker;
    std::unique_ptr<Speaker> m_speaker;
};

} // namespace sabilot
