// SDL2_mixer, opened when the audio player first needs it: the mixer brings
// its codecs and synthesiser with it, fourteen libraries of their own that a
// game whose sound is not used yet would otherwise load before main.
#pragma once

#include <SDL_mixer.h>

namespace eng {

#define ENG_MIXER_FUNCTIONS(X)                \
    X(Init, Mix_Init)                         \
    X(Quit, Mix_Quit)                         \
    X(OpenAudio, Mix_OpenAudio)               \
    X(CloseAudio, Mix_CloseAudio)             \
    X(AllocateChannels, Mix_AllocateChannels) \
    X(Volume, Mix_Volume)                     \
    X(VolumeMusic, Mix_VolumeMusic)           \
    X(LoadMUS, Mix_LoadMUS)                   \
    X(FreeMusic, Mix_FreeMusic)               \
    X(PlayMusic, Mix_PlayMusic)               \
    X(HaltMusic, Mix_HaltMusic)               \
    X(PauseMusic, Mix_PauseMusic)             \
    X(ResumeMusic, Mix_ResumeMusic)           \
    X(PlayingMusic, Mix_PlayingMusic)         \
    X(LoadWAV_RW, Mix_LoadWAV_RW)             \
    X(FreeChunk, Mix_FreeChunk)               \
    X(PlayChannel, Mix_PlayChannel)           \
    X(HaltChannel, Mix_HaltChannel)           \
    X(Pause, Mix_Pause)                       \
    X(Resume, Mix_Resume)                     \
    X(GetChunk, Mix_GetChunk)                 \
    X(SetPanning, Mix_SetPanning)

// The mixer's functions the audio player calls, typed by the mixer's own header.
struct MixerLibrary {
#define ENG_MIXER_POINTER(member, function) decltype(&::function) member = nullptr;
    ENG_MIXER_FUNCTIONS(ENG_MIXER_POINTER)
#undef ENG_MIXER_POINTER
};

// The mixer, opened on the first call; nullptr when it cannot be (said once in the log).
const MixerLibrary* mixerLibrary();

}  // namespace eng
