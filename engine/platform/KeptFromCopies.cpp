#include "engine/platform/KeptFromCopies.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <stdexcept>

namespace engine {
namespace {

constexpr std::size_t MostKept = 8;
/// Slots hold a descriptor plus one, so that a slot starts empty.
constexpr int Empty = 0;

// Slots and not a container: a copy may be made while another thread changes them, and it can take no lock.
std::array<std::atomic<int>, MostKept> kept{};

} // namespace

KeptFromCopies::KeptFromCopies(int descriptor) {
    for (m_slot = 0; m_slot < kept.size(); ++m_slot) {
        int empty = Empty;
        if (kept[m_slot].compare_exchange_strong(empty, descriptor + 1))
            return;
    }
    throw std::length_error("too many descriptors kept from copies of the process");
}

KeptFromCopies::~KeptFromCopies() {
    kept[m_slot] = Empty;
}

void closeWhatCopiesMayNotKeep() {
    for (const auto& slot : kept) {
        if (const int held = slot.load(); held != Empty)
            close(held - 1);
    }
}

} // namespace engine
