// Opens libcurl (see curl_library.h).
#include "engine/services/curl_library.h"

#include "engine/base/log.h"
#include "engine/base/shared_library.h"

namespace eng {

// Loads libcurl at run time, binds each function named in ENG_CURL_FUNCTIONS and starts curl's
// global state. A local static runs this once, so a failure is remembered as nullptr and not
// retried.
const CurlLibrary* curlLibrary() {
    static const CurlLibrary* const opened = []() -> const CurlLibrary* {
        static SharedLibrary library("libcurl.so.4");
        static CurlLibrary curl;
        bool complete = library.isOpen();
// The && stops binding at the first failure, so a partly filled table is never returned.
#define ENG_CURL_BIND(member, function) complete = complete && library.bind(curl.member, #function);
        ENG_CURL_FUNCTIONS(ENG_CURL_BIND)
#undef ENG_CURL_BIND
        if (!complete) {
            log::error("HttpClient: no libcurl (%s); every request fails", library.error().c_str());
            return nullptr;
        }
        log::debug("HttpClient: %s", curl.version());
        if (curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            log::error("HttpClient: libcurl cannot start; every request fails");
            return nullptr;
        }
        return &curl;
    }();
    return opened;
}

}  // namespace eng
