// Opens SDL2_mixer (see mixer_library.h).
#include "engine/services/mixer_library.h"

#include "engine/base/log.h"
#include "engine/base/shared_library.h"

namespace eng {

// Opens the shared library once, in a static initialiser that concurrent first callers wait for,
// and gives every caller the same table or the same nullptr; a failed open is not tried again.
const MixerLibrary* mixerLibrary() {
    static const MixerLibrary* const opened = []() -> const MixerLibrary* {
        static SharedLibrary library("libSDL2_mixer-2.0.so.0");
        static MixerLibrary mixer;
        bool complete = library.isOpen();
// The && skips every bind after the first failure, so none runs before error() is read.
#define ENG_MIXER_BIND(member, function) complete = complete && library.bind(mixer.member, #function);
        ENG_MIXER_FUNCTIONS(ENG_MIXER_BIND)
#undef ENG_MIXER_BIND
        if (!complete) {
            log::error("AudioPlayer: no SDL2_mixer (%s); sound is off", library.error().c_str());
            return nullptr;
        }
        return &mixer;
    }();
    return opened;
}

}  // namespace eng
