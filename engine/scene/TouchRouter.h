#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// Follows the one touch in progress for the nodes that claimed it.
class TouchRouter {
public:
    /// The visible nodes from `root` down, topmost first: the order in which input is offered.
    static std::vector<Ref<Node>> listeners(const Ref<Node>& root);

    void press(const std::vector<Ref<Node>>& listeners, Vec2 point);
    void move(Vec2 point);
    void release(Vec2 point);
    /// May be called from inside any touch handler.
    void cancel();

private:
    struct Follower {
        std::weak_ptr<Node> node;
        /// The top of its tree when it claimed the touch; for a node that leaves that tree the touch is over.
        const Node* root = nullptr;

        /// Whether the node is still in that tree, and not hidden.
        bool listens() const;
        void cancel() const;
    };

    std::vector<Follower> m_followers;
    /// Counts cancellations, so that a round of handlers notices one that happens in its midst.
    unsigned m_cancellations = 0;
};

} // namespace engine
