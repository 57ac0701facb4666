// The persisted game state and the sounds, on the engine's key-value store and audio engine.
#include "common/GameCommon.h"

#include "common/GameTypes.h"
#include "common/PlatformUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"

namespace {

// Nothing here resets or deletes it once set. The single object matters for the background flag,
// the one value held in memory; scores and switches go through the store.
GameCommon* gInstance = nullptr;

constexpr const char* kMusicFile = "sounds_android/bgMusic.mp3";
// Both switches are stored as "off" marks, so a missing key reads as false and sound is on at a
// first launch. GameApplication reads this key by its literal text, so a rename has to be made
// there too.
constexpr const char* kStopMusicKey = "stopPlayBgMusic";
constexpr const char* kStopEffectKey = "stopPlayEffect";

// The score keys of a game type, in the order of the type numbers; null for a number that names
// no type. Kept as strings: the score is
// read at every step of its count-up, and a key too long for a string's own room would be
// copied to the heap at each read.
const std::string* scoreKey(int type) {
    // Built once and kept for the life of the process, so the pointer handed out stays valid. Type
    // 1 gives "UserScoreDifficult"; a type added to GameTypes needs its key here and in
    // bestScoreKey, at the index equal to its number.
    static const std::string keys[GameTypes::kCount] = {"UserScore", "UserScoreDifficult", "UserScoreFunny"};
    return GameTypes::isValid(type) ? &keys[type] : nullptr;
}

const std::string* bestScoreKey(int type) {
    static const std::string keys[GameTypes::kCount] = {"BestScore", "BestScoreDifficult", "BestScoreFunny"};
    // The range test comes before the indexing, so -1 or 3 gives null and never reads outside the
    // array.
    return GameTypes::isValid(type) ? &keys[type] : nullptr;
}

engine::UserDefault& store() { return engine::UserDefault::getInstance(); }

}  // namespace

GameCommon* GameCommon::getInstance() {
    if (gInstance == nullptr) gInstance = new GameCommon();
    return gInstance;
}

GameCommon::~GameCommon() = default;

int GameCommon::score(int type) const {
    const std::string* key = scoreKey(type);
    return key != nullptr ? store().getIntegerForKey(*key, 0) : 0;
}

void GameCommon::setScore(int score, int type) {
    // An invalid type skips only the write; the flush still runs and covers values other code has
    // set without flushing, such as the language code recorded at start-up.
    if (const std::string* key = scoreKey(type)) store().setIntegerForKey(*key, score);
    store().flush();
}

int GameCommon::bestScore(int type) const {
    const std::string* key = bestScoreKey(type);
    return key != nullptr ? store().getIntegerForKey(*key, 0) : 0;
}

void GameCommon::setBestScore(int score, int type) {
    if (const std::string* key = bestScoreKey(type)) store().setIntegerForKey(*key, score);
    store().flush();
}

// The stored number is returned unchecked, and a missing key gives 0, the normal game.
int GameCommon::gameType() const { return store().getIntegerForKey("GameType", 0); }

void GameCommon::setGameType(int type) {
    store().setIntegerForKey("GameType", type);
    store().flush();
}

int GameCommon::gameBgMode() const { return store().getIntegerForKey("isDayMode", 0); }

void GameCommon::setGameBgMode(int mode) {
    store().setIntegerForKey("isDayMode", mode);
    store().flush();
}

// The stored mark means the first run is over, hence the negation: a missing key reads as false
// and answers true.
bool GameCommon::isFirstRun() const { return !store().getBoolForKey("FirstRun", false); }

void GameCommon::setFirstRun() {
    store().setBoolForKey("FirstRun", true);
    store().flush();
}

void GameCommon::loadEffects() {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.preloadBackgroundMusic(kMusicFile);
    for (const char* file : {"sounds_android/click.wav", "sounds_android/choose.wav", "sounds_android/putDown.ogg",
                             "sounds_android/putdownFail.wav", "sounds_android/win.ogg", "sounds_android/lose.ogg",
                             "sounds_android/delete.ogg", "sounds_android/delete3lines.wav"}) {
        audio.preloadEffect(file);
    }
    audio.setEffectsVolume(0.6f);
    audio.setBackgroundMusicVolume(0.4f);
}

// Must not test the switch itself: setPlayBgMusic calls this while the key still says off, so a
// test here would leave the music silent when it is turned on.
void GameCommon::playBgMusic() { engine::AudioEngine::getInstance().playBackgroundMusic(kMusicFile, true); }

bool GameCommon::shouldStopBgMusic() const { return store().getBoolForKey(kStopMusicKey, false); }

void GameCommon::setPlayBgMusic() {
    // Kept in a local because the key has already flipped when the event is sent. With true
    // stored, the tune starts, false is stored and "turn on bgMusic" is logged.
    const bool wasOff = store().getBoolForKey(kStopMusicKey, false);
    if (wasOff) {
        playBgMusic();
        store().setBoolForKey(kStopMusicKey, false);
    } else {
        engine::AudioEngine::getInstance().stopBackgroundMusic(false);
        store().setBoolForKey(kStopMusicKey, true);
    }
    store().flush();
    PlatformUtils::logEvent(wasOff ? "turn on bgMusic" : "turn off bgMusic");
}

bool GameCommon::isMute() const { return store().getBoolForKey(kStopEffectKey, false); }

void GameCommon::setMuteEffect() {
    engine::log("sound on/off");
    const bool wasOff = store().getBoolForKey(kStopEffectKey, false);
    if (wasOff) {
        engine::AudioEngine::getInstance().resumeAllEffects();
        store().setBoolForKey(kStopEffectKey, false);
    } else {
        // Cuts off the effects sounding now; later ones are held back by the stored switch, which
        // playEffect reads.
        engine::AudioEngine::getInstance().stopAllEffects();
        store().setBoolForKey(kStopEffectKey, true);
    }
    store().flush();
    PlatformUtils::logEvent(wasOff ? "turn on effects" : "turn off effects");
}

// Every effect method below goes through here, so this one test of the switch covers them all.
void GameCommon::playEffect(const char* file) {
    // Read on every call: the switch can change under a running screen.
    if (store().getBoolForKey(kStopEffectKey, false)) return;
    engine::AudioEngine::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

// Paths that also appear in loadEffects have to be spelled the same in both places, or the
// preloaded file is not the one played.
void GameCommon::playClickEffect() { playEffect("sounds_android/click.wav"); }
void GameCommon::playChooseEffect() { playEffect("sounds_android/choose.wav"); }
void GameCommon::playPutDownEffect() { playEffect("sounds_android/putDown.ogg"); }
void GameCommon::playPutDownFailEffect() { playEffect("sounds_android/putdownFail.wav"); }
void GameCommon::playEraseEffect() { playEffect("sounds_android/delete.ogg"); }
void GameCommon::playErase2LinesEffect() { playEffect("sounds_android/delete2lines.mp3"); }
void GameCommon::playErase3LinesEffect() { playEffect("sounds_android/delete3lines.wav"); }
void GameCommon::playWinEffect() { playEffect("sounds_android/win.ogg"); }
void GameCommon::playLoseEffect() { playEffect("sounds_android/lose.ogg"); }
void GameCommon::playAddBadCellEffect() { playEffect("sounds_android/addBadCell.wav"); }
void GameCommon::playAddEraseEffect() { playEffect("sounds_android/addEffect.wav"); }
