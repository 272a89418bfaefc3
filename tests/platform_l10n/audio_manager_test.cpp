// The audio facade over the real player on SDL's silent driver: what pause
// and resume do across a background/foreground cycle, the switches and their
// persistence.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/services/audio_player.h"
#include "engine/services/settings_store.h"
#include "platform/audio_manager.h"
#include "storage/settings_file.h"
#include "tests/support/test_folder.h"

namespace {

// One second of silence as 16-bit mono PCM WAV.
void writeSilentWav(const std::string& path) {
    // At two bytes a sample, one second is 44100 bytes of data.
    const uint32_t rate = 22050, samples = rate, dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Copies the value as it lies in memory. WAV fields are little-endian, so this relies on a
    // little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and
    // 8 for the data header, 36 in all, plus the samples.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // The format chunk has 16 bytes: PCM, one channel, sample rate, bytes per second, bytes per
    // frame and bits per sample. The order and widths are fixed by the format.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    std::string silence(dataBytes, '\0');
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the player is used, since SDL reads the variable when it starts its audio.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir = freshTestFolder("heartline_audio").string();
        storage::openSettingsStore(dir);
        music = dir + "/music.wav";
        writeSilentWav(music);
        audio = AudioManager::getInstance();
        // The manager is a singleton that outlives each test. Loading again replaces the switches
        // left by the previous test with those of the new, empty store.
        audio->loadSettings();
    }
    void TearDown() override {
        // Playback stops and the player closes before the folder holding the music file is
        // removed.
        audio->stopAll();
        eng::AudioPlayer::instance().close();
        std::filesystem::remove_all(dir);
    }
    bool musicPaused() { return Mix_PausedMusic() == 1; }
    eng::SettingsStore& store() { return eng::SettingsStore::instance(); }

    std::string dir, music;
    AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, OnlyWhatTheSystemPausedComesBackOnAPlainResume) {
    ASSERT_TRUE(eng::AudioPlayer::instance().available());
    audio->playBgm(music);
    ASSERT_TRUE(Mix_PlayingMusic());

    // The argument marks a pause made by the system. A plain resume undoes that kind only;
    // resumeAll(true) also lifts a pause made by a screen.
    audio->pauseAll(true);
    EXPECT_TRUE(musicPaused());
    audio->resumeAll(false);
    EXPECT_FALSE(musicPaused());

    audio->pauseAll(false);
    audio->resumeAll(false);
    EXPECT_TRUE(musicPaused()) << "paused by a screen: stays paused";
    audio->resumeAll(true);
    EXPECT_FALSE(musicPaused());
    EXPECT_TRUE(audio->bgmResumable);
}

TEST_F(AudioManagerTest, MusicPlaysOnlyWhenSwitchedOnAndIsNotRestarted) {
    audio->setAudio(false);
    audio->playBgm(music);
    // A track refused while audio is off is not remembered either, so the test has to ask for it
    // again after switching on.
    EXPECT_EQ(audio->currentBgm, "");
    EXPECT_FALSE(Mix_PlayingMusic());

    audio->setAudio(true);
    audio->playBgm(music);
    EXPECT_EQ(audio->currentBgm, music);
    EXPECT_TRUE(Mix_PlayingMusic());
    audio->setBgm(false);
    EXPECT_EQ(audio->currentBgm, "");
    EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(AudioManagerTest, SwitchesSaveOnlyWhenTheyChange) {
    audio->setBgm(true);
    // The switch is already on by default in an empty store, so setting it to on is no change.
    EXPECT_FALSE(store().has("KEY_AUDIO_BGM")) << "unchanged: nothing written";
    audio->setSfx(false);
    // The default passed here is the opposite of the expected value, so a key that was never
    // written fails the check.
    EXPECT_FALSE(store().getBool("KEY_AUDIO_SFX", true));
    EXPECT_TRUE(store().getBool("KEY_AUDIO", false));
    audio->setVolume(0.25f);
    // One volume call writes both the music and the effects key.
    EXPECT_FLOAT_EQ(store().getFloat("KEY_AUDIO_BGM_VOLUME"), 0.25f);
    EXPECT_FLOAT_EQ(store().getFloat("KEY_AUDIO_SFX_VOLUME"), 0.25f);

    storage::openSettingsStore(dir);  // as the next start reads them
    audio->loadSettings();
    EXPECT_FALSE(audio->getSfx());
    EXPECT_TRUE(audio->getBgm());
    EXPECT_FLOAT_EQ(audio->getBgmVolume(), 0.25f);
}

}  // namespace
