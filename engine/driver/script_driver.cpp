// Script driver: see script_driver.h.
#include "engine/driver/script_driver.h"

#include "engine/base/clock.h"
#include "engine/driver/node_query.h"
#include "engine/driver/scene_dump.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/desktop_keys.h"
#include "engine/input/key_code.h"
#include "engine/input/text_input.h"
#include "engine/scene/capture.h"
#include "engine/scene/director.h"
#include "engine/scene/overlay.h"
#include "engine/scene/scene.h"
#include "engine/services/atomic_file.h"
#include "engine/services/settings_store.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <map>
#include <sstream>
#include <type_traits>
#include <variant>

namespace eng {

namespace {

// One id serves every scripted touch. A new command starts only once frames_ is empty, so the
// previous gesture has ended before this id begins again.
constexpr int kTouchId = 0;

EventDispatcher& dispatcher() { return *Director::instance().getEventDispatcher(); }

// A relative name is resolved against the current working directory. If that lookup fails, the
// name is used as given and the write that follows decides the outcome.
std::string absolute(const std::string& file) {
    std::error_code ec;
    auto path = std::filesystem::absolute(file, ec);
    return ec ? file : path.string();
}

// Created on first use, so a command can be registered before main, and never deleted, so it stays
// usable while other statics are destroyed. The map is keyed by name, which makes
// registeredCommands() return sorted names.
std::map<std::string, ScriptDriver::CommandHandler>& extraCommands() {
    static auto* commands = new std::map<std::string, ScriptDriver::CommandHandler>();
    return *commands;
}

// Holds an empty function until the program sets one; expect() takes that as the sign to use
// storedText().
ScriptDriver::SavedValueReader& savedValueReader() {
    static auto* reader = new ScriptDriver::SavedValueReader();
    return *reader;
}

std::optional<std::string> storedText(const std::string& key) {
    SettingsStore& store = SettingsStore::instance();
    if (!store.has(key)) return std::nullopt;
    // The entries hold typed values, so the match is found by scanning them and its value is
    // turned into text according to its type.
    for (const SettingsStore::Entry& entry : store.entries()) {
        if (entry.key != key) continue;
        return std::visit(
            [](const auto& value) -> std::string {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::string>)
                    return value;
                else if constexpr (std::is_same_v<T, bool>)
                    return value ? "true" : "false";
                else {
                    // Numbers use the stream's default format. A floating-point value therefore
                    // keeps six significant digits: 1234567.5 would read 1.23457e+06, and
                    // expect-saved must spell it that way.
                    std::ostringstream out;
                    out << value;
                    return out.str();
                }
            },
            entry.value);
    }
    return std::nullopt;
}

// "a", "b" for a failure message, shortened to the last few.
std::string listed(const std::vector<std::string>& items) {
    constexpr size_t kShown = 12;
    std::string out;
    // With 15 items first is 3, so the message starts with "..., " and lists items 3 to 14. With
    // 12 or fewer first is 0 and nothing is cut.
    size_t first = items.size() > kShown ? items.size() - kShown : 0;
    if (first > 0) out = "..., ";
    for (size_t i = first; i < items.size(); ++i) out += (i > first ? ", \"" : "\"") + items[i] + "\"";
    return out.empty() ? "nothing" : out;
}

// What the player sees, back to front: the running scene, then the system
// overlay; a full-screen ad in the overlay hides the scene and what the
// overlay holds under it.
std::vector<Node*> screenRoots() {
    std::vector<Node*> roots;
    const Overlay& overlay = Overlay::instance();
    Node* scene = Director::instance().getRunningScene();
    if (scene && !overlay.isCovering()) roots.push_back(scene);
    for (Node* child : overlay.seenChildren()) roots.push_back(child);
    return roots;
}

std::vector<std::string> screenTexts() {
    std::vector<std::string> texts;
    for (Node* root : screenRoots()) {
        std::vector<std::string> more = visibleTexts(root);
        texts.insert(texts.end(), more.begin(), more.end());
    }
    return texts;
}

bool screenShowsText(const std::string& text) {
    for (Node* root : screenRoots())
        if (showsText(root, text)) return true;
    return false;
}

// The running scene's names count while an ad covers it: it is still the scene.
std::vector<std::string> screenNames() {
    std::vector<std::string> names = visibleNames(Director::instance().getRunningScene());
    // Names are taken from the overlay's root rather than from seenChildren(), so the choice made
    // in screenRoots() does not narrow them.
    if (Node* overlay = Overlay::instance().root()) {
        std::vector<std::string> more = visibleNames(overlay);
        names.insert(names.end(), more.begin(), more.end());
    }
    return names;
}

std::vector<std::string> screenPictures() {
    std::vector<std::string> pictures;
    for (Node* root : screenRoots()) {
        std::vector<std::string> more = visiblePictures(root);
        pictures.insert(pictures.end(), more.begin(), more.end());
    }
    return pictures;
}

// The front-most node on screen that find finds in its root.
Node* frontmostOnScreen(Node* (*find)(Node*, std::string_view), const std::string& what) {
    std::vector<Node*> roots = screenRoots();
    // screenRoots() is ordered back to front, so walking it in reverse makes an overlay node win
    // over a scene node that also matches.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (Node* node = find(*it, what)) return node;
    return nullptr;
}

}  // namespace

void ScriptDriver::setSavedValueReader(SavedValueReader reader) { savedValueReader() = std::move(reader); }

bool ScriptDriver::registerCommand(const std::string& name, CommandHandler handler) {
    // The parser splits a line into words, starts a comment at '#' and prefers built-in names, so
    // a command registered under such a name could not be reached from a script.
    if (name.empty() || name.find_first_of(" \t\r\n#") != std::string::npos || isBuiltInCommand(name) || !handler)
        return false;
    // runExtra() looks the handler up when the command runs, so replacing it after parsing still
    // takes effect.
    extraCommands()[name] = std::move(handler);
    return true;
}

std::vector<std::string> ScriptDriver::registeredCommands() {
    std::vector<std::string> names;
    for (const auto& entry : extraCommands()) names.push_back(entry.first);
    return names;
}

ScriptDriver::ScriptDriver(std::vector<ScriptCommand> commands, DriverHooks hooks)
    : commands_(std::move(commands)), hooks_(std::move(hooks)) {}

// Ends the run: over_ makes beforeFrame() return false, and clearing frames_ drops input that was
// queued but not yet played.
void ScriptDriver::fail(int line, const std::string& message, int exitCode) {
    failure_ = "script:" + std::to_string(line) + ": " + message;
    std::fprintf(stderr, "%s\n", failure_.c_str());
    exitCode_ = exitCode;
    over_ = true;
    frames_.clear();
}

bool ScriptDriver::beforeFrame() {
    // A shot asked for in an earlier frame reports here, once that frame was drawn.
    if (shotFailure_ && !shotFailure_->empty()) fail(shotLine_, *shotFailure_);
    // Commands that queue nothing run back to back within this one call. For skip, dump, tap, the
    // first two finish here, tap queues two steps, and the press is played in this same frame.
    while (!over_ && frames_.empty())
        if (!startCommand()) over_ = true;
    if (over_) return false;
    // The step is taken off the queue before it runs. An empty function is a frame without input,
    // as wait, type and shot queue it.
    auto step = std::move(frames_.front());
    frames_.pop_front();
    if (step) step();
    return true;
}

void ScriptDriver::pressAndRelease(Vec2 at) {
    // Press and release are separate steps, so the program runs a frame between them. Both use the
    // point fixed when the command started, even if the target moves meanwhile.
    frames_.push_back([at] { dispatcher().touch(TouchPhase::Began, kTouchId, at); });
    frames_.push_back([at] { dispatcher().touch(TouchPhase::Ended, kTouchId, at); });
}

void ScriptDriver::drag(Vec2 from, Vec2 to, double seconds) {
    // At 60 frames a second, 0.5 s gives 30 steps, or 31 frames with the press. A duration of 0
    // still gets one step, so the move and the release take place.
    int steps = std::max(1, static_cast<int>(std::lround(seconds * kFramesPerSecond)));
    frames_.push_back([from] { dispatcher().touch(TouchPhase::Began, kTouchId, from); });
    for (int i = 1; i <= steps; ++i) {
        // Positions are spaced evenly and the last lands on the end point. From x 0 to 100 in 6
        // steps, step 3 is at 50.
        Vec2 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        bool last = i == steps;
        frames_.push_back([at, last] {
            // The last move and the release share a frame, in this order, so listeners hear the
            // end position as a move before the touch ends.
            dispatcher().touch(TouchPhase::Moved, kTouchId, at);
            if (last) dispatcher().touch(TouchPhase::Ended, kTouchId, at);
        });
    }
}

void ScriptDriver::shot(int line, const std::string& file) {
    // Each shot gets its own report string, left empty unless the capture fails. beforeFrame()
    // reads any text in it as a failure.
    shotFailure_ = std::make_shared<std::string>();
    shotLine_ = line;
    std::weak_ptr<std::string> report = shotFailure_;
    captureScreen(
        [report](bool ok, const std::string& path) {
            // The callback holds only a weak pointer, so a report that arrives after the driver is
            // gone, or after another shot has replaced the string, is dropped.
            if (auto failure = report.lock(); failure && !ok) *failure = "cannot write the picture " + path;
        },
        absolute(file));
    // This idle frame lets the picture be drawn before the next command starts. The following
    // beforeFrame() call can then report a failure, even when shot is the last command.
    frames_.push_back(nullptr);
}

void ScriptDriver::dump(int line, const std::string& file) {
    std::string path = absolute(file);
    // The dump is made at once, not as a queued step, so it includes the effects of commands that
    // ran earlier in the same beforeFrame() call.
    const std::string text = dumpScene(Director::instance().getRunningScene(), Overlay::instance().root()) + '\n';
    if (!atomic_file::replace(path, text)) fail(line, "cannot write the dump " + path);
}

bool ScriptDriver::expect(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    std::string wanted, found;
    bool holds = false;
    switch (c.kind) {
        case Kind::ExpectText:
        case Kind::ExpectNoText: {
            bool shown = screenShowsText(c.text);
            holds = shown == (c.kind == Kind::ExpectText);
            // The wording follows shown, not the command. It is used only on failure, when the
            // wish is the opposite of what is shown: text that is visible can only have failed
            // expect-no-text.
            wanted = (shown ? "no visible text \"" : "a visible text \"") + c.text + "\"";
            found = "the screen shows " + listed(screenTexts());
            break;
        }
        case Kind::ExpectPicture:
        case Kind::ExpectNoPicture: {
            std::vector<std::string> pictures = screenPictures();
            // A picture must match by its whole name, and so must a scene name below; expect-text
            // accepts part of a label.
            bool shown = std::find(pictures.begin(), pictures.end(), c.text) != pictures.end();
            holds = shown == (c.kind == Kind::ExpectPicture);
            wanted = (shown ? "no visible picture \"" : "a visible picture \"") + c.text + "\"";
            found = "the screen shows the pictures " + listed(pictures);
            break;
        }
        case Kind::ExpectScene: {
            std::vector<std::string> names = screenNames();
            holds = std::find(names.begin(), names.end(), c.text) != names.end();
            wanted = "the scene \"" + c.text + "\"";
            found = "the screen holds " + listed(names);
            break;
        }
        case Kind::ExpectSaved: {
            const SavedValueReader& reader = savedValueReader();
            // The program's reader replaces the stored text rather than backing it up: when it
            // returns nothing, the key counts as not saved.
            std::optional<std::string> value = reader ? reader(c.text) : storedText(c.text);
            // The command must carry its value in words[0]. A key that is not saved fails whatever
            // value is expected.
            holds = value && *value == c.words[0];
            wanted = c.text + " = \"" + c.words[0] + "\"";
            found = value ? "it reads \"" + *value + "\"" : "it is not saved";
            break;
        }
        default: return true;
    }
    if (!holds) fail(c.line, "expected " + wanted + "; " + found, kExpectationFailed);
    return holds;
}

bool ScriptDriver::runExtra(const ScriptCommand& command) {
    auto it = extraCommands().find(command.text);
    // The name can be missing here if the script was parsed with a list of names that differs from
    // the registered ones. An empty text from the handler means success.
    std::string error =
        it == extraCommands().end() ? "unknown command '" + command.text + "'" : it->second(command.words);
    if (error.empty()) return true;
    fail(command.line, command.text + ": " + error);
    return false;
}

bool ScriptDriver::startCommand() {
    // Returning false ends the run. Only fail() sets an exit status, so running out of commands,
    // like quit, leaves it at 0.
    if (next_ >= commands_.size()) return false;
    const ScriptCommand& c = commands_[next_++];
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
        case Kind::Wait: {
            long frames = std::lround(c.numbers[0] * kFramesPerSecond);
            // A short positive wait would round to nothing: 0.005 s is 0.3 frames, rounded to 0
            // and raised to 1 here. A wait of 1.5 s is 90 frames.
            if (frames == 0 && c.numbers[0] > 0) frames = 1;
            for (long i = 0; i < frames; ++i) frames_.push_back(nullptr);
            break;
        }
        case Kind::Skip: Clock::instance().advance(c.numbers[0]); break;
        case Kind::Tap: pressAndRelease({static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])}); break;
        case Kind::TapText:
        case Kind::TapPicture: {
            const bool text = c.kind == Kind::TapText;
            // The node is looked up when the command starts, after the earlier commands' frames
            // have been played. Only its centre is kept, not the node.
            Node* node = frontmostOnScreen(text ? findFrontmostWithText : findFrontmostWithPicture, c.text);
            if (!node) {
                fail(c.line, (text ? "no visible text \"" : "no visible picture \"") + c.text + "\"");
                return false;
            }
            pressAndRelease(worldCentre(*node));
            break;
        }
        case Kind::Drag:
            drag({static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])},
                 {static_cast<float>(c.numbers[2]), static_cast<float>(c.numbers[3])}, c.numbers[4]);
            break;
        case Kind::Key:
            if (c.text == "back") {
                // Back goes to the dispatcher directly and alone, while escape sends Back followed
                // by Escape. Both halves of a key stroke share one frame.
                frames_.push_back([] {
                    dispatcher().key(KeyCode::Back, true);
                    dispatcher().key(KeyCode::Back, false);
                });
            } else if (auto code = desktop_keys::byName(c.text)) {
                // The focus is checked when the step runs. If a text input holds it then, nothing
                // is sent, but the frame is still used.
                frames_.push_back([code = *code] {
                    desktop_keys::press(dispatcher(), code, true);
                    desktop_keys::press(dispatcher(), code, false);
                });
            } else {
                // The desktop's keys, as the window sends them.
                auto press = c.text == "escape" ? desktop_keys::escape : desktop_keys::enter;
                // byName() knows neither escape nor return, so they end up here, and a name other
                // than escape is treated as return.
                frames_.push_back([press] {
                    press(dispatcher(), true);
                    press(dispatcher(), false);
                });
            }
            break;
        case Kind::Type:
            // The text is inserted as the command starts; the idle frame queued after it lets the
            // program run once before the next command.
            if (!TextInput::instance().insertText(c.text)) {
                fail(c.line, "type: no text input has the focus");
                return false;
            }
            frames_.push_back(nullptr);
            break;
        case Kind::Background:
            if (hooks_.background) hooks_.background();
            break;
        case Kind::Foreground:
            if (hooks_.foreground) hooks_.foreground();
            break;
        case Kind::Shot: shot(c.line, c.text); break;
        case Kind::Dump:
            dump(c.line, c.text);
            // dump() returns nothing, so over_ is what tells that the write failed.
            if (over_) return false;
            break;
        case Kind::Quit: return false;
        case Kind::ExpectText:
        case Kind::ExpectNoText:
        case Kind::ExpectScene:
        case Kind::ExpectSaved:
        case Kind::ExpectPicture:
        case Kind::ExpectNoPicture: return expect(c);
        case Kind::Extra: return runExtra(c);
    }
    return true;
}

}  // namespace eng
