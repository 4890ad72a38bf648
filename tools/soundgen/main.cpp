// SPDX-License-Identifier: MIT
// Writes the table's four sounds as WAV files into a folder: sabilot-soundgen DIR
// Run at build time, so the program embeds sounds made here from tones and a seeded noise,
// the same bytes on every build, and synthesises nothing while a game runs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 44100;
// Quiet beside other programs and never clipped.
constexpr double PeakDbfs = -6.0;
// Every onset rises over this long, so no note starts with a step.
constexpr double AttackSeconds = 0.005;

using Wave = std::vector<double>;

struct Partial {
    double ratio;
    double weight;
};

std::size_t samples(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * Rate));
}

// A raised-cosine step from 0 to 1 over n samples.
double rise(std::size_t i, std::size_t n) {
    if (i >= n)
        return 1.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
}

// A struck note from `at` seconds: the partials over a frequency that glides from `from` to
// `to`, dying away with time constant `decay`.
void strike(Wave& w, double at, double from, double to, double decay,
            const std::vector<Partial>& partials) {
    const std::size_t start = samples(at);
    const std::size_t attack = samples(AttackSeconds);
    const double glideSeconds = static_cast<double>(w.size() - start) / Rate;
    double phase = 0.0;
    for (std::size_t i = start; i < w.size(); ++i) {
        const double t = static_cast<double>(i - start) / Rate;
        double v = 0.0;
        for (const Partial& p : partials)
            v += p.weight * std::sin(p.ratio * phase);
        w[i] += rise(i - start, attack) * std::exp(-t / decay) * v;
        phase += 2.0 * std::numbers::pi * (from + (to - from) * t / glideSeconds) / Rate;
    }
}

// A short burst of seeded noise, softened by a one-pole low-pass: the snap of a card.
void snap(Wave& w, double decay, double smoothing) {
    std::uint32_t seed = 0x5AB11075u;
    double low = 0.0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double white = static_cast<double>(seed >> 8) / static_cast<double>(1u << 23) - 1.0;
        low += smoothing * (white - low);
        w[i] += std::exp(-static_cast<double>(i) / Rate / decay) * low;
    }
}

// Fades both ends to silence, then scales the loudest sample to the peak level.
void finish(Wave& w, double fadeOutSeconds) {
    const std::size_t in = samples(AttackSeconds);
    const std::size_t out = samples(fadeOutSeconds);
    for (std::size_t i = 0; i < w.size(); ++i)
        w[i] *= rise(i, in) * rise(w.size() - 1 - i, out);
    double peak = 0.0;
    for (double v : w)
        peak = std::max(peak, std::abs(v));
    const double scale = std::pow(10.0, PeakDbfs / 20.0) / peak;
    for (double& v : w)
        v *= scale;
}

Wave cardLaid() {
    Wave w(samples(0.15));
    snap(w, 0.012, 0.35);
    strike(w, 0.0, 180.0, 150.0, 0.025, {{1.0, 0.6}});
    finish(w, 0.04);
    return w;
}

Wave pass() {
    Wave w(samples(0.3));
    strike(w, 0.0, 196.0, 175.0, 0.09, {{1.0, 1.0}, {2.0, 0.25}, {3.0, 0.06}});
    finish(w, 0.08);
    return w;
}

// Bell-like: the partials above the first are slightly out of tune.
const std::vector<Partial> Chime = {{1.0, 1.0}, {2.76, 0.12}, {5.4, 0.04}};

Wave yourTurn() {
    Wave w(samples(0.45));
    strike(w, 0.0, 659.25, 659.25, 0.12, Chime);
    strike(w, 0.13, 880.0, 880.0, 0.14, Chime);
    finish(w, 0.1);
    return w;
}

Wave dealEnd() {
    Wave w(samples(0.9));
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int i = 0; i < 4; ++i)
        strike(w, 0.11 * i, notes[i], notes[i], i == 3 ? 0.22 : 0.16,
               {{1.0, 1.0}, {2.0, 0.2}, {3.0, 0.05}});
    finish(w, 0.15);
    return w;
}

void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// 16-bit mono PCM.
std::string wavBytes(const Wave& w) {
    const auto dataBytes = static_cast<std::uint32_t>(w.size() * 2);
    std::string out = "RIFF";
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, Rate);
    put32(out, Rate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (double v : w)
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
    return out;
}

bool write(const std::string& path, const Wave& w) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = wavBytes(w);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: sabilot-soundgen DIR\n"
                   "Writes cardlaid.wav, pass.wav, yourturn.wav and dealend.wav into DIR.\n",
                   stderr);
        return 2;
    }
    const std::string dir = argv[1];
    const struct {
        const char* name;
        Wave wave;
    } sounds[] = {{"cardlaid.wav", cardLaid()},
                  {"pass.wav", pass()},
                  {"yourturn.wav", yourTurn()},
                  {"dealend.wav", dealEnd()}};
    for (const auto& s : sounds) {
        if (!write(dir + "/" + s.name, s.wave)) {
            std::fprintf(stderr, "sabilot-soundgen: cannot write %s/%s\n", dir.c_str(), s.name);
            return 1;
        }
    }
    return 0;
}
