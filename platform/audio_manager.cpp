// The audio facade; see audio_manager.h.
#include "platform/audio_manager.h"

#include "engine/services/audio_player.h"
#include "engine/services/settings_store.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

AudioManager* AudioManager::_audioManger = nullptr;

namespace {

eng::AudioPlayer& player() { return eng::AudioPlayer::instance(); }

}  // namespace

AudioManager* AudioManager::getInstance() {
    // The first call builds the object, and its constructor reads the saved settings through
    // DataManager, so the switches are valid before a caller can reach them.
    if (!_audioManger) _audioManger = new AudioManager();
    return _audioManger;
}

// The volumes are not pushed to the player here: it starts at full volume
// and the saved volumes take effect when a screen sets them.
AudioManager::AudioManager() { loadSettings(); }

// Also marks both kinds of sound resumable and forgets the current track. Nothing is sent to the
// player, so a track already sounding goes on, but the next playBgm with its path starts it again
// instead of being skipped.
void AudioManager::loadSettings() {
    const DataManager* data = DataManager::getInstance();
    audioOn = data->loadData(keys::keyAudio(), keys::kAudioSwitchDefault, false);
    bgmOn = data->loadData(keys::keyAudioBgm(), keys::kAudioSwitchDefault, false);
    sfxOn = data->loadData(keys::keyAudioSfx(), keys::kAudioSwitchDefault, false);
    bgmVolume = data->loadData(keys::keyAudioBgmVolume(), keys::kAudioVolumeDefault, false);
    sfxVolume = data->loadData(keys::keyAudioSfxVolume(), keys::kAudioVolumeDefault, false);
    bgmResumable = true;
    sfxResumable = true;
    currentBgm.clear();
}

// Writes all five values, whichever changed, and flushes at once. The resumable flags and the
// current track live only in memory.
void AudioManager::saveSettings() {
    auto& store = eng::SettingsStore::instance();
    store.setBool(keys::keyAudio(), audioOn);
    store.setBool(keys::keyAudioBgm(), bgmOn);
    store.setBool(keys::keyAudioSfx(), sfxOn);
    store.setFloat(keys::keyAudioBgmVolume(), bgmVolume);
    store.setFloat(keys::keyAudioSfxVolume(), sfxVolume);
    store.flush();
}

void AudioManager::setAudio(bool on) {
    // An unchanged value costs no stop and no write to the store.
    if (on == audioOn) return;
    audioOn = on;
    // This clears currentBgm too, so switching audio on again brings no music back by itself;
    // someone has to call playBgm.
    if (!on) stopAll();
    saveSettings();
}

void AudioManager::setBgm(bool on) {
    if (on == bgmOn) return;
    bgmOn = on;
    if (!on) stopBgm();
    saveSettings();
}

void AudioManager::setSfx(bool on) {
    if (on == sfxOn) return;
    sfxOn = on;
    if (!on) stopSfx();
    saveSettings();
}

void AudioManager::setBgmVolume(float volume) {
    // The value is kept and passed on as given, without clamping, and each call flushes the
    // settings.
    bgmVolume = volume;
    player().setMusicVolume(volume);
    saveSettings();
}

void AudioManager::setSfxVolume(float volume) {
    sfxVolume = volume;
    player().setEffectsVolume(volume);
    saveSettings();
}

void AudioManager::setVolume(float volume) {
    setBgmVolume(volume);
    setSfxVolume(volume);
}

void AudioManager::preloadBgm(const std::string& path) { player().preloadMusic(path); }

void AudioManager::playBgm(const std::string& path) {
    // Asking for the current track again lets it play on from where it is. That holds for a paused
    // track too, which needs resumeBgm. A request refused by a switch is not remembered.
    if (!bgmOn || !audioOn || path == currentBgm) return;
    currentBgm = path;
    player().playMusic(path, true);
}

void AudioManager::stopBgm() {
    // Without this, playBgm would take the stopped track for the current one and refuse to start
    // it.
    currentBgm.clear();
    player().stopMusic(true);
}

void AudioManager::pauseBgm(bool resumable) {
    // The latest pause decides what resumeBgm(false) does.
    bgmResumable = resumable;
    player().pauseMusic();
}

void AudioManager::resumeBgm(bool force) {
    // The flag stays true afterwards, so later unforced resumes work as well.
    if (force) bgmResumable = true;
    if (bgmResumable) player().resumeMusic();
}

void AudioManager::preloadSfx(const std::string& path) { player().preloadEffect(path); }
void AudioManager::unloadSfx(const std::string& path) { player().unloadEffect(path); }

void AudioManager::playSfx(const std::string& path) {
    if (!sfxOn || !audioOn) return;
    player().playEffect(path, false, 0.0f, 1.0f);
}

void AudioManager::stopSfx() { player().stopAllEffects(); }

void AudioManager::pauseSfx(bool resumable) {
    sfxResumable = resumable;
    player().pauseAllEffects();
}

void AudioManager::resumeSfx(bool force) {
    if (force) sfxResumable = true;
    if (sfxResumable) player().resumeAllEffects();
}

void AudioManager::pauseAll(bool resumable) {
    pauseBgm(resumable);
    pauseSfx(resumable);
}

void AudioManager::resumeAll(bool force) {
    resumeBgm(force);
    resumeSfx(force);
}

void AudioManager::stopAll() {
    stopBgm();
    stopSfx();
}
