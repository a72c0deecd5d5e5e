/*
 * Turns a set of saved values into text and back, under a header line that carries a hash of the
 * text below it. Writing encodes the values, puts the header on top and renames a finished draft
 * over the old file. Reading computes the header again from the body and decodes only when the two
 * lines are equal.
 */
#include "host/Backup.h"

#include "engine/platform/Files.h"

#include <fmt/core.h>
#include <unistd.h>

#include <cstdio>
#include <iomanip>
#include <sstream>

namespace host {
namespace {

/// The file's first line: the format, and the FNV-1a hash of all that follows.
std::string headerFor(const std::string& body) {
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const unsigned char byte : body)
        hash = (hash ^ byte) * 0x100000001b3;
    return fmt::format("velmora-backup 1 {:016x}", hash);
}

/// The time, then a line for each value: a quoted key, and a number or a quoted text.
std::string encode(const Backup& backup) {
    std::ostringstream out;
    out << backup.time << '\n';
    for (const auto& [key, value] : backup.values) {
        out << std::quoted(key) << ' ';
        if (const auto* text = std::get_if<std::string>(&value))
            out << std::quoted(*text) << '\n';
        else
            out << std::get<std::int64_t>(value) << '\n';
    }
    return std::move(out).str();
}

std::optional<Backup> decode(const std::string& body) {
    std::istringstream in(body);
    Backup backup;
    in >> backup.time;
    // Skipping blanks first lets the newline after the last value end the loop. Reaching the end
    // this way does not set the fail bit, so the test at the end still tells a complete body from
    // a broken one.
    while (in && !(in >> std::ws).eof()) {
        std::string key;
        in >> std::quoted(key) >> std::ws;
        // The first character after the key picks the type: a quote means text, anything else must
        // parse as a number.
        auto& value = backup.values[key];
        if (in.peek() == '"')
            in >> std::quoted(value.emplace<std::string>());
        else
            in >> value.emplace<std::int64_t>();
    }
    return in ? std::optional(std::move(backup)) : std::nullopt;
}

// True only when every byte has left the C buffer and fsync has pushed it to the disk. A rename
// before that could put the name on a file whose content is lost in a power cut.
bool writeThrough(const std::string& file, const std::string& content) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wbe"), std::fclose);
    return out && std::fwrite(content.data(), 1, content.size(), out.get()) == content.size() &&
           std::fflush(out.get()) == 0 && fsync(fileno(out.get())) == 0;
}

} // namespace

std::optional<Backup> Backup::read(const std::string& file) {
    std::istringstream in(engine::fileContents(file).value_or(""));
    std::string header;
    std::ostringstream body;
    if (!std::getline(in, header) || !(body << in.rdbuf()) || header != headerFor(body.str()))
        return std::nullopt;
    return decode(body.str());
}

bool Backup::write(const std::string& file) const {
    const std::string body = encode(*this);
    const std::string draft = file + ".new";
    if (writeThrough(draft, headerFor(body) + '\n' + body) && std::rename(draft.c_str(), file.c_str()) == 0)
        return true;
    // A draft that was not renamed is of no use, so it does not stay behind.
    unlink(draft.c_str());
    return false;
}

} // namespace host
