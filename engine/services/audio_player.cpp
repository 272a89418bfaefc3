// AudioPlayer on SDL2_mixer (see audio_player.h).
#include "engine/services/audio_player.h"

#include "engine/base/log.h"
#include "engine/services/file_utils.h"
#include "engine/services/mixer_library.h"

#include <SDL.h>

#include <algorithm>

namespace eng {
namespace {

// Plays one music track at a time and effects on up to 32 channels, opening the sound device when
// first needed. Preloading and playing go through available(), which opens it; stop, pause and
// volume calls act only on a device already open. The player owns what it loads: the track in
// music_ and the effects in effects_, keyed by the path the caller gave. close() frees them before
// the mixer shuts down and returns to the closed state, from which a later play opens the device
// again.
constexpr int kChannels = 32;

// Adding 0.5 rounds to the nearest step: 0.7 of 128 is 89.6 and becomes 90, where plain truncation
// would give 89.
int mixVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

bool openDevice(const MixerLibrary& mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (mixer.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        // Undoes the init above, so that a second attempt starts the audio subsystem afresh and
        // takes up a changed driver hint.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mixer.AllocateChannels(kChannels);
    return true;
}

std::string resolve(const std::string& path) {
    std::string full = FileUtils::instance().fullPathForFilename(path);
    if (full.empty()) log::warning("AudioPlayer: no sound file %s", path.c_str());
    return full;
}

}  // namespace

AudioPlayer& AudioPlayer::instance() { return ServiceSlot<AudioPlayer>::get(); }

bool AudioPlayer::available() {
    // The outcome is remembered: after a failure later calls return false without trying again,
    // until close() resets the state.
    if (state_ != State::Closed) return state_ == State::Open;
    mixer_ = mixerLibrary();
    if (!mixer_) {
        state_ = State::Unavailable;
        return false;
    }
    mixer_->Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (openDevice(*mixer_)) {
        state_ = State::Open;
    } else {
        log::info("AudioPlayer: no sound device (%s); playing silently", SDL_GetError());
        // The environment's driver choice must not stop the fallback.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        state_ = openDevice(*mixer_) ? State::Open : State::Unavailable;
        if (state_ == State::Unavailable) log::error("AudioPlayer: no audio at all (%s); sound is off", SDL_GetError());
    }
    if (state_ == State::Open) {
        // Volumes set before the device opened were only stored, so they are applied now; channel
        // -1 means all channels.
        mixer_->VolumeMusic(mixVolume(musicVolume_));
        mixer_->Volume(-1, mixVolume(effectsVolume_));
    }
    return state_ == State::Open;
}

std::string AudioPlayer::driver() const {
    const char* name = state_ == State::Open ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

void AudioPlayer::preloadMusic(const std::string& path) {
    // Asking for the track already loaded changes nothing, so music that is playing is not
    // interrupted.
    if (!available() || (music_ && musicPath_ == path)) return;
    std::string full = resolve(path);
    if (full.empty()) return;
    Mix_Music* loaded = mixer_->LoadMUS(full.c_str());
    if (!loaded) {
        log::warning("AudioPlayer: cannot load music %s: %s", path.c_str(), Mix_GetError());
        return;
    }
    // The old track goes only after the new one has loaded; a missing or unreadable file leaves
    // the current music playing.
    stopMusic(true);
    music_ = loaded;
    musicPath_ = path;
}

void AudioPlayer::playMusic(const std::string& path, bool loop) {
    preloadMusic(path);
    // After a failed preload music_ may still hold the earlier track, so the path is compared
    // before anything starts.
    if (!music_ || musicPath_ != path) return;
    if (mixer_->PlayMusic(music_, loop ? -1 : 1) != 0)
        log::warning("AudioPlayer: cannot play music %s: %s", path.c_str(), Mix_GetError());
}

void AudioPlayer::stopMusic(bool releaseData) {
    if (state_ != State::Open) return;
    mixer_->HaltMusic();
    if (releaseData && music_) {
        mixer_->FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

void AudioPlayer::pauseMusic() {
    if (state_ == State::Open) mixer_->PauseMusic();
}

void AudioPlayer::resumeMusic() {
    if (state_ == State::Open) mixer_->ResumeMusic();
}

bool AudioPlayer::isMusicPlaying() const { return state_ == State::Open && mixer_->PlayingMusic() != 0; }

void AudioPlayer::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (state_ == State::Open) mixer_->VolumeMusic(mixVolume(musicVolume_));
}

// Gives the loaded effect for a path, loading it on first use. A failure is not remembered, so the
// next request tries the file again.
Mix_Chunk* AudioPlayer::effect(const std::string& path) {
    if (auto it = effects_.find(path); it != effects_.end()) return it->second;
    std::string full = resolve(path);
    if (full.empty()) return nullptr;
    // Closed here, not by the mixer: SDL_mixer 2.6 leaks the stream of a file it cannot decode.
    SDL_RWops* stream = SDL_RWFromFile(full.c_str(), "rb");
    Mix_Chunk* chunk = stream ? mixer_->LoadWAV_RW(stream, 0) : nullptr;
    if (stream) SDL_RWclose(stream);
    if (!chunk) {
        log::warning("AudioPlayer: cannot load effect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    effects_[path] = chunk;
    return chunk;
}

int AudioPlayer::playEffect(const std::string& path, bool loop, float pan, float gain) {
    if (!available()) return -1;
    Mix_Chunk* chunk = effect(path);
    if (!chunk) return -1;
    // The first -1 lets the mixer pick a free channel. The last argument counts extra repeats, so
    // 0 plays once and -1 repeats until halted.
    int channel = mixer_->PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        log::warning("AudioPlayer: cannot play effect %s: %s", path.c_str(), Mix_GetError());
        return -1;
    }
    // Volume and panning belong to the channel, which is known only once playing has begun. A gain
    // above 1 can lift a lowered effects volume, but mixVolume caps the product at full.
    mixer_->Volume(channel, mixVolume(effectsVolume_ * gain));
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: pan 0.5 gives left 127 and right 255, while pan 0 leaves
    // both at 255.
    auto left = static_cast<Uint8>(255 * std::min(1.0f, 1.0f - pan));
    auto right = static_cast<Uint8>(255 * std::min(1.0f, 1.0f + pan));
    mixer_->SetPanning(channel, left, right);
    return channel;
}

void AudioPlayer::stopEffect(int id) {
    // The range check matters because the mixer takes -1 as every channel: passing on the -1 of a
    // failed playEffect would silence all effects.
    if (state_ == State::Open && id >= 0 && id < kChannels) mixer_->HaltChannel(id);
}

void AudioPlayer::pauseAllEffects() {
    if (state_ == State::Open) mixer_->Pause(-1);
}

void AudioPlayer::resumeAllEffects() {
    if (state_ == State::Open) mixer_->Resume(-1);
}

void AudioPlayer::stopAllEffects() {
    if (state_ == State::Open) mixer_->HaltChannel(-1);
}

void AudioPlayer::preloadEffect(const std::string& path) {
    if (available()) effect(path);
}

// Needs no state check: effects_ fills only after available() succeeded and close() empties it, so
// a found entry means the mixer is open.
void AudioPlayer::unloadEffect(const std::string& path) {
    auto it = effects_.find(path);
    if (it == effects_.end()) return;
    // A chunk still playing must stop before its samples are freed.
    for (int channel = 0; channel < kChannels; ++channel)
        if (mixer_->GetChunk(channel) == it->second) mixer_->HaltChannel(channel);
    mixer_->FreeChunk(it->second);
    effects_.erase(it);
}

void AudioPlayer::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (state_ == State::Open) mixer_->Volume(-1, mixVolume(effectsVolume_));
}

void AudioPlayer::close() {
    if (state_ == State::Open) {
        // Music and effects are freed while the mixer is still open, since freeing them calls into
        // it.
        stopMusic(true);
        stopAllEffects();
        while (!effects_.empty()) unloadEffect(effects_.begin()->first);
        mixer_->CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (mixer_) mixer_->Quit();
    // When audio was SDL's only user, SDL_Quit also frees what SDL keeps (hints, the driver list).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    state_ = State::Closed;
}

}  // namespace eng
