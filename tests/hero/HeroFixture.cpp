/*
 * Starts hero tests from reset data, in the campaign, past the tutorial.
 */
#include "tests/hero/HeroFixture.h"

#include "state/HandOver.h"

using namespace velmora;

HeroFixture::HeroFixture() {
    data->DataReset();
    data->setBattleType(BATTLE_CAMPAIGN);
    data->setTuto(TUTO_DONE);
    m_SelectChapter = 1;
}
