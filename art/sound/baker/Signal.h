#pragma once

#include <array>
#include <cstddef>
#include <numbers>
#include <vector>

namespace sound {

constexpr int SAMPLE_RATE = 44100;
constexpr double TURN = 2 * std::numbers::pi;

/// A left and a right sample.
using Frame = std::array<float, 2>;
using Signal = std::vector<Frame>;

std::size_t framesIn(double seconds);
double gainOf(double decibels);
float peakOf(const Frame& frame);

/// How loud the signal seems while it sounds, in dB of full scale: weighted for the ear, with rests and tails left
/// out. Throws for silence.
double loudnessOf(const Signal& signal);

/// A two-pole state-variable filter, which stays stable while its frequency sweeps.
class Filter {
public:
    struct Output {
        double low;
        double band;
        double high;
    };

    Filter() = default;
    Filter(double frequency, double q) { tune(frequency, q); }

    void tune(double frequency, double q);
    Output step(double input);

private:
    double m_Gain = 0;
    double m_Damping = 1;
    double m_Band = 0;
    double m_Low = 0;
};

} // namespace sound
