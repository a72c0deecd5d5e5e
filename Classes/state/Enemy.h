#pragma once

#include "rules/Fighter.h"

namespace velmora {

/// The opponent. It makes no plans: it answers each placement by what the player still holds.
class Enemy : public Fighter {
public:
    /// An opponent with the stats of its row, not yet grown.
    explicit Enemy(int type);
    /// An opponent grown to `level`.
    Enemy(int type, int level);

    void setRandomDec() override;

    /// Chooses a card and places it on `slot`. The player's hand still includes the card being placed.
    void DecCreate(int slot, const Hand& playerHand);

    /// Place a card of that kind; without one, the kind it beats; without that either, the third.
    void setATK(int slot) { placeWanted(slot, CARD_ATK); }
    void setMAG(int slot) { placeWanted(slot, CARD_MAG); }
    void setGAD(int slot) { placeWanted(slot, CARD_GAD); }

private:
    void placeWanted(int slot, CardKind wanted);
};

} // namespace velmora
