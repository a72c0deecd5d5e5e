/*
 * Collects the tasks of one or more trees, then advances them in a single order and forgets them,
 * which also releases their nodes.
 */
#include "engine/scene/Timeline.h"

#include <algorithm>

namespace engine {

void Timeline::gather(const Ref<Node>& root) {
    std::erase_if(root->m_tasks, [](const Ref<Task>& task) { return task->stopped; });
    for (const Ref<Task>& task : root->m_tasks)
        m_entries.push_back({root, task});
    for (const Ref<Node>& child : root->m_children)
        gather(child);
}

void Timeline::advance(double seconds, const std::function<bool()>& goOn) {
    // False sorts before true, so an action {false, 7} goes ahead of a callback {true, 3},
    // whichever nodes they belong to.
    std::ranges::sort(m_entries, {}, [](const Entry& entry) { return entry.task->order; });
    for (const Entry& entry : m_entries) {
        // Checked just before each task, because an earlier one may have stopped it.
        if (!entry.task->stopped && goOn())
            entry.task->advance(*entry.task, seconds);
    }
    m_entries.clear();
}

} // namespace engine
