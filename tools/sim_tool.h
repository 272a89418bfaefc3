// `heartline sim`: runs the ten conversations of one player gender on a
// virtual clock and prints every event as one JSON object per line.
//
//   heartline sim --gender M|F [--hours H] [--policy favourable|unfavourable|neutral|random]
//                 [--seed N] [--speedup] [--data-dir DIR] [--text]
//
// argv holds the arguments after the word "sim". Exit status 0, 2 on a usage
// error, 1 when the content cannot be read (the game would not start either).
#pragma once

int runSimTool(int argc, char** argv);
