// SPDX-License-Identifier: MIT
#pragma once

#include "table/tablesounds.h"

#include <QUrl>

#include <array>
#include <memory>

class QAudioDevice;
class QSoundEffect;

namespace sabilot {

// Where the program keeps a sound: a WAV built into it.
QUrl soundSource(Sound sound);

// The table's sounds through Qt Multimedia's sound effects, loaded once and played on the
// system's default output.
class SoundEffects final : public SoundPlayer {
public:
    // None where the system has no audio output.
    static std::unique_ptr<SoundPlayer> make();

    explicit SoundEffects(const QAudioDevice& device);
    ~SoundEffects() override;

    void play(Sound sound) override;
    const QSoundEffect& effect(Sound sound) const;

private:
    std::array<std::unique_ptr<QSoundEffect>, 4> m_effects;
};

} // namespace sabilot
