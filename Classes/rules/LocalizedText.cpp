/*
 * Korean and Japanese devices get texts in their own language, and any other language code falls
 * back to English.
 */
#include "rules/LocalizedText.h"

#include "engine/platform/System.h"

namespace velmora {

Lang deviceLang() {
    const std::string code = engine::deviceLanguage();
    if (code == "ko")
        return LANG_KOREAN;
    return code == "ja" ? LANG_JAPANESE : LANG_ENGLISH;
}

const char* translated(const LocalizedText& text) {
    return text.at(deviceLang());
}

} // namespace velmora
