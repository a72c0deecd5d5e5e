/*
 * Keeps the tree of nodes, works out their boxes and starts their tasks. A parent owns its
 * children while a child points back with a raw pointer, so each way of leaving a parent clears
 * that pointer. Tasks are only queued or flagged as stopped here: the Timeline advances them, and
 * drops the flagged ones when it next gathers.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <utility>

namespace engine {

void TaskHandle::stop() const {
    if (const Ref<Task> task = m_task.lock())
        task->stopped = true;
}

Node::~Node() {
    // A child that is also held elsewhere outlives its parent, and would be left pointing at freed
    // memory.
    for (const Ref<Node>& child : m_children)
        child->m_parent = nullptr;
}

Transform Node::toParent() const {
    // The offset is where the bottom left corner lands: size 100 by 40, anchor (0.5, 0.5), scale 2
    // and position (200, 100) give (100, 60).
    return {scale, position - m_size.extent() * anchor * scale};
}

Rect Node::bounds() const {
    return toParent().apply(Rect{{}, m_size});
}

Rect Node::screenBounds() const {
    Rect box = bounds();
    for (const Node* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent)
        box = ancestor->toParent().apply(box);
    return box;
}

void Node::attach(Ref<Node> child, int z) {
    // Moving a child from another parent ends its tasks and those below it; one without a parent
    // keeps what it has already started.
    if (child->m_parent)
        child->remove();
    child->m_parent = this;
    child->m_z = z;
    // Goes before the first child with a greater z: adding z 1 to 0, 1, 2 puts it between 1 and 2.
    const auto above = std::ranges::find_if(m_children, [z](const Ref<Node>& other) { return other->m_z > z; });
    m_children.insert(above, std::move(child));
}

void Node::remove() {
    if (!m_parent)
        return;
    const Ref<Node> self = shared_from_this(); // the parent may hold the last reference
    std::erase(std::exchange(m_parent, nullptr)->m_children, self);
    stopTree();
}

void Node::removeChildren() {
    for (const Ref<Node>& child : std::exchange(m_children, {})) {
        child->m_parent = nullptr;
        child->stopTree();
    }
}

void Node::stopTree() {
    // The flag is needed besides the emptied list, since the Timeline may still hold these tasks
    // for the current step.
    for (const Ref<Task>& task : std::exchange(m_tasks, {}))
        task->stopped = true;
    for (const Ref<Node>& child : m_children)
        child->stopTree();
}

TaskHandle Node::start(bool scheduled, std::function<void(Task&, double)> advance) {
    // One count for all nodes, so that start order holds across the whole tree.
    static std::uint64_t started = 0;
    m_tasks.push_back(std::make_shared<Task>(Task{{scheduled, ++started}, std::move(advance)}));
    return TaskHandle(m_tasks.back());
}

TaskHandle Node::run(Action action) {
    return start(false, [this, action = std::move(action), run = Action::Run()](Task& task, double seconds) mutable {
        // The action is started at its first advance, so it meets the node as it is then and not
        // as it was when `run` was called.
        if (!run)
            run = action.start(*this);
        if (run(seconds, task.stopped))
            task.stopped = true;
    });
}

void Node::stopActions() {
    for (const Ref<Task>& task : m_tasks) {
        const bool scheduled = task->order.first;
        if (!scheduled)
            task->stopped = true;
    }
}

TaskHandle Node::everyStep(std::function<void(float)> callback) {
    return start(true,
                 [callback = std::move(callback)](Task&, double seconds) { callback(static_cast<float>(seconds)); });
}

TaskHandle Node::every(float seconds, std::function<void()> callback) {
    // The interval is built from actions but runs as a scheduled task, so `stopActions` leaves it
    // going.
    const Action::Run run = forever(sequence(wait(seconds), call(std::move(callback)))).start(*this);
    return start(true, [run](Task& task, double passed) { run(passed, task.stopped); });
}

void Node::drawTree(Canvas& canvas, const Transform& parentToScreen) {
    if (!visible)
        return;
    const Transform toScreen = parentToScreen * toParent();
    // Skips only the node's own quads; the children are still visited.
    if (opacity > 0 && toScreen.scale.x > 0 && toScreen.scale.y > 0)
        draw(canvas, toScreen);
    for (const Ref<Node>& child : m_children)
        child->drawTree(canvas, toScreen);
}

} // namespace engine
