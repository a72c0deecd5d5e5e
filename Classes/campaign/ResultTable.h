#pragma once

#include "campaign/Settlement.h"
#include "engine/scene/Sprite.h"

namespace velmora {

/// The board of the result screen: which battle it was, the verdict with its flash, and the reward.
class ResultTable : public engine::Sprite {
public:
    explicit ResultTable(const Settlement& settlement);

private:
    void createTitle(const Settlement& settlement);
    void createReward(const Settlement& settlement);
    void createFx(BattleResult result);
    engine::Ref<engine::Sprite> addFx(const std::string& image, int z);
};

} // namespace velmora
