// dialogManager: where a yes answer that comes from outside the native
// screens is delivered. The hub registers itself as the dialogListener while
// it is on stage and clears the registration when it leaves.
//
//   dialogManager::getInstance()->setdialogListener(this);     // onEnter
//   dialogManager::getInstance()->onClickYes();                // a yes arrives
//   dialogManager::getInstance()->setdialogListener(nullptr);  // onExit
#pragma once

class dialogListener {
public:
    virtual void onClickYes() = 0;

protected:
    ~dialogListener() = default;
};

class dialogManager {
public:
    static dialogManager* getInstance();

    // Null clears it; the listener is not owned.
    void setdialogListener(dialogListener* l) { listener = l; }
    // Passes the yes to the listener; without one nothing happens.
    void onClickYes();

    dialogListener* listener = nullptr;

private:
    dialogManager() = default;
    static dialogManager* _instance;
};
