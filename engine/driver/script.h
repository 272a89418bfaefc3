// The automation script: one command per line.
//   wait S | skip S | tap X Y | tap-text TEXT | drag X1 Y1 X2 Y2 S | key back |
//   type TEXT | background | foreground | shot FILE.png | dump FILE.json | quit
// A line whose first non-blank character is '#' is a comment; blank lines are
// skipped. Commands with numbers also allow a trailing "# comment"; for the
// text commands the rest of the line is the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct ScriptCommand {
    enum class Kind { Wait, Skip, Tap, TapText, Drag, Key, Type, Background, Foreground, Shot, Dump, Quit };
    Kind kind;
    int line;
    std::vector<double> numbers;
    std::string text;
};

struct ScriptError {
    int line;
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::optional<ScriptError> error;  // the first bad line; commands are then incomplete
};

ParsedScript parseScript(std::string_view text);

}  // namespace eng
