// The automation script: one command per line.
//   wait S | skip S | tap X Y | tap-text TEXT | drag X1 Y1 X2 Y2 S |
//   key back|escape|return|space|1-4|ctrl+1-ctrl+4|up|down|pageup|pagedown|home|end |
//   type TEXT | background | foreground | shot FILE.png | dump FILE.json | quit
// and the expectations, which take no frame and check what is on screen now:
//   expect-text TEXT       a visible label shows TEXT (as part of its text)
//   expect-no-text TEXT    no visible label shows TEXT
//   expect-scene NAME      the running scene, or a visible node in it, is named NAME
//   expect-saved KEY VALUE the saved value of KEY reads VALUE (as the program reads it)
// A line whose first non-blank character is '#' is a comment; blank lines are
// skipped. Commands with numbers also allow a trailing "# comment"; for the
// text commands the rest of the line is the text.
//
// The program may add commands of its own (ScriptDriver::registerCommand):
// their names are passed to the parser, which splits their arguments into
// words (a word starting with '#' begins a comment).
//
//   ParsedScript s = parseScript(text, ScriptDriver::registeredCommands());
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct ScriptCommand {
    enum class Kind {
        Wait,
        Skip,
        Tap,
        TapText,
        Drag,
        Key,
        Type,
        Background,
        Foreground,
        Shot,
        Dump,
        Quit,
        ExpectText,
        ExpectNoText,
        ExpectScene,
        ExpectSaved,
        Extra
    };
    Kind kind;
    int line;
    std::vector<double> numbers;
    std::string text;                // Extra: the command's name; ExpectSaved: the key
    std::vector<std::string> words;  // Extra: its arguments; ExpectSaved: the value, one word
};

struct ScriptError {
    int line;
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::optional<ScriptError> error;  // the first bad line; commands are then incomplete
};

// extraCommands: names of the program's own commands; the built-in ones win.
ParsedScript parseScript(std::string_view text, const std::vector<std::string>& extraCommands = {});

// True when the name is one of the built-in commands.
bool isBuiltInCommand(std::string_view name);

}  // namespace eng
