// AudioManager: the facade over the engine's audio player (one music track,
// any number of effects) with the player's switches and volumes, kept as
// plain settings entries (KEY_AUDIO, KEY_AUDIO_BGM, KEY_AUDIO_SFX,
// KEY_AUDIO_BGM_VOLUME, KEY_AUDIO_SFX_VOLUME).
//
//   AudioManager::getInstance()->pauseAll(true);    // going to the background
//   AudioManager::getInstance()->resumeAll(false);  // back: resumes what the system paused
//
// pauseX(r) records whether the paused sound may come back: resumeX(false)
// resumes only what was paused with true; resumeX(true) always resumes.
#pragma once

#include <string>

class AudioManager {
public:
    static AudioManager* getInstance();

    void setAudio(bool on);
    bool getAudio() const { return audioOn; }
    void setBgm(bool on);
    bool getBgm() const { return bgmOn; }
    void setSfx(bool on);
    bool getSfx() const { return sfxOn; }

    void setBgmVolume(float volume);
    float getBgmVolume() const { return bgmVolume; }
    void setSfxVolume(float volume);
    float getSfxVolume() const { return sfxVolume; }
    void setVolume(float volume);

    void preloadBgm(const std::string& path);
    void playBgm(const std::string& path);
    void stopBgm();
    void pauseBgm(bool resumable);
    void resumeBgm(bool force);

    void preloadSfx(const std::string& path);
    void unloadSfx(const std::string& path);
    void playSfx(const std::string& path);
    void stopSfx();
    void pauseSfx(bool resumable);
    void resumeSfx(bool force);

    void pauseAll(bool resumable);
    void resumeAll(bool force);
    void stopAll();

    void saveSettings();
    // Reads the switches and volumes from the settings store again.
    void loadSettings();

    bool audioOn = true;
    bool bgmOn = true;
    bool sfxOn = true;
    bool bgmResumable = true;
    bool sfxResumable = true;
    float bgmVolume = 1.0f;
    float sfxVolume = 1.0f;
    std::string currentBgm;

private:
    AudioManager();
    static AudioManager* _audioManger;
};
