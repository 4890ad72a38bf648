// SPDX-License-Identifier: MIT
#include "table/soundeffects.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sabilot::test {
namespace {

constexpr int Rate = 44100;

struct Wav {
    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
    std::vector<std::int16_t> samples;
};

std::uint32_t le32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<std::uint32_t>(b.constData() + at);
}

std::uint16_t le16(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<std::uint16_t>(b.constData() + at);
}

// A RIFF WAVE file whose sizes agree with its length, with a format chunk and a data chunk;
// nothing for anything else.
std::optional<Wav> readWav(const QByteArray& b) {
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE" ||
        le32(b, 4) != static_cast<std::uint32_t>(b.size() - 8))
        return std::nullopt;
    Wav w;
    bool haveFormat = false;
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const qsizetype size = le32(b, at + 4);
        const qsizetype body = at + 8;
        if (body + size > b.size())
            return std::nullopt;
        if (id == "fmt " && size >= 16) {
            w.format = le16(b, body);
            w.channels = le16(b, body + 2);
            w.rate = le32(b, body + 4);
            w.bits = le16(b, body + 14);
            haveFormat = true;
        } else if (id == "data" && haveFormat && body + size == b.size() && size % 2 == 0) {
            for (qsizetype i = body; i < body + size; i += 2)
                w.samples.push_back(static_cast<std::int16_t>(le16(b, i)));
            return w;
        }
        at = body + size + size % 2;
    }
    return std::nullopt;
}

double dbfs(int level) {
    return 20.0 * std::log10(std::max(level, 1) / 32768.0);
}

int peakOf(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < to; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

struct SoundCase {
    Sound sound;
    double maxSeconds;
    const char* name;
};

void PrintTo(const SoundCase& c, std::ostream* out) {
    *out << c.name;
}

class SoundFileTest : public testing::TestWithParam<SoundCase> {};

// Each sound is a plain 16-bit mono WAV that the effects can load: short, well below full
// scale, and silent at both ends, so it neither clips nor clicks.
TEST_P(SoundFileTest, IsAShortQuietWavThatStartsAndEndsInSilence) {
    const SoundCase c = GetParam();
    const QUrl url = soundSource(c.sound);
    ASSERT_EQ(url.scheme(), QStringLiteral("qrc"));
    QFile file(QLatin1Char(':') + url.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(url.toString());
    const std::optional<Wav> wav = readWav(file.readAll());
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->format, 1);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->rate, static_cast<std::uint32_t>(Rate));
    EXPECT_EQ(wav->bits, 16);
    const std::vector<std::int16_t>& s = wav->samples;
    ASSERT_GT(s.size(), static_cast<std::size_t>(Rate / 20));
    EXPECT_LT(static_cast<double>(s.size()) / Rate, c.maxSeconds);

    const double peak = dbfs(peakOf(s, 0, s.size()));
    EXPECT_GT(peak, -7.0);
    EXPECT_LT(peak, -5.0);
    // The first and last half millisecond stay far below the peak: no step at either end.
    const std::size_t edge = Rate / 2000;
    EXPECT_EQ(s.front(), 0);
    EXPECT_EQ(s.back(), 0);
    EXPECT_LT(dbfs(peakOf(s, 0, edge)), -30.0);
    EXPECT_LT(dbfs(peakOf(s, s.size() - edge, s.size())), -30.0);
}

INSTANTIATE_TEST_SUITE_P(TheFour, SoundFileTest,
                         testing::Values(SoundCase{Sound::CardLaid, 0.5, "CardLaid"},
                                         SoundCase{Sound::Pass, 0.5, "Pass"},
                                         SoundCase{Sound::YourTurn, 0.5, "YourTurn"},
                                         SoundCase{Sound::DealEnd, 1.0, "DealEnd"}),
                         [](const testing::TestParamInfo<SoundCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SoundFiles, AreFourDifferentSounds) {
    QList<QByteArray> seen;
    for (Sound s : {Sound::CardLaid, Sound::Pass, Sound::YourTurn, Sound::DealEnd}) {
        QFile file(QLatin1Char(':') + soundSource(s).path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(seen.contains(bytes));
        seen.append(bytes);
    }
}

// A machine whose sound server cannot be reached has no output: turning sounds on makes no
// player, says so on one line, and the table plays on in silence.
TEST(SoundEffectsWithoutAServer, TurnOnToSilenceAndOneLine) {
    qputenv("PULSE_SERVER", "unix:/nonexistent/sabilot/native");
    QMenu menu;
    QStringList notices;
    TableSounds sounds(&menu, &SoundEffects::make, nullptr);
    sounds.setNoticeListener([&notices](const QString& t) { notices.append(t); });
    sounds.setEnabled(true);
    sounds.play(Sound::CardLaid);
    EXPECT_EQ(notices.size(), 1);
}

} // namespace
} // namespace sabilot::test
