/*
 * Builds a save through the game's own DataManager, so that a test can start from a chosen chapter
 * and level.
 */
#include "tests/support/PreparedSave.h"

#include "engine/store/Store.h"
#include "state/DataManager.h"

using namespace velmora;

namespace testing_support {

void prepareSave(int clearedChapters, int level) {
    // Lives to the end of the function, so all the writes below belong to one transaction.
    const engine::Store::Transaction together(engine::store());
    engine::store().setBool("isOpening", true);
    engine::store().setBool("isFirst", true);

    DataManager& data = *DataManager::get_instance();
    // Goes before the setters, whose values it would otherwise wipe.
    data.DataReset();
    data.setTuto(TUTO_DONE);
    data.setPlayerLV(level);
    for (int chapter = 1; chapter <= CHAPTER_COUNT; ++chapter)
        data.setChapter(chapter, chapter <= clearedChapters ? CHAPTER_CLEARED : CHAPTER_NONE);
}

} // namespace testing_support
