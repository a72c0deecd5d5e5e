/*
 * Passes each call to the host that was set last, and gives nothing when there is none.
 */
#include "engine/platform/Host.h"

namespace engine {
namespace {

std::shared_ptr<Host> currentHost;

} // namespace

void setHost(std::shared_ptr<Host> host) {
    currentHost = std::move(host);
}

std::optional<int> callHost(const HostCall& call) {
    return currentHost ? currentHost->call(call) : std::nullopt;
}

} // namespace engine
