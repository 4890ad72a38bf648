// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace sabilot {

enum class Sound { CardLaid, Pass, YourTurn, DealEnd };

// Plays the table's sounds on a device; never waits for one to end.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(Sound sound) = 0;
};

// Game, Sounds: a sound for a card laid, a pass, your turn and the end of a deal, while the
// item is ticked. Off by default and remembered. The player is made when sounds are turned
// on and dropped when they are turned off, so sounds that are off hold no audio device.
class TableSounds final : public QObject {
public:
    // Gives no player where no audio device can be had.
    using MakePlayer = std::function<std::unique_ptr<SoundPlayer>()>;
    using Notice = std::function<void(const QString&)>;

    TableSounds(QMenu* menu, MakePlayer makePlayer, QObject* parent);
    ~TableSounds() override;

    QAction* action() const { return m_action; }
    // Ticks or clears the item and remembers the choice.
    void setEnabled(bool on);
    // Nothing while off or without a device.
    void play(Sound sound);
    // Told once, as sounds are turned on, that no device can be had: a line for the status
    // bar, never a box.
    void setNoticeListener(Notice notice) { m_notice = std::move(notice); }

private:
    void apply(bool on);

    QAction* m_action = nullptr;
    MakePlayer m_makePlayer;
    std::unique_ptr<SoundPlayer> m_player;
    Notice m_notice;
    bool m_toldNoDevice = false;
};

} // namespace sabilot
