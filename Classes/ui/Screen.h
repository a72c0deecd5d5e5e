#pragma once

#include "engine/scene/Layer.h"
#include "ui/Navigation.h"

namespace velmora {

/// What every screen is: the root of a scene, built whole by its constructor. It swallows the touches that nothing on
/// it takes and hands the back key to `Close_Pop`. When it is replaced its nodes, actions and images go with it.
class Screen : public engine::Layer {
public:
    ScreenId id() const { return m_Id; }

    engine::Claim touchBegan(engine::Vec2 /*point*/) override { return engine::Claim::Swallow; }
    bool backKey() final;

protected:
    explicit Screen(ScreenId id) : m_Id(id) {}

    /// Closes the top popup or, with none, takes the screen's way back.
    virtual void Close_Pop() {}
    /// Drops the cached images that nothing shows any more.
    static void RemoveUnUse();

    const engine::Size m_VisibleSize = size();

private:
    ScreenId m_Id;
};

} // namespace velmora
