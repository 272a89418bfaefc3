// The automation script: one command per line.
//   wait S | skip S | tap X Y | tap-text TEXT | tap-picture NAME | drag X1 Y1 X2 Y2 S |
//   key back|escape|return|space|1-4|ctrl+1-ctrl+4|up|down|pageup|pagedown|home|end |
//   type TEXT | background | foreground | shot FILE.png | dump FILE.json | quit
// and the expectations, which take no frame and check what is on screen now:
//   expect-text TEXT       a visible label shows TEXT (as part of its text)
//   expect-no-text TEXT    no visible label shows TEXT
//   expect-scene NAME      the running scene, or a visible node in it, is named NAME
//   expect-saved KEY VALUE the saved value of KEY reads VALUE (as the program reads it)
//   expect-picture NAME    a visible node shows the picture NAME
//   expect-no-picture NAME no visible node shows it
// Two lines become no command: `set NAME VALUE` makes ${NAME} on the lines
// after it (in included files too) read VALUE, and `include FILE` reads the
// lines of FILE, relative to the file of the line, in its place (at most 8
// deep, never a file that is already being read, at most 10000 includes and
// 16 MiB read in all). An included file's
// commands carry the line of the include; an error in it names its own line.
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

#include <functional>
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
        TapPicture,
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
        ExpectPicture,
        ExpectNoPicture,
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

// The text of a script file, or nothing when it cannot be read.
using ScriptFileReader = std::function<std::optional<std::string>(const std::string& path)>;

// Where a script's text came from: includes are found beside path and read
// with read; without a reader an include is an error.
struct ScriptSource {
    std::string path;
    ScriptFileReader read;
};

// extraCommands: names of the program's own commands; the built-in ones win.
ParsedScript parseScript(std::string_view text, const std::vector<std::string>& extraCommands = {},
                         const ScriptSource& source = {});

// True when the name is one of the built-in commands (or set, include).
bool isBuiltInCommand(std::string_view name);

}  // namespace eng
