// The heartline executable: the game, and its tools as subcommands.
#include <cstdio>

int main() {
    std::puts("heartline: the engine is being built");
    return 0;
}
