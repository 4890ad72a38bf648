// SPDX-License-Identifier: MIT
#include "table/ttsspeaker.h"

#include <QTextToSpeech>

namespace sabilot {

TtsSpeaker::TtsSpeaker(const QString& engine)
    : m_tts(engine.isEmpty() ? std::make_unique<QTextToSpeech>()
                             : std::make_unique<QTextToSpeech>(engine)) {
    QObject::connect(m_tts.get(), &QTextToSpeech::stateChanged, m_tts.get(),
                     [this](QTextToSpeech::State s) {
                         if (s == QTextToSpeech::Error) {
                             m_error = m_tts->errorString();
                             // What waits is dropped with the broken one, not said late.
                             m_waiting.clear();
                         }
                         if (s == QTextToSpeech::Speaking)
                             m_speaking = true;
                         if (s == QTextToSpeech::Ready) {
                             m_finished += m_speaking ? 1 : 0;
                             m_speaking = false;
                             next();
                         }
                     });
}

TtsSpeaker::~TtsSpeaker() = default;

void TtsSpeaker::say(const QString& text) {
    // An engine that failed (no sound device) says nothing; its texts are not kept for later.
    if (m_tts->state() == QTextToSpeech::Error) {
        m_error = m_tts->errorString();
        return;
    }
    m_waiting.append(text);
    if (m_tts->state() == QTextToSpeech::Ready)
        next();
}

bool TtsSpeaker::idle() const {
    return m_waiting.isEmpty() && m_tts->state() != QTextToSpeech::Speaking;
}

void TtsSpeaker::next() {
    if (!m_waiting.isEmpty())
        m_tts->say(m_waiting.takeFirst());
}

} // namespace sabilot
