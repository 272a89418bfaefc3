// compare_shot REFERENCE SHOT DIFF: the e2e runner's check of a screenshot
// against its reference (see engine/driver/screen_compare.h for the
// tolerance). Exit status 0 when they match, 1 when they differ (DIFF then
// shows where), 2 when they could not be compared; one line on standard
// error says why.
#include "engine/driver/screen_compare.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: compare_shot REFERENCE SHOT DIFF\n");
        return 2;
    }
    const eng::ScreenComparison c = eng::compareScreenFiles(argv[1], argv[2], argv[3]);
    if (!c.error.empty()) {
        std::fprintf(stderr, "%s\n", c.error.c_str());
        return 2;
    }
    if (c.matches) return 0;
    std::fprintf(stderr, "%s differs from %s: %s; %s\n", argv[2], argv[1], eng::describeDifference(c).c_str(),
                 c.diffWritten ? (std::string("the difference: ") + argv[3]).c_str()
                               : "the difference picture could not be written");
    return 1;
}
