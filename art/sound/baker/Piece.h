#pragma once

#include <string>
#include <vector>

namespace sound {

/// Values spread evenly over a layer's length, with a glide from each to the next.
using Curve = std::vector<double>;

/// Where a part or a layer sits in the mix.
struct Placement {
    double level = 0;  ///< Loudness in dB against the others, however loud the instrument is by nature.
    double pan = 0;    ///< From -1, left, to 1, right.
    double reverb = 0; ///< The share sent to the room.
};

struct Note {
    double start;  ///< Seconds.
    double length; ///< Seconds.
    int key;
    int velocity;
};

/// One sampled instrument and all that it plays.
struct Part {
    std::string name;
    int bank = 0;
    int program = 0;
    double damp = 1; ///< How many times sooner than by nature a released note dies away.
    Placement placement;
    std::vector<Note> notes;
};

enum class Generator { Sine, Saw, Metal, Noise, Crackle, Voice };

/// One synthesised ingredient of an effect. README.md explains the settings.
struct Layer {
    Generator generator = Generator::Sine;
    Placement placement;
    double at = 0;
    double length = 0.2;
    double attack = 0.002;
    double decay = 3;
    double drive = 0;
    double q = 1;
    double density = 100;
    double breath = 0.1;
    double throat = 1;
    double flutter = 0;
    double vibrato = 0;
    Curve pitch{440};
    Curve partials{1, 2.76, 5.4, 8.93};
    std::string vowels = "a";
};

/// Everything that one source file says: a tune, an effect or a blend of the two.
struct Piece {
    double loudness = -16;
    double room = 0.5;     ///< Seconds for the reverberation to fall by 60 dB.
    double loopLength = 0; ///< Seconds; 0 for a sound that plays once.
    std::vector<Part> parts;
    std::vector<Layer> layers;
};

} // namespace sound
