#pragma once

#include "rules/Fighter.h"

namespace velmora {

/// The player's hero. It grows as if three levels higher, and is never dealt the same random hand twice in a row.
class Player : public Fighter {
public:
    /// A hero with the stats of its row, not yet grown.
    explicit Player(int type);
    /// A hero grown to `level`.
    Player(int type, int level);

    /// The hero as the save has it: at the account's level, with its skills.
    static Player fromSave(int hero);

    void setCard(int atk, int mag, int gad) override;
    void setRandomDec() override;
    /// Whether these counts differ from the last hand dealt.
    bool checkCard(int atk, int mag, int gad) const;

private:
    Hand m_LastDeal;
};

} // namespace velmora
