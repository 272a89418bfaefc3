// `heartline timeline`: a list's ten partners on one time axis, as SVG or PNG.
#pragma once

int runTimelineTool(int argc, char** argv);
