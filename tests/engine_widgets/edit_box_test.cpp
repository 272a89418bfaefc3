// Edit boxes: focus by tap, the length limit in characters whatever their
// bytes, line breaks ending the input, and the delegate's calls.
#include "widget_fixture.h"

#include "engine/base/utf8.h"
#include "engine/input/text_input.h"
#include "engine/widgets/edit_box.h"

#include <string>
#include <vector>

using namespace eng;
using ui::EditBox;

namespace {

// Notes the delegate calls in the order they arrive, with the new text where there is one, so a
// test can compare a whole exchange with one list.
class Recorder : public ui::EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("begin"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { calls.push_back("changed " + text); }
    void editBoxEditingDidEnd(EditBox*) override { calls.push_back("end"); }
    void editBoxReturn(EditBox*) override { calls.push_back("return"); }
    std::vector<std::string> calls;
};

class EditBoxTest : public WidgetTest {
protected:
    void SetUp() override {
        // The base class goes first, as the box is added to the scene it provides.
        WidgetTest::SetUp();
        box = EditBox::create({456, 65}, picture("frame.png", 60, 60));
        box->setPosition(320, 480);
        box->setMaxLength(8);
        box->setDelegate(&recorder);
        scene_->addChild(box);
    }
    void TearDown() override {
        // The focus lives in a process-wide instance and would carry over to the next test. It is
        // dropped while the box and the recorder, which may still be called, exist.
        TextInput::instance().focus(nullptr);
        WidgetTest::TearDown();
    }
    EditBox* box = nullptr;
    Recorder recorder;
};

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

TEST_F(EditBoxTest, ATapFocusesTheBoxAndTypingGoesIn) {
    // With no box focused there is nowhere for the text to go, and insertText() says so by
    // returning false.
    EXPECT_FALSE(TextInput::instance().insertText("x"));
    tap({320, 480});
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(TextInput::instance().focused(), box);
    EXPECT_TRUE(TextInput::instance().insertText("李"));
    EXPECT_TRUE(TextInput::instance().insertText("雷"));
    TextInput::instance().deleteBackward();
    EXPECT_EQ(box->getText(), "李");
    TextInput::instance().submit();
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(TextInput::instance().focused(), nullptr);
    // Deleting is reported as a change too, and submitting ends the editing before it reports the
    // return.
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"begin", "changed 李", "changed 李雷", "changed 李", "end", "return"}));
}

TEST_F(EditBoxTest, TheNinthCharacterIsRefusedWhateverItsBytes) {
    struct Case {
        const char* what;
        std::string character;
    } cases[] = {
        {"latin", "a"},
        {"chinese", "名"},
        {"emoji", "\xF0\x9F\x98\x80"},
        {"combining mark", "e\xCC\x81"},  // two code points per visible letter
    };
    for (const Case& c : cases) {
        box->setText("");
        box->openKeyboard();
        // Twelve attempts against a limit of 8. The limit counts code points, so the combining
        // case stops after four visible letters of two code points each.
        for (int i = 0; i < 12; ++i) TextInput::instance().insertText(c.character);
        EXPECT_EQ(utf8::length(box->getText()), 8u) << c.what;
        EXPECT_TRUE(utf8::isValid(box->getText())) << c.what;
        box->closeKeyboard();
    }
    // A longer insertion (a committed phrase) is cut at the limit.
    box->setText("");
    box->openKeyboard();
    TextInput::instance().insertText("一二三四五六七八九十");
    EXPECT_EQ(box->getText(), "一二三四五六七八");
    // Eight characters of three bytes each; a limit counted in bytes would have stopped after two.
    EXPECT_EQ(box->getText().size(), 24u);
    // Nothing is inserted into a full box, and no change is reported.
    recorder.calls.clear();
    TextInput::instance().insertText("x");
    EXPECT_TRUE(recorder.calls.empty());
    // setText keeps the limit too.
    box->setText(repeat("字", 10));
    EXPECT_EQ(utf8::length(box->getText()), 8u);
}

TEST_F(EditBoxTest, ALineBreakEndsTheInputAndBadBytesBecomeReplacements) {
    box->openKeyboard();
    TextInput::instance().insertText(std::string("ab\xff"));
    EXPECT_EQ(box->getText(), "ab\xEF\xBF\xBD");
    // The input ends at the break: "c" before it goes in, "d" after it is dropped.
    TextInput::instance().insertText("c\nd");
    // The literal is split because "c" is a hex digit, and \xBDc would be read as one escape.
    EXPECT_EQ(box->getText(),
              "ab\xEF\xBF\xBD"
              "c");
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(recorder.calls.back(), "return");
}

TEST_F(EditBoxTest, ATapElsewhereEndsTheInputWithoutReturn) {
    tap({320, 480});
    tap({320, 100});
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(EditBoxTest, ThePlaceholderShowsOnlyWhileEmpty) {
    box->setPlaceHolder("请输入你的名字。");
    // Finds the placeholder by its text among the children, so the result is false both when it is
    // hidden and when no child shows that text.
    auto placeholderVisible = [&] {
        bool visible = false;
        for (Node* child : box->getChildren())
            if (child->displayedText() == "请输入你的名字。") visible = child->isVisible();
        return visible;
    };
    EXPECT_TRUE(placeholderVisible());
    box->setText("小明");
    EXPECT_FALSE(placeholderVisible());
    // Composition shows while typing with an input method, and is not text yet.
    box->setText("");
    box->openKeyboard();
    // The unfinished input hides the placeholder although getText() is still empty. Closing the
    // keyboard discards it, and the placeholder comes back.
    TextInput::instance().setComposition("xiao");
    EXPECT_FALSE(placeholderVisible());
    EXPECT_EQ(box->getText(), "");
    box->closeKeyboard();
    EXPECT_TRUE(placeholderVisible());
}

TEST_F(EditBoxTest, LeavingTheSceneReleasesTheFocus) {
    box->openKeyboard();
    // The scene may have held the last reference to the box, so nothing below touches it; the
    // focus must not go on pointing to it either.
    box->removeFromParent();
    EXPECT_EQ(TextInput::instance().focused(), nullptr);
}

// One backspace removes what the player sees as one character.
TEST_F(EditBoxTest, BackspaceRemovesAWholeCharacter) {
    // Apart from the first, these are several code points shown as one character. The family is
    // five: three people and two joiners, 18 bytes in all.
    struct Case {
        const char* what;
        std::string character;
    } cases[] = {
        {"chinese", "李"},
        {"heart with its emoji selector", "\xE2\x9D\xA4\xEF\xB8\x8F"},
        {"flag", "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3"},
        {"combining accent", "e\xCC\x81"},
        {"family joined by zero-width joiners",
         "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"},
    };
    // Takes away the limit of 8 from SetUp(), so that length plays no part in these cases.
    box->setMaxLength(-1);
    for (const Case& c : cases) {
        // The leading "a" shows that the backspace takes no more than the one character.
        box->setText("a" + c.character);
        box->deleteBackward();
        EXPECT_EQ(box->getText(), "a") << c.what;
    }
    box->setText("");
    box->deleteBackward();
    EXPECT_EQ(box->getText(), "");
}

// A paste past the limit keeps the whole characters that fit and shakes the
// box; a character is never split, even when only part of it would fit.
TEST_F(EditBoxTest, ALongPasteIsCutAtACharacterAndTheBoxShakes) {
    const std::string flag = "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3";  // two code points
    box->openKeyboard();
    TextInput::instance().insertText("小明小明小明小" + flag);
    EXPECT_EQ(box->getText(), "小明小明小明小") << "7 + 2 code points: the flag does not fit whole";
    EXPECT_EQ(box->refusalCount(), 1);
    // Three frames catch the box in the middle of the shake; the thirty after them are enough for
    // it to end exactly where it began.
    frames(3);
    EXPECT_NE(box->getPosition(), Vec2(320, 480)) << "shaking";
    frames(30);
    EXPECT_EQ(box->getPosition(), Vec2(320, 480)) << "back in place";

    box->setText("");
    // 2 + 3 * 2 code points fill the box, so only the "x" is refused. A refusal is counted once
    // for an insertion, however much of it is cut, and emptying the box with setText() does not
    // reset the count.
    TextInput::instance().insertText("小明" + flag + flag + flag + "x");
    EXPECT_EQ(box->getText(), "小明" + flag + flag + flag) << "exactly 8 code points";
    EXPECT_EQ(box->refusalCount(), 2);
    TextInput::instance().insertText("y");
    EXPECT_EQ(box->refusalCount(), 3) << "typing into a full box shakes it too";
    box->setText("");
    TextInput::instance().insertText("短");
    EXPECT_EQ(box->refusalCount(), 3) << "what fits is no refusal";
}
