#pragma once

#include <string>

namespace velmora {

inline constexpr const char* MUSIC_MENU = "velmora_snd/bgm1.mp3";
inline constexpr const char* MUSIC_BATTLE = "velmora_snd/bgm2.mp3";

inline constexpr const char* SOUND_BUFF = "velmora_snd/buff.wav";
inline constexpr const char* SOUND_BUTTON = "velmora_snd/button1.wav";
inline constexpr const char* SOUND_BUTTON_BACK = "velmora_snd/button2.wav";
inline constexpr const char* SOUND_CARD = "velmora_snd/card.wav";
inline constexpr const char* SOUND_DEFENSE = "velmora_snd/defense.wav";
inline constexpr const char* SOUND_HEAL = "velmora_snd/heal.wav";
inline constexpr const char* SOUND_LEVEL = "velmora_snd/level.wav";
inline constexpr const char* SOUND_LOSE = "velmora_snd/lose.mp3";
inline constexpr const char* SOUND_MAGIC_DAMAGE = "velmora_snd/magic_damage.wav";
inline constexpr const char* SOUND_MATCH = "velmora_snd/match.wav";
inline constexpr const char* SOUND_READY = "velmora_snd/ready.wav";
inline constexpr const char* SOUND_RELOAD = "velmora_snd/reset.wav";
inline constexpr const char* SOUND_RESSET = "velmora_snd/resset.wav";
inline constexpr const char* SOUND_SET = "velmora_snd/set.wav";
inline constexpr const char* SOUND_SKILL = "velmora_snd/skill.mp3";
inline constexpr const char* SOUND_SWORD_DAMAGE = "velmora_snd/sword_damage.wav";
inline constexpr const char* SOUND_WIN = "velmora_snd/win.wav";

/// The blade, cry and spell of fighter type 0-9. Fighters who are no casters share one spell.
std::string swordSound(int type);
std::string screamSound(int type);
std::string magicSound(int type);

/// Plays music and effects, unless the player has switched them off. The options are read at each call.
class SoundManager {
public:
    static SoundManager* getInstance();

    /// Loads the music and the effects, so that none is late the first time it plays.
    void PreLoading() const;

    /// Loops a track in place of the current one.
    static void PlayBGM(const std::string& path);
    static void StopBGM();
    static void PlaySound(const std::string& path);

private:
    SoundManager() = default;
};

} // namespace velmora
