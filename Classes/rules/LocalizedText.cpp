#include "rules/LocalizedText.h"

#include "state/DataManager.h"

namespace velmora {

const char* localized(const LocalizedText& text) {
    return text.at(DataManager::getLang());
}

} // namespace velmora
