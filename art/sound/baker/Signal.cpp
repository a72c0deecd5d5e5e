/*
 * Measures signals and filters them. Loudness is the mean power of short overlapping windows after
 * two filters that imitate the ear, with the quiet windows left out. The filter keeps its state
 * between samples, so each channel needs one of its own.
 */
#include "Signal.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sound {
namespace {

constexpr double BLOCK_SECONDS = 0.02;
constexpr std::size_t BLOCKS_PER_WINDOW = 10;
constexpr double GATE = 0.2;
constexpr double TREBLE_LIFT = 0.58;

/// The power of each window, heard with less bass and 4 dB more treble.
std::vector<double> windowPowers(const Signal& signal) {
    const std::size_t block = framesIn(BLOCK_SECONDS);
    // A window spans ten blocks of 882 frames, and a new one starts with each block. Each frame
    // counts in ten of them: frame 900 lies in block 1 and adds to entries 1 to 10. The extra ten
    // entries hold the last block's share and keep the list from being empty.
    std::vector<double> powers(signal.size() / block + BLOCKS_PER_WINDOW);
    for (const std::size_t side : {0, 1}) {
        Filter bass(70, 0.5);
        Filter treble(1500, 0.5);
        for (std::size_t i = 0; i < signal.size(); ++i) {
            const double sample = bass.step(signal[i][side]).high;
            const double heard = sample + TREBLE_LIFT * (sample - treble.step(sample).low);
            for (std::size_t window = 0; window < BLOCKS_PER_WINDOW; ++window)
                powers[i / block + window] += heard * heard;
        }
    }
    for (double& power : powers)
        power /= static_cast<double>(block * BLOCKS_PER_WINDOW);
    return powers;
}

} // namespace

std::size_t framesIn(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * SAMPLE_RATE));
}

double gainOf(double decibels) {
    return std::pow(10, decibels / 20);
}

float peakOf(const Frame& frame) {
    return std::max(std::abs(frame[0]), std::abs(frame[1]));
}

double loudnessOf(const Signal& signal) {
    const std::vector<double> powers = windowPowers(signal);
    // Windows more than 7 dB below the loudest are ignored. In silence the gate is 0 and no power
    // exceeds it, so the count stays 0.
    const double gate = GATE * std::ranges::max(powers);
    double sum = 0;
    int count = 0;
    for (const double power : powers) {
        if (power > gate) {
            sum += power;
            ++count;
        }
    }
    if (count == 0)
        throw std::runtime_error("a part, a layer or the whole piece is silent");
    return 10 * std::log10(sum / count);
}

void Filter::tune(double frequency, double q) {
    // The tangent grows without bound towards half the sample rate, so the frequency is held at
    // 19845 Hz or less.
    m_Gain = std::tan(std::numbers::pi * std::min(frequency / SAMPLE_RATE, 0.45));
    m_Damping = 1 / q;
}

Filter::Output Filter::step(double input) {
    // Solved so that the three outputs always add up to the input.
    const double high = (input - (m_Damping + m_Gain) * m_Band - m_Low) / (1 + m_Gain * (m_Gain + m_Damping));
    const double band = m_Gain * high + m_Band;
    const double low = m_Gain * band + m_Low;
    m_Band = band + m_Gain * high;
    m_Low = low + m_Gain * band;
    return {low, band * m_Damping, high};
}

} // namespace sound
