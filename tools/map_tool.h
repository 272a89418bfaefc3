// `heartline map`: a picture of one partner's script, or of all ten of a list.
//
//   heartline map --gender M|F (--partner N | --all) [--out FILE.svg|FILE.png] [--content DIR]
//
// Without --out the SVG goes to standard output. argv holds the arguments
// after the word "map". Exit status 0, 2 on a usage error, 1 for content that
// does not pass the validator (nothing is drawn) or a picture that cannot be
// written.
#pragma once

int runMapTool(int argc, char** argv);
