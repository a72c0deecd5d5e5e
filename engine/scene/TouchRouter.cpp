/*
 * Offers a press to the listeners in turn, and passes moves and the release to those that claimed
 * it. Handlers may cancel the touch or hide and remove nodes, so each round runs over a list that
 * they cannot change and compares the cancellation count as it goes.
 */
#include "engine/scene/TouchRouter.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

void collect(const Ref<Node>& node, std::vector<Ref<Node>>& nodes) {
    if (!node->visible)
        return;
    // A parent comes before its children, so A with children B and C gives A, B, C, which
    // `listeners` reverses to C, B, A.
    nodes.push_back(node);
    for (const Ref<Node>& child : node->children())
        collect(child, nodes);
}

/// The top of the node's tree, or null when the node is hidden.
const Node* visibleRoot(const Node* node) {
    // Stops at the first hidden node on the way up, so a hidden ancestor gives null too.
    while (node->visible && node->parent())
        node = node->parent();
    return node->visible ? node : nullptr;
}

} // namespace

bool TouchRouter::Follower::listens() const {
    const Ref<Node> alive = node.lock();
    return alive && visibleRoot(alive.get()) == root;
}

void TouchRouter::Follower::cancel() const {
    if (const Ref<Node> alive = node.lock())
        alive->touchCancelled();
}

std::vector<Ref<Node>> TouchRouter::listeners(const Ref<Node>& root) {
    std::vector<Ref<Node>> nodes;
    collect(root, nodes);
    std::ranges::reverse(nodes);
    return nodes;
}

void TouchRouter::press(const std::vector<Ref<Node>>& listeners, Vec2 point) {
    cancel();
    // Read after the cancel above, which raises the count itself.
    const unsigned cancellations = m_cancellations;
    for (const Ref<Node>& node : listeners) {
        // The root is noted before the handler runs, as the handler may take the node out of its
        // tree.
        const Follower follower{node, visibleRoot(node.get())};
        const Claim claim = node->touchBegan(point);
        if (claim != Claim::Pass)
            m_followers.push_back(follower);
        // A cancel from inside the handler came before this follower was recorded, so a second one
        // is needed to reach it.
        if (m_cancellations != cancellations)
            return cancel();
        if (claim == Claim::Swallow)
            return;
    }
}

void TouchRouter::move(Vec2 point) {
    const unsigned cancellations = m_cancellations;
    for (const Follower& follower : std::vector(m_followers)) {
        // A follower that does not listen is passed over but kept, and learns at the release that
        // its touch was cancelled.
        if (m_cancellations == cancellations && follower.listens())
            follower.node.lock()->touchMoved(point);
    }
}

void TouchRouter::release(Vec2 point) {
    const unsigned cancellations = m_cancellations;
    // Emptied first, so a cancel from a handler finds no followers here; the changed count then
    // makes this loop cancel the rest.
    for (const Follower& follower : std::exchange(m_followers, {})) {
        if (m_cancellations == cancellations && follower.listens())
            follower.node.lock()->touchEnded(point);
        else
            follower.cancel();
    }
}

void TouchRouter::cancel() {
    ++m_cancellations;
    for (const Follower& follower : std::exchange(m_followers, {}))
        follower.cancel();
}

} // namespace engine
