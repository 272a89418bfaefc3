// The simple audio player on SDL2_mixer: one music track and any number of
// sound effects, looked up through FileUtils. It opens the audio device on
// first use, and opens the mixer library then too; with no sound device it
// opens SDL's silent "dummy" driver instead, and if even that fails, or the
// mixer is missing, every call is a no-op (logged once), so the game never
// depends on hearing anything.
//
//   auto& audio = eng::AudioPlayer::instance();
//   audio.playMusic("bgm/home.ogg", true);
//   audio.pauseMusic(); audio.resumeMusic();
//   int id = audio.playEffect("se/tap.wav");
//   audio.setEffectsVolume(0.5f);
#pragma once

#include "engine/base/service_slot.h"

#include <map>
#include <string>

struct _Mix_Music;
struct Mix_Chunk;

namespace eng {

struct MixerLibrary;

class AudioPlayer {
public:
    static AudioPlayer& instance();
    ~AudioPlayer() { close(); }

    // Whether a device (real or dummy) is open; opens it on the first call.
    bool available();
    // The SDL audio driver in use ("alsa", "pulseaudio", "dummy"), or "" when none.
    std::string driver() const;

    void preloadMusic(const std::string& path);
    void playMusic(const std::string& path, bool loop = true);
    void stopMusic(bool releaseData = true);
    void pauseMusic();
    void resumeMusic();
    bool isMusicPlaying() const;        // playing or paused
    void setMusicVolume(float volume);  // 0..1
    float musicVolume() const { return musicVolume_; }

    // Returns the effect's id (its channel), or -1 when it cannot play.
    int playEffect(const std::string& path, bool loop = false, float pan = 0.0f, float gain = 1.0f);
    void stopEffect(int id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    bool isEffectLoaded(const std::string& path) const { return effects_.count(path) > 0; }
    void setEffectsVolume(float volume);  // 0..1
    float effectsVolume() const { return effectsVolume_; }

    // Releases every sound and closes the device (tests; the next call opens it again).
    void close();

private:
    friend class ServiceSlot<AudioPlayer>;
    AudioPlayer() = default;
    Mix_Chunk* effect(const std::string& path);

    enum class State { Closed, Open, Unavailable };
    State state_ = State::Closed;
    const MixerLibrary* mixer_ = nullptr;  // opened with the device
    _Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::map<std::string, Mix_Chunk*> effects_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace eng
