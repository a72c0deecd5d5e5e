#pragma once

#include "Files.h"

namespace baker {

struct BakeOptions {
    fs::path sources;
    fs::path assets;
    /// Shell patterns for the output paths to bake; none means all.
    std::vector<std::string> only{};
    /// If set, each chosen picture is also written there as plain SVG.
    fs::path svgFolder{};
    /// Zero means one thread for each core.
    unsigned jobs = 0;
};

struct BakeReport {
    std::vector<std::string> pictures;
    int redrawn = 0;
    std::vector<std::string> errors;
};

/// Brings the chosen pictures up to date. An index in the assets folder holds the hash of the document that each
/// was drawn from; a full bake also deletes the indexed pictures that no recipe makes any more.
/// A faulty picture is reported and the others go on; a faulty table throws.
BakeReport bake(const BakeOptions& options);

} // namespace baker
