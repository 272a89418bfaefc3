// TOVIK: the promotion-server client. Its login is sent once at start from
// the game context; the request itself is not wired yet, so logIn does
// nothing for now.
//
//   TOVIK::getInstance()->logIn();
#pragma once

class TOVIK {
public:
    static TOVIK* getInstance();
    void logIn();

private:
    TOVIK() = default;
};
