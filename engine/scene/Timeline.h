#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// The tasks of one step. They are gathered before anything happens in it, so what starts during a step waits for the
/// next, and their nodes are kept alive until it ends, so a callback may remove any of them.
class Timeline {
public:
    void gather(const Ref<Node>& root);
    /// Advances what was gathered, for as long as `goOn` holds.
    void advance(double seconds, const std::function<bool()>& goOn);

private:
    struct Entry {
        Ref<Node> node;
        Ref<Task> task;
    };

    std::vector<Entry> m_entries;
};

} // namespace engine
