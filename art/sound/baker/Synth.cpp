/*
 * Renders one layer as a signal of its own. The oscillator gives one raw sample per frame, the
 * envelope scales it, overdrive may then squash the whole, and silence put in front moves it to
 * its place in the piece. Phase, filters and random numbers carry over from each sample to the
 * next, so samples have to be drawn once each and in order.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace sound {
namespace {

constexpr std::size_t FORMANTS = 4;
constexpr double VIBRATO_DEPTH = 0.04;
constexpr double FLUTTER_DEPTH = 0.75;
constexpr double WANDER = 0.6;
constexpr double HIGHEST_PARTIAL = 17000;

/// The resonances of a man's throat, in Hz; 'y' is the vowel of "ugh".
const std::map<char, std::array<double, FORMANTS>> VOWELS{
    {'a', {780, 1220, 2550, 3500}}, {'e', {540, 1800, 2500, 3500}}, {'i', {320, 2200, 2950, 3600}},
    {'o', {520, 860, 2450, 3400}},  {'u', {340, 800, 2300, 3300}},  {'y', {620, 1180, 2400, 3400}}};
constexpr std::array<double, FORMANTS> FORMANT_Q{6, 9, 13, 14};
// Neighbours alternate in sign, or they would cancel between their peaks.
constexpr std::array<double, FORMANTS> FORMANT_GAIN{1, -0.9, 0.55, -0.3};

/// Glides by ratio, as the ear hears frequency.
double valueAt(const Curve& curve, double progress) {
    // The points lie evenly over progress 0 to 1, and there must be at least one, none of them
    // zero. With 100, 200 and 800, progress 0.75 gives position 1.5, halfway from 200 to 800 by
    // ratio: 200 * 4^0.5 = 400.
    const double position = progress * static_cast<double>(curve.size() - 1);
    const auto index = static_cast<std::size_t>(position);
    // At the last point there is no next one, so it stands in for its own neighbour and the ratio
    // is 1.
    const double next = curve[std::min(index + 1, curve.size() - 1)];
    return curve[index] * std::pow(next / curve[index], position - std::floor(position));
}

double envelopeAt(const Layer& layer, double time) {
    // Swings between 1 and a quarter, `flutter` times a second. A flutter of 0 leaves the level
    // alone.
    const double flutter = 1 - FLUTTER_DEPTH * std::pow(std::sin(TURN / 2 * layer.flutter * time), 2);
    // An attack of 0 never gets in here, so it is never divided by.
    if (time < layer.attack)
        return flutter * std::pow(std::sin(TURN / 4 * time / layer.attack), 2);
    const double fall = (time - layer.attack) / (layer.length - layer.attack);
    // The last factor brings the layer to silence at its end however slow the decay, and hardly
    // touches it before: halfway through the fall it is still 0.94.
    return flutter * std::exp(-layer.decay * fall) * (1 - std::pow(fall, 4));
}

/// Produces a layer's raw waveform, sample by sample.
class Oscillator {
public:
    Oscillator(const Layer& layer, unsigned seed) : m_Layer(layer), m_Random(seed) {
        // Each vowel adds one point to all four paths, so that the formants glide from vowel to
        // vowel together. Without vowels the paths stay empty, which only `voice` would mind.
        for (const char vowel : layer.vowels) {
            for (std::size_t i = 0; i < FORMANTS; ++i)
                m_FormantPaths[i].push_back(VOWELS.at(vowel)[i] * layer.throat);
        }
    }

    double next(double time) {
        const double progress = time / m_Layer.length;
        m_Pitch = valueAt(m_Layer.pitch, progress) * (1 + VIBRATO_DEPTH * std::sin(TURN * m_Layer.vibrato * time));
        // Phase is summed up rather than worked out from the time, so a gliding pitch bends the
        // wave without a jump.
        m_Cycles += m_Pitch / SAMPLE_RATE;
        switch (m_Layer.generator) {
        case Generator::Sine:
            return std::sin(TURN * m_Cycles);
        case Generator::Saw:
            return saw();
        case Generator::Metal:
            return metal(progress);
        case Generator::Noise:
            return band(white());
        case Generator::Crackle:
            // The first draw decides whether there is a click, the second how high it is. Draws
            // are even between -1 and 1, so a density of 20 makes about 20 clicks a second.
            return band(std::abs(white()) < m_Layer.density / SAMPLE_RATE ? white() : 0);
        case Generator::Voice:
            return voice(progress);
        }
        return 0;
    }

private:
    double white() { return static_cast<double>(m_Random()) / std::mt19937::max() * 2 - 1; }

    /// Filtered twice, since the skirts of one pass leave every band sounding like hiss.
    double band(double input) {
        for (Filter& filter : m_Bands) {
            // The pitch moves with every sample, and the band has to follow it.
            filter.tune(m_Pitch, m_Layer.q);
            input = filter.step(input).band;
        }
        return input;
    }

    /// The jump is rounded over a sample on each side, against aliasing.
    double saw() const {
        // With a step of 0.01, phase 0.995 gives 0.99 - 0.25 = 0.74 and phase 0.005 gives -0.99 +
        // 0.25 = -0.74, so the jump from 1 to -1 is spread over the samples around it.
        const double phase = m_Cycles - std::floor(m_Cycles);
        const double step = m_Pitch / SAMPLE_RATE;
        const double after = std::max(0.0, 1 - phase / step);
        const double before = std::max(0.0, 1 - (1 - phase) / step);
        return 2 * phase - 1 + after * after - before * before;
    }

    /// Each partial is weaker and dies sooner than the one before.
    double metal(double progress) const {
        double sum = 0;
        double rank = 0;
        for (const double ratio : m_Layer.partials) {
            // A partial that is too high is skipped but still counted, so the others keep their
            // loudness. The third has rank 2, and fades from exp(-0.5), or 0.61, to exp(-2.5), or
            // 0.08.
            if (ratio * m_Pitch < HIGHEST_PARTIAL)
                sum += std::sin(TURN * m_Cycles * ratio) * std::exp(-rank * (0.25 + progress));
            ++rank;
        }
        return sum;
    }

    double voice(double progress) {
        // A steady pitch sounds like a buzzer, so the vocal folds wander by a few per cent.
        m_Cycles += WANDER * m_Wander.step(white()).low * m_Pitch / SAMPLE_RATE;
        const double folds = saw();
        // The breath swells with the folds, from half to two and a half times its strength within
        // each cycle.
        const double source = folds + m_Layer.breath * white() * (1.5 + folds);
        double sum = 0;
        for (std::size_t i = 0; i < FORMANTS; ++i) {
            m_Formants[i].tune(valueAt(m_FormantPaths[i], progress), FORMANT_Q[i]);
            sum += FORMANT_GAIN[i] * m_Formants[i].step(source).band;
        }
        return sum;
    }

    // Held by reference, so the layer has to outlive the oscillator.
    const Layer& m_Layer;
    std::mt19937 m_Random;
    // Set by `next` before any generator runs, since they all read it from here.
    double m_Pitch = 0;
    double m_Cycles = 0;
    Filter m_Wander{45, 0.7};
    std::array<Filter, 2> m_Bands;
    std::array<Filter, FORMANTS> m_Formants;
    std::array<Curve, FORMANTS> m_FormantPaths;
};

void overdrive(Signal& signal, double drive) {
    // Measured against the loudest frame, so a drive does the same to a quiet layer as to a loud
    // one. At a drive of 3, half the peak comes out as tanh(1.5), or 0.91. One channel is enough
    // to read, as all are still equal.
    const float peak = peakOf(std::ranges::max(signal, {}, peakOf));
    for (Frame& frame : signal)
        frame.fill(static_cast<float>(std::tanh(drive * frame[0] / peak)));
}

} // namespace

bool isPronounceable(const std::string& vowels) {
    return !vowels.empty() && std::ranges::all_of(vowels, [](char vowel) { return VOWELS.contains(vowel); });
}

Signal synthesise(const Layer& layer, unsigned seed) {
    Oscillator oscillator(layer, seed);
    Signal signal(framesIn(layer.length));
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const double time = static_cast<double>(i) / SAMPLE_RATE;
        signal[i].fill(static_cast<float>(oscillator.next(time) * envelopeAt(layer, time)));
    }
    if (layer.drive > 0)
        overdrive(signal, layer.drive);
    // Comes last, so the oscillator and envelope count time from the layer's own start.
    signal.insert(signal.begin(), framesIn(layer.at), Frame{});
    return signal;
}

} // namespace sound
