/*
 * Bakes one source text into a sound file: parses it, mixes the piece with the bank and saves the
 * result. Failures travel up as exceptions to `main`, which prints them and returns a failing
 * status.
 */
#include "Mix.h"
#include "Parser.h"
#include "SoundFile.h"

#include <fstream>
#include <iostream>

namespace {

void bake(const std::string& bank, const std::string& source, const std::string& output) {
    std::ifstream text(source);
    if (!text)
        throw std::runtime_error(source + ": cannot be read");
    const sound::Piece piece = sound::parse(text, source);
    // Errors from mixing and saving get the source's name here; `parse` is handed the name itself.
    try {
        sound::save(sound::mix(piece, bank), output);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(source + ": " + error.what());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: sound_baker BANK SOURCE OUTPUT\n";
        return EXIT_FAILURE;
    }
    try {
        bake(argv[1], argv[2], argv[3]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
