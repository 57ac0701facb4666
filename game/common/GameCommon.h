// The process-wide game state: persisted scores, game type, theme, first-run mark and sound
// switches in the engine's key-value store, the in-memory background flag, and the sounds.
#pragma once

// One instance per process, made on the first getInstance() and never destroyed. Every setter
// writes its one key and flushes the whole store at once, so a value survives the process being
// killed right after the call. Game types: 0 Normal, 1 Difficult, 2 Funny; any other type has
// no score keys (reads answer 0, writes store nothing).
class GameCommon {
public:
    static GameCommon* getInstance();
    virtual ~GameCommon();

    int score(int type) const;
    void setScore(int score, int type);
    int bestScore(int type) const;
    // Stores what it is given; deciding that a score beats the best is the caller's job.
    void setBestScore(int score, int type);

    int gameType() const;
    void setGameType(int type);
    // The theme, 0 Night to 4 Sunset (stored as an integer under "isDayMode").
    int gameBgMode() const;
    void setGameBgMode(int mode);
    // True until setFirstRun() has stored the mark.
    bool isFirstRun() const;
    void setFirstRun();

    bool isRunningInbackground() const { return background_; }
    void setBackgroundFlag(bool inBackground) { background_ = inBackground; }

    // ---- sound ---------------------------------------------------------------------------
    // Preloads the music and the eight preloaded effects, then sets the volumes.
    void loadEffects();
    // Starts the tune from its beginning, looping, whatever the switch says (callers decide).
    void playBgMusic();
    bool shouldStopBgMusic() const;
    // The music toggle: flips "stopPlayBgMusic", starts or stops the tune, sends the event.
    void setPlayBgMusic();
    bool isMute() const;
    // The effects toggle: flips "stopPlayEffect", resumes or stops effects, sends the event.
    void setMuteEffect();

    // Each plays its file once unless the effects are switched off (read on every call).
    void playClickEffect();
    void playChooseEffect();
    void playPutDownEffect();
    void playPutDownFailEffect();
    void playEraseEffect();
    void playErase2LinesEffect();
    void playErase3LinesEffect();
    void playWinEffect();
    void playLoseEffect();
    void playAddBadCellEffect();
    void playAddEraseEffect();

private:
    GameCommon() = default;
    void playEffect(const char* file);

    bool background_ = false;
};
