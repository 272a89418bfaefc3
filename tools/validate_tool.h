// `heartline validate`: the content checked as the game checks it, with the
// lints, for a writer's edit loop and an editor's problem list.
#pragma once

int runValidateTool(int argc, char** argv);
