#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/action/Action.h"
#include "engine/gfx/Color.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

struct Canvas;

/// Where a child goes: `layer->add(sprite("a.png"), {.at = {8, 0}, .anchor = anchor::BottomLeft, .scale = 2})`.
struct Placement {
    Vec2 at{};
    Vec2 anchor = anchor::Centre;
    float scale = 1;
    int z = 0;
};

/// A node's answer to a touch that begins.
enum class Claim {
    Pass,   ///< not mine
    Share,  ///< follow it, and ask the nodes beneath as well
    Swallow ///< follow it, and ask nobody else
};

/// An action or a scheduled callback at work on a node.
struct Task {
    /// Tasks advance in the order they were started, all actions before all scheduled callbacks.
    std::pair<bool, std::uint64_t> order;
    std::function<void(Task&, double seconds)> advance;
    bool stopped = false;
};

/// Lets its holder end one action or scheduled callback. Dropping the handle ends nothing.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(const Ref<Task>& task) : m_task(task) {}

    /// Harmless when the task is over or the handle is empty.
    void stop() const;

private:
    std::weak_ptr<Task> m_task;
};

/// Anything in a scene. A child is placed in its parent's unscaled units, from the parent's bottom left corner.
/// Children draw over their parent in z order, equal z in the order added.
///
/// Any callback may stop any action, remove any node (its own too) or replace the scene. A callback that a node owns
/// must not hold a `Ref` to that node or to an ancestor, or neither is ever freed: capture `this` or `node.get()`.
class Node : public std::enable_shared_from_this<Node> {
public:
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node();

    Vec2 position;
    Vec2 anchor = anchor::Centre;
    Vec2 scale{1, 1};
    /// From 0 to 1. Opacity and colour pass to the children only in a `Menu`. A transparent node is still there.
    float opacity = 1;
    Color color;
    /// A hidden node hides its children, and none of them takes input.
    bool visible = true;

    void setScale(float both) { scale = {both, both}; }
    Size size() const { return m_size; }
    void setSize(Size size) { m_size = size; }
    /// The box that the node covers in its parent's units.
    Rect bounds() const;
    /// The box that the node covers on the screen.
    Rect screenBounds() const;

    /// Adds a child as it is, and hands it back.
    template <class T>
    Ref<T> add(Ref<T> child, int z = 0) {
        attach(child, z);
        return child;
    }

    /// Places a child, adds it and hands it back.
    template <class T>
    Ref<T> add(Ref<T> child, const Placement& placement) {
        child->position = placement.at;
        child->anchor = placement.anchor;
        child->setScale(placement.scale);
        return add(std::move(child), placement.z);
    }

    /// Leaves the parent, if any. The actions and callbacks of the node and of all below it end.
    void remove();
    void removeChildren();
    Node* parent() const { return m_parent; }
    /// Back to front.
    const std::vector<Ref<Node>>& children() const { return m_children; }

    /// The action starts at the next step, and advances only while the node is in the running scene.
    TaskHandle run(Action action);
    void stopActions();
    /// Calls back at every step, from the next one on.
    TaskHandle everyStep(std::function<void(float seconds)> callback);
    /// Calls back each time the interval has passed.
    TaskHandle every(float seconds, std::function<void()> callback);

    /// Input is offered to every visible node, topmost first. Points are in screen units.
    virtual Claim touchBegan(Vec2 /*point*/) { return Claim::Pass; }
    virtual void touchMoved(Vec2 /*point*/) {}
    virtual void touchEnded(Vec2 /*point*/) {}
    virtual void touchCancelled() {}
    /// These two answer whether they took the input. Positive notches scroll towards the top.
    virtual bool backKey() { return false; }
    virtual bool wheel(Vec2 /*point*/, float /*notches*/) { return false; }

    /// Adds the node and all below it to a frame.
    virtual void drawTree(Canvas& canvas, const Transform& parentToScreen);

protected:
    /// Adds the node's own quads, beneath those of its children.
    virtual void draw(Canvas& /*canvas*/, const Transform& /*toScreen*/) {}
    virtual Transform toParent() const;

private:
    friend class Timeline;

    void attach(Ref<Node> child, int z);
    TaskHandle start(bool scheduled, std::function<void(Task&, double)> advance);
    void stopTree();

    Size m_size;
    int m_z = 0;
    Node* m_parent = nullptr;
    std::vector<Ref<Node>> m_children;
    std::vector<Ref<Task>> m_tasks;
};

} // namespace engine
