// SPDX-License-Identifier: MIT
#pragma once

#include "table/speaker.h"

#include <QStringList>

#include <memory>

class QTextToSpeech;

namespace sabilot {

// A speaker through the system's speech engine. A new text waits for the one being said: the
// engine would cut it off.
class TtsSpeaker final : public Speaker {
public:
    // engine: a name from QTextToSpeech::availableEngines(), or empty for the default.
    explicit TtsSpeaker(const QString& engine = QString());
    ~TtsSpeaker() override;

    void say(const QString& text) override;
    bool speaking() const override { return !idle(); }
    // Nothing is being said or waits.
    bool idle() const;
    // How many texts were said to their end.
    int finished() const { return m_finished; }
    // The engine's last complaint, or empty.
    QString error() const { return m_error; }

private:
    void next();

    std::unique_ptr<QTextToSpeech> m_tts;
    QStringList m_waiting;
    QString m_error;
    int m_finished = 0;
    bool m_speaking = false;
};

} // namespace sabilot
