// SPDX-License-Identifier: MIT
#include "table/soundeffects.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>

namespace sabilot {

// Maps each sound to a WAV resource and plays it through an effect loaded beforehand. make returns
// null without a default output device; otherwise the constructor fills one slot per sound, and
// playing only looks up the slot.
QUrl soundSource(Sound sound) {
    switch (sound) {
    case Sound::CardLaid:
        return QUrl(QStringLiteral("qrc:/sounds/cardlaid.wav"));
    case Sound::Pass:
        return QUrl(QStringLiteral("qrc:/sounds/pass.wav"));
    case Sound::YourTurn:
        return QUrl(QStringLiteral("qrc:/sounds/yourturn.wav"));
    case Sound::DealEnd:
        return QUrl(QStringLiteral("qrc:/sounds/dealend.wav"));
    }
    return QUrl();
}

std::unique_ptr<SoundPlayer> SoundEffects::make() {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return nullptr;
    return std::make_unique<SoundEffects>(device);
}

SoundEffects::SoundEffects(const QAudioDevice& device) {
    for (Sound s : {Sound::CardLaid, Sound::Pass, Sound::YourTurn, Sound::DealEnd}) {
        // The enum value is the slot, so the values must stay within the array's four places.
        auto& e = m_effects[static_cast<std::size_t>(s)];
        e = std::make_unique<QSoundEffect>(device);
        e->setSource(soundSource(s));
    }
}

// Defined here because deleting through unique_ptr needs the complete QSoundEffect, which the
// header only declares.
SoundEffects::~SoundEffects() = default;

void SoundEffects::play(Sound sound) {
    m_effects[static_cast<std::size_t>(sound)]->play();
}

const QSoundEffect& SoundEffects::effect(Sound sound) const {
    return *m_effects[static_cast<std::size_t>(sound)];
}

} // namespace sabilot
