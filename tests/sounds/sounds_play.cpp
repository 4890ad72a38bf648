// SPDX-License-Identifier: MIT
// Each of the table's sounds loads from the program and plays to its end on the default audio
// output, without error. Exits 77 where there is no output to play to.
#include "table/soundeffects.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSoundEffect>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {

// Runs the events until done() or the time is up.
bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return done();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<sabilot::SoundPlayer> player = sabilot::SoundEffects::make();
    std::printf("looked for an output in %lld ms\n", static_cast<long long>(clock.elapsed()));
    if (!player) {
        std::printf("SKIP: no audio output\n");
        return 77;
    }
    const auto& effects = static_cast<const sabilot::SoundEffects&>(*player);
    int failed = 0;
    for (sabilot::Sound s : {sabilot::Sound::CardLaid, sabilot::Sound::Pass,
                             sabilot::Sound::YourTurn, sabilot::Sound::DealEnd}) {
        const QSoundEffect& e = effects.effect(s);
        const QString name = sabilot::soundSource(s).fileName();
        if (!waitFor([&e] { return e.status() != QSoundEffect::Loading; }, 5000) ||
            e.status() != QSoundEffect::Ready) {
            std::printf("%s did not load (status %d)\n", qPrintable(name), int(e.status()));
            ++failed;
            continue;
        }
        clock.restart();
        player->play(s);
        const bool started = waitFor([&e] { return e.isPlaying(); }, 2000);
        const bool ended = started && waitFor([&e] { return !e.isPlaying(); }, 5000);
        std::printf("%s: %s in %lld ms\n", qPrintable(name),
                    ended ? "played" : (started ? "did not end" : "did not start"),
                    static_cast<long long>(clock.elapsed()));
        failed += ended ? 0 : 1;
    }
    return failed == 0 ? 0 : 1;
}
