// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

class QWidget;

namespace sabilot {

class ProgramContext;
class GameLink;
struct GameState;

// What the lobby needs of the table it starts a game on, and nothing more.
class LobbyTable {
public:
    virtual ~LobbyTable() = default;
    virtual GameState& state() = 0;
    virtual ProgramContext& module() = 0;
    // The table's window: disabled while the lobby is open.
    virtual QWidget& tableWindow() = 0;
    // The network game the lobby has seated this table in.
    virtual void setGameLink(std::unique_ptr<GameLink> link) = 0;
    virtual void StartPlaying() = 0;
    // Help, open at how four players share a folder, over the lobby window.
    virtual void showSharedFolderHelp(QWidget& lobby) = 0;
};

} // namespace sabilot
