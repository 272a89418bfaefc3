// `heartline play`: one partner's route in the terminal as the player sees it:
// the partner's messages with their shown times, read receipts, mails and
// story logs in order, the three replies numbered in the order the chat shows
// them, and the affection after each answer, to the ending. The waits are
// shown and skipped (--real-time waits them out, --speed N N times faster).
//
//   heartline play --gender M|F --partner N [--answers 1,3,2,...] [--seed N]
//                  [--real-time] [--speed N] [--data-dir DIR] [--content DIR]
//
// Answers (1-3, by shown position) come from --answers, then from standard
// input; the end of input ends the play quietly. Colours only on a terminal.
// It never touches a player's save: its data folder is a temporary one
// unless --data-dir names an empty folder. argv holds the arguments after the
// word "play". Exit status 0, 2 on a usage error, 1 for content that does not
// pass the validator.
#pragma once

int runPlayTool(int argc, char** argv);
