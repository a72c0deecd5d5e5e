/*
 * Writes a signal to disk in the format that its extension selects, and throws if not every frame
 * was written.
 */
#include "SoundFile.h"

#include "Words.h"

#include <sndfile.hh>

#include <map>

namespace sound {
namespace {

constexpr double MP3_COMPRESSION = 0.15;

const std::map<std::string, int> FORMATS{{".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                                         {".mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}};

} // namespace

void save(const Signal& signal, const std::filesystem::path& path) {
    const int format = lookUp(FORMATS, path.extension().string(), "kind of file");
    // A bare file name has no parent folder until it is made absolute.
    std::filesystem::create_directories(std::filesystem::absolute(path).parent_path());
    SndfileHandle file(path.string(), SFM_WRITE, format, 2, SAMPLE_RATE);
    double compression = MP3_COMPRESSION;
    // The level has to be set before the first frame is encoded.
    file.command(SFC_SET_COMPRESSION_LEVEL, &compression, sizeof compression);
    if (file.writef(signal.front().data(), std::ssize(signal)) != std::ssize(signal))
        throw std::runtime_error("cannot write " + path.string() + ": " + file.strError());
}

} // namespace sound
