/*
 * Plays one part through a synthesiser of its own and returns the sound as stereo frames. The
 * notes become key events sorted by frame. The synthesiser is then run in stretches from one event
 * to the next, so each key changes at its exact frame, and a last stretch lets the released notes
 * die away.
 */
#include "Orchestra.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>

namespace sound {
namespace {

constexpr int CHANNEL = 0;
constexpr double RELEASE_SECONDS = 3;
constexpr int VELOCITY_SPREAD = 4;
constexpr double CENTS_PER_DOUBLING = 1200;

struct Event {
    int key;
    int velocity; ///< 0 lets the key go.
};

/// The events by frame. No two notes are struck quite alike, as with a living player.
std::multimap<std::size_t, Event> eventsOf(const Part& part, unsigned seed) {
    std::mt19937 random(seed);
    std::multimap<std::size_t, Event> events;
    for (const Note& note : part.notes) {
        // The cast comes before the subtraction, which would wrap around if unsigned. The touch
        // runs from -4 to 4, so a velocity of 80 lands between 76 and 84.
        const int touch = static_cast<int>(random() % (2 * VELOCITY_SPREAD + 1)) - VELOCITY_SPREAD;
        // Events on the same frame keep the order of insertion, so a key that ends one note and
        // starts the next is let go before it is struck again.
        events.insert({framesIn(note.start), {note.key, std::min(note.velocity + touch, 127)}});
        events.insert({framesIn(note.start + note.length), {note.key, 0}});
    }
    return events;
}

void playUntil(std::size_t frame, fluid_synth_t* synth, Signal& signal) {
    const std::size_t from = signal.size();
    // The notes of a chord share a frame. There is nothing to render between them, and
    // signal[from] would lie past the end.
    if (frame == from)
        return;
    signal.resize(frame);
    float* samples = signal[from].data();
    // Both channels write into one buffer: left from offset 0, right from offset 1, each in
    // strides of 2.
    fluid_synth_write_float(synth, static_cast<int>(frame - from), samples, 0, 2, samples, 1, 2);
}

} // namespace

Signal perform(const Part& part, const std::string& bankPath, unsigned seed) {
    // The settings must outlive the synthesiser made from them. Locals are destroyed in reverse
    // order, so they are declared first.
    const std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)> settings(new_fluid_settings(),
                                                                                       delete_fluid_settings);
    fluid_settings_setnum(settings.get(), "synth.sample-rate", SAMPLE_RATE);
    // The bank is compressed: unpacking one instrument is far quicker than unpacking them all.
    fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);
    for (const char* feature : {"synth.reverb.active", "synth.chorus.active", "synth.lock-memory"})
        fluid_settings_setint(settings.get(), feature, 0);

    const std::unique_ptr<fluid_synth_t, decltype(&delete_fluid_synth)> synth(new_fluid_synth(settings.get()),
                                                                              delete_fluid_synth);
    const int bank = fluid_synth_sfload(synth.get(), bankPath.c_str(), 0);
    if (bank == FLUID_FAILED ||
        fluid_synth_program_select(synth.get(), CHANNEL, bank, part.bank, part.program) == FLUID_FAILED)
        throw std::runtime_error("no instrument for part '" + part.name + "' in " + bankPath);

    // The generator counts time in cents of a doubling. A damp of 4 gives -2400, two halvings, so
    // the release takes a quarter of its time; a damp of 1 changes nothing.
    fluid_synth_set_gen(synth.get(), CHANNEL, GEN_VOLENVRELEASE,
                        static_cast<float>(-CENTS_PER_DOUBLING * std::log2(part.damp)));

    Signal signal;
    for (const auto& [frame, event] : eventsOf(part, seed)) {
        playUntil(frame, synth.get(), signal);
        fluid_synth_noteon(synth.get(), CHANNEL, event.key, event.velocity);
    }
    playUntil(signal.size() + framesIn(RELEASE_SECONDS), synth.get(), signal);
    return signal;
}

} // namespace sound
