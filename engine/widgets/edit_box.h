// A single-line text field over a nine-slice picture. A tap focuses it (the
// platform's text input starts: on the desktop SDL's, with input-method
// composition, so Chinese can be typed); Enter ends the input.
//
//   auto* name = eng::ui::EditBox::create({456, 65}, "opening/frame_top_name.png");
//   name->setFont("fonts/HiraProW3.otf", 25);
//   name->setFontColor(eng::Color3B::black());
//   name->setPlaceHolder("请输入你的名字。");
//   name->setMaxLength(8);                      // characters, not bytes
//   name->setReturnType(eng::ui::EditBox::KeyboardReturnType::Done);
//   name->setDelegate(this);
//
// The length limit counts code points: text that would pass it (a long
// paste) is cut at the last whole user-perceived character that fits, and the
// box gives a short shake; once it is full, typing only shakes it. Backspace
// removes one user-perceived character ("❤️" or a flag at once). Line breaks typed into
// the box end the input instead of entering the text. Invalid UTF-8 becomes
// U+FFFD. The delegate hears begin, every change, end, and the return key
// (after the end).
#pragma once

#include "engine/base/color.h"
#include "engine/input/text_input.h"
#include "engine/widgets/widget.h"

#include <string>

namespace eng {
class Label;
}

namespace eng::ui {

class EditBox;
class Scale9Sprite;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box) { (void)box; }
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) {
        (void)box;
        (void)text;
    }
    virtual void editBoxEditingDidEnd(EditBox* box) { (void)box; }
    virtual void editBoxReturn(EditBox* box) = 0;
};

class EditBox : public Widget, public TextInputTarget {
public:
    enum class InputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
    enum class InputFlag {
        Password,
        Sensitive,
        InitialCapsWord,
        InitialCapsSentence,
        InitialCapsAllCharacters,
        LowercaseAllCharacters
    };
    enum class KeyboardReturnType { Default, Done, Send, Search, Go, Next };

    static EditBox* create(Size size, const std::string& backgroundPicture,
                           TextureResType type = TextureResType::Local);
    EditBox();
    ~EditBox() override;

    void setText(std::string_view text);
    const std::string& getText() const { return text_; }
    void setFont(const std::string& fontFile, float size);
    void setFontName(const std::string& fontFile);
    void setFontSize(float size);
    void setFontColor(Color3B color);
    void setFontColor(Color4B color);
    void setPlaceHolder(std::string_view text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceholderFont(const std::string& fontFile, float size);
    void setPlaceholderFontName(const std::string& fontFile);
    void setPlaceholderFontSize(float size);
    void setPlaceholderFontColor(Color3B color);
    void setPlaceholderFontColor(Color4B color);
    // At most this many characters (code points); negative for no limit.
    void setMaxLength(int characters);
    int getMaxLength() const { return maxLength_; }
    // How often text was refused for the length limit (each one shook the box).
    int refusalCount() const { return refusals_; }
    void setInputMode(InputMode mode) { inputMode_ = mode; }
    InputMode getInputMode() const { return inputMode_; }
    // Password shows dots in place of the letters.
    void setInputFlag(InputFlag flag);
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const { return editing_; }

    // Text input from the platform (or the script driver's `type` line).
    void insertText(std::string_view utf8) override;
    void deleteBackward() override;
    void setComposition(std::string_view utf8) override;
    void submit() override;

    void setContentSize(Size size) override;
    void onExit() override;
    void draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "EditBox"; }
    std::string_view displayedText() const override { return text_; }
    void describe(DumpWriter& writer) const override;

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void releaseUpEvent() override;

private:
    void refresh();
    void endEditing(bool returnKey);

    Scale9Sprite* background_ = nullptr;
    Label* textLabel_ = nullptr;
    Label* placeholderLabel_ = nullptr;
    std::string text_;
    std::string composition_;
    std::string placeholder_;
    void refuse();

    static constexpr float kShakeStep = 0.04f;
    static constexpr float kShakeDistance = 8;
    int maxLength_ = -1;
    int refusals_ = 0;
    bool shaking_ = false;
    InputMode inputMode_ = InputMode::SingleLine;
    bool password_ = false;
    KeyboardReturnType returnType_ = KeyboardReturnType::Default;
    EditBoxDelegate* delegate_ = nullptr;
    bool editing_ = false;
};

}  // namespace eng::ui
