/*
 * Drives the audio player through its one shared instance, using two WAV files the suite generates
 * for itself. Suite setup names an SDL driver that does not exist and writes the files into a
 * temporary folder; suite teardown closes the player and deletes the folder. The player outlives a
 * single case, so volumes and loaded effects carry over from one case to the next.
 */
#include "engine/services/audio_player.h"

#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using eng::AudioPlayer;

// A mono 16-bit PCM WAV file of the given length.
void writeWav(const fs::path& path, uint32_t milliseconds) {
    // For 200 ms this gives 22050 * 200 / 1000 = 4410 samples and 8820 data bytes. The product is
    // 32-bit, so lengths above about 194 seconds would wrap.
    const uint32_t rate = 22050, samples = rate * milliseconds / 1000, dataBytes = samples * 2;
    // Writes the integer's bytes as they lie in memory. WAV fields are little-endian, so the
    // header comes out right only on a little-endian host.
    auto u32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data header make 36.
    u32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1);
    u16(out, 1);
    u32(out, rate);
    u32(out, rate * 2);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, dataBytes);
    // A sawtooth that climbs from 0 to 49 * 600 = 29400, within the signed 16-bit range, and
    // repeats 441 times a second.
    for (uint32_t i = 0; i < samples; ++i) u16(out, static_cast<uint16_t>((i % 50) * 600));
}

class AudioPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // No real device and a driver that does not exist: the player must fall back by itself.
        ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        // The process id keeps two test runs at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("heartline_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        writeWav(dir / "tap.wav", 200);
        writeWav(dir / "song.wav", 3000);
    }
    static void TearDownTestSuite() {
        AudioPlayer::instance().close();
        fs::remove_all(dir);
    }
    static std::string file(const char* name) { return (dir / name).string(); }
    static inline fs::path dir;
    AudioPlayer& audio = AudioPlayer::instance();
};

TEST_F(AudioPlayerTest, FallsBackToTheSilentDriver) {
    eng::log::Capture capture;
    // Closing drops a device an earlier case may have opened, so the fallback happens again while
    // the capture is listening.
    audio.close();
    EXPECT_TRUE(audio.available());
    EXPECT_EQ(audio.driver(), "dummy");
    EXPECT_TRUE(capture.contains("playing silently"));
}

TEST_F(AudioPlayerTest, MusicPlaysPausesResumesAndStops) {
    audio.playMusic(file("song.wav"), true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    // Volumes are clamped to 0..1: 2.0 is stored as 1.0 here, and -1.0 as 0.0 for the effects
    // below.
    audio.setMusicVolume(2.0f);
    EXPECT_EQ(audio.musicVolume(), 1.0f);
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
}

TEST_F(AudioPlayerTest, EffectsPlayAndUnloadWhilePlaying) {
    audio.preloadEffect(file("tap.wav"));
    EXPECT_TRUE(audio.isEffectLoaded(file("tap.wav")));
    int id = audio.playEffect(file("tap.wav"), true, -0.5f, 0.8f);
    EXPECT_GE(id, 0);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.setEffectsVolume(-1.0f);
    EXPECT_EQ(audio.effectsVolume(), 0.0f);
    audio.unloadEffect(file("tap.wav"));  // stops the looping channel before freeing its samples
    EXPECT_FALSE(audio.isEffectLoaded(file("tap.wav")));
    EXPECT_GE(audio.playEffect(file("tap.wav")), 0);  // loads again on demand
    audio.stopAllEffects();
}

TEST_F(AudioPlayerTest, MissingOrBrokenFilesAreLoggedNoOps) {
    eng::log::Capture capture;
    // This file exists but cannot be decoded, so it fails at a later step than the missing one and
    // logs a different message.
    std::ofstream(dir / "broken.wav") << "not a sound";
    EXPECT_EQ(audio.playEffect(file("missing.wav")), -1);
    EXPECT_EQ(audio.playEffect(file("broken.wav")), -1);
    audio.playMusic(file("missing.ogg"));
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.stopEffect(12345);
    EXPECT_TRUE(capture.contains("no sound file"));
    EXPECT_TRUE(capture.contains("cannot load effect"));
}

}  // namespace
