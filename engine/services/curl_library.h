// libcurl, opened when the HTTP client is first used: curl and what it speaks
// through (TLS, HTTP/2, IDN, Kerberos, LDAP) are some twenty libraries that
// would otherwise load before main, ahead of everything else the first frame
// waits for. A start-up with a moment to spare (waiting for the Java VM)
// opens it then.
#pragma once

#include <curl/curl.h>

namespace eng {

// Members are named without the curl_ prefix: curl's header defines some of
// its functions as checking macros, which a member access cannot call.
#define ENG_CURL_FUNCTIONS(X)                        \
    X(version, curl_version)                         \
    X(global_init, curl_global_init)                 \
    X(easy_init, curl_easy_init)                     \
    X(easy_cleanup, curl_easy_cleanup)               \
    X(easy_setopt, curl_easy_setopt)                 \
    X(easy_getinfo, curl_easy_getinfo)               \
    X(easy_strerror, curl_easy_strerror)             \
    X(slist_append, curl_slist_append)               \
    X(slist_free_all, curl_slist_free_all)           \
    X(multi_init, curl_multi_init)                   \
    X(multi_cleanup, curl_multi_cleanup)             \
    X(multi_add_handle, curl_multi_add_handle)       \
    X(multi_remove_handle, curl_multi_remove_handle) \
    X(multi_perform, curl_multi_perform)             \
    X(multi_info_read, curl_multi_info_read)         \
    X(multi_poll, curl_multi_poll)                   \
    X(multi_wakeup, curl_multi_wakeup)               \
    X(url, curl_url)                                 \
    X(url_cleanup, curl_url_cleanup)                 \
    X(url_set, curl_url_set)                         \
    X(url_get, curl_url_get)                         \
    X(free, curl_free)

// The curl functions the HTTP client and the address parser call, typed by curl's own header.
struct CurlLibrary {
#define ENG_CURL_POINTER(member, function) decltype(&::function) member = nullptr;
    ENG_CURL_FUNCTIONS(ENG_CURL_POINTER)
#undef ENG_CURL_POINTER
};

// libcurl, opened and globally initialised on the first call, which is made
// on the main thread before any request; nullptr when it cannot be (said once
// in the log). Its global state is set up before, so torn down after, the
// HTTP client that uses it.
const CurlLibrary* curlLibrary();

}  // namespace eng
