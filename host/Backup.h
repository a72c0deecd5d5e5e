#pragma once

#include "engine/store/Store.h"

namespace host {

/// A copy of every saved value: what stands in for the cloud on a desktop. Its file is text under a checksum.
struct Backup {
    /// In seconds since the epoch.
    std::int64_t time = 0;
    engine::Store::Values values;

    /// Nothing when the file is missing or damaged.
    static std::optional<Backup> read(const std::string& file);
    /// A write that fails or is killed leaves the earlier file whole.
    bool write(const std::string& file) const;
};

} // namespace host
