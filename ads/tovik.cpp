// The promotion-server client; the login request comes with the promotion
// work, so logIn has an empty body for now. See tovik.h.
#include "ads/tovik.h"

TOVIK* TOVIK::getInstance() {
    static TOVIK* instance = new TOVIK();
    return instance;
}

void TOVIK::logIn() {}
