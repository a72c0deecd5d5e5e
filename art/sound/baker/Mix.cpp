/*
 * Turns a piece into its finished stereo signal. Each part and layer is rendered alone, then the
 * desk scales it by its measured loudness, pans it and notes how much of it goes to the room. Once
 * all are added, the desk runs the room over that shared send and filters out the rumble. The
 * result is wrapped into a loop or trimmed, and only then brought to its loudness and limited,
 * since both of those depend on the final shape.
 */
#include "Mix.h"

#include "Orchestra.h"
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace sound {
namespace {

constexpr double RUMBLE_HZ = 35;
constexpr double TAIL_DECIBELS = -42;
constexpr double FADE_SECONDS = 0.03;
constexpr double KNEE = 0.55;
constexpr double CEILING = 0.87;

/// A reverberating room: eight delay lines that feed one another and lose their treble as they go.
class Room {
public:
    explicit Room(double seconds) {
        for (std::size_t i = 0; i < LINES; ++i) {
            m_Lines[i].samples.resize(DELAYS[i]);
            // A longer line is passed less often, so it must lose more on each pass for all to
            // fall 60 dB in the same time. For half a second, the line of 1049 frames loses 60 *
            // 1049 / 22050 = 2.85 dB a pass, a gain of 0.72.
            m_Lines[i].feedback = gainOf(-60.0 * DELAYS[i] / (seconds * SAMPLE_RATE));
        }
        for (std::size_t i = 0; i < m_Diffusers.size(); ++i)
            m_Diffusers[i].resize(DIFFUSIONS[i]);
    }

    Frame step(double input) {
        input = diffuse(m_Bass.step(input).high);
        std::array<double, LINES> echoes{};
        for (std::size_t i = 0; i < LINES; ++i) {
            Line& line = m_Lines[i];
            // This slot was written DELAYS[i] frames ago and is overwritten below, so all echoes
            // are read before any line is fed.
            line.dulled += BRIGHTNESS * (line.samples[m_Time % DELAYS[i]] - line.dulled);
            echoes[i] = line.dulled * line.feedback;
        }
        // Taking a quarter of the sum from each echo mixes the lines without adding energy. A lone
        // echo of 1 returns as 0.75 to its own line and -0.25 to the other seven, and the squares
        // still sum to 1. Decay therefore comes from the feedback and the dulling alone.
        const double shared = std::accumulate(echoes.begin(), echoes.end(), 0.0) * 2 / LINES;
        Frame output{};
        for (std::size_t i = 0; i < LINES; ++i) {
            m_Lines[i].samples[m_Time % DELAYS[i]] = input + echoes[i] - shared;
            output[i % 2] += static_cast<float>((i & 2 ? -RETURN : RETURN) * echoes[i]);
        }
        ++m_Time;
        return output;
    }

private:
    static constexpr std::size_t LINES = 8;
    static constexpr std::array<unsigned, LINES> DELAYS{1049, 1283, 1559, 1801, 2141, 2467, 2819, 3229};
    static constexpr std::array<unsigned, 3> DIFFUSIONS{139, 353, 557};
    static constexpr double BRIGHTNESS = 0.68;
    static constexpr double SMEAR = 0.6;
    static constexpr double RETURN = 0.4;

    struct Line {
        std::vector<double> samples;
        double feedback = 0;
        double dulled = 0;
    };

    /// Smears a click, so that its echoes are not heard one by one.
    double diffuse(double sample) {
        // Each stage is an all-pass filter: it spreads a sample out in time but leaves the balance
        // of frequencies as it was.
        for (std::vector<double>& diffuser : m_Diffusers) {
            double& stored = diffuser[m_Time % diffuser.size()];
            const double fed = sample + SMEAR * stored;
            sample = stored - SMEAR * fed;
            stored = fed;
        }
        return sample;
    }

    std::array<Line, LINES> m_Lines;
    std::array<std::vector<double>, DIFFUSIONS.size()> m_Diffusers;
    Filter m_Bass{180, 0.7};
    std::size_t m_Time = 0;
};

/// Sums the tracks, each brought to its level by measurement, and adds the room.
class Desk {
public:
    void add(const Signal& track, const Placement& placement) {
        const double gain = gainOf(placement.level - loudnessOf(track));
        // The squares of the two gains sum to the same whatever the pan, so a sound keeps its
        // power as it moves: 1 and 1 in the middle, 0 and 1.41 at the far right.
        const std::array sides{gain * std::sqrt(1 - placement.pan), gain * std::sqrt(1 + placement.pan)};
        lengthenTo(track.size());
        for (std::size_t i = 0; i < track.size(); ++i) {
            for (const std::size_t side : {0, 1})
                m_Dry[i][side] += static_cast<float>(track[i][side] * sides[side]);
            m_Sent[i] += std::midpoint(track[i][0], track[i][1]) * gain * placement.reverb;
        }
    }

    Signal finish(double roomSeconds) {
        // Silence is appended so that the room can ring out after the last track ends.
        lengthenTo(m_Dry.size() + framesIn(roomSeconds));
        Room room(roomSeconds);
        std::array rumble{Filter(RUMBLE_HZ, 0.7), Filter(RUMBLE_HZ, 0.7)};
        Signal signal(m_Dry.size());
        for (std::size_t i = 0; i < signal.size(); ++i) {
            const Frame wet = room.step(m_Sent[i]);
            for (const std::size_t side : {0, 1})
                signal[i][side] = static_cast<float>(rumble[side].step(m_Dry[i][side] + wet[side]).high);
        }
        return signal;
    }

private:
    void lengthenTo(std::size_t frames) {
        m_Dry.resize(std::max(frames, m_Dry.size()));
        m_Sent.resize(m_Dry.size());
    }

    Signal m_Dry;
    std::vector<double> m_Sent;
};

Signal wrapped(const Signal& signal, std::size_t length) {
    Signal loop(length);
    // Frame length + 5 is added to frame 5. A signal shorter than the loop leaves silence at the
    // end.
    for (std::size_t i = 0; i < signal.size(); ++i) {
        for (const std::size_t side : {0, 1})
            loop[i % length][side] += signal[i][side];
    }
    return loop;
}

Signal trimmed(Signal signal) {
    const double floor = peakOf(std::ranges::max(signal, {}, peakOf)) * gainOf(TAIL_DECIBELS);
    // The loudest frame is never below the floor, so the loop stops there at the latest.
    while (peakOf(signal.back()) < floor)
        signal.pop_back();
    const std::size_t fade = std::min(framesIn(FADE_SECONDS), signal.size() / 2);
    for (std::size_t i = 0; i < fade; ++i) {
        for (float& sample : signal[signal.size() - 1 - i])
            sample *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return signal;
}

/// Rounds off what rises above the knee. It has no memory, so it cannot disturb a loop's seam.
double limited(double sample) {
    // The curve leaves the knee with a slope of 1, so there is no corner, and levels off at the
    // ceiling: 0.4 passes unchanged, 0.87 becomes about 0.79.
    const double excess = std::abs(sample) - KNEE;
    if (excess <= 0)
        return sample;
    return std::copysign(KNEE + (CEILING - KNEE) * std::tanh(excess / (CEILING - KNEE)), sample);
}

} // namespace

Signal mix(const Piece& piece, const std::string& bankPath) {
    Desk desk;
    // Seeds follow the order of the source, so two parts with the same notes are not struck alike.
    // A new part shifts the seed of whatever comes after it.
    unsigned seed = 0;
    for (const Part& part : piece.parts)
        desk.add(perform(part, bankPath, ++seed), part.placement);
    for (const Layer& layer : piece.layers)
        desk.add(synthesise(layer, ++seed), layer.placement);

    Signal signal = desk.finish(piece.room);
    signal = piece.loopLength > 0 ? wrapped(signal, framesIn(piece.loopLength)) : trimmed(signal);
    const double gain = gainOf(piece.loudness - loudnessOf(signal));
    for (Frame& frame : signal) {
        for (float& sample : frame)
            sample = static_cast<float>(limited(sample * gain));
    }
    return signal;
}

} // namespace sound
