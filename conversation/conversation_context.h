// What the ten conversations of one list share of the game: the player's
// gender code, the tables of when and in which order the partners appear, and
// the count of started conversations, which each one raises when it appears.
// The game context is one (Game derives from it); the simulator and tests
// make their own, so conversations run without the rest of the game.
//
//   ConversationContext context = ConversationContext::forGender("M");
//   messageManager talk(context.appearOrder[0], context);
#pragma once

#include <string>

#include "conversation/content_library.h"

struct ConversationContext {
    static constexpr int kPartnerCount = ContentLibrary::kPartners;
    static constexpr int kAppearTime[kPartnerCount] = {0, 180, 240, 1800, 1800, 1800, 7200, 7200, 7200, 0};
    static constexpr int kAppearOrder[kPartnerCount] = {0, 2, 9, 3, 8, 7, 4, 5, 6, 1};

    // The shipped tables, for a player of this gender code, none started.
    static ConversationContext forGender(std::string gender) {
        ConversationContext context;
        context.gender = std::move(gender);
        context.useShippedTables();
        return context;
    }
    void useShippedTables() {
        for (int i = 0; i < kPartnerCount; ++i) {
            appearTime[i] = kAppearTime[i];
            appearOrder[i] = kAppearOrder[i];
        }
    }

    std::string gender;
    int contCount = 0;
    int appearTime[kPartnerCount] = {};
    int appearOrder[kPartnerCount] = {};
};
