// Edit boxes: see edit_box.h.
#include "engine/widgets/edit_box.h"

#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/utf8.h"
#include "engine/widgets/graphemes.h"
#include "engine/driver/scene_dump.h"
#include "engine/input/event.h"
#include "engine/scene/renderer.h"
#include "engine/widgets/label.h"
#include "engine/widgets/scale9_sprite.h"

#include <algorithm>
#include <limits>

namespace eng::ui {

namespace {

// Implements a text field whose committed text (text_) and unfinished input-method text
// (composition_) are kept apart and joined only for display. Input arrives through insertText(),
// deleteBackward() and setComposition(); each changes these strings and then calls refresh(),
// which rebuilds the text label and the placeholder. openKeyboard() and endEditing() keep editing_
// in step with the shared TextInput and tell the delegate. The picture and the labels are child
// nodes, so draw() adds just the caret.
constexpr float kPadding = 10;
constexpr float kDefaultFontSize = 20;
constexpr float kCaretWidth = 2;
constexpr Color4B kDefaultPlaceholderColor{166, 166, 166, 255};
constexpr std::string_view kPasswordDot = "\u25CF";

}  // namespace

EditBox* EditBox::create(Size size, const std::string& backgroundPicture, TextureResType) {
    EditBox* box = autoreleased(new EditBox());
    box->background_->setTexture(backgroundPicture);
    box->setContentSize(size);
    return box;
}

EditBox::EditBox()
    : background_(Scale9Sprite::create("")),
      textLabel_(Label::createWithTTF("", "", kDefaultFontSize)),
      placeholderLabel_(Label::createWithTTF("", "", kDefaultFontSize)) {
    setTouchEnabled(true);
    setClippingEnabled(true);
    // Anchored at the left edge and half height, so refresh() can place both labels by their left
    // end on the box's middle line.
    textLabel_->setAnchorPoint({0, 0.5f});
    placeholderLabel_->setAnchorPoint({0, 0.5f});
    placeholderLabel_->setTextColor(kDefaultPlaceholderColor);
    Node::addChild(background_, -1);
    Node::addChild(placeholderLabel_, 1);
    Node::addChild(textLabel_, 1);
}

// TextInput was handed this box's pointer by focus(), so the box gives it up before it dies.
// Unlike closeKeyboard(), this tells the delegate nothing.
EditBox::~EditBox() { TextInput::instance().release(this); }

// --- appearance

void EditBox::setContentSize(Size size) {
    Widget::setContentSize(size);
    background_->setContentSize(size);
    background_->setPosition(size.width / 2, size.height / 2);
    refresh();
}

void EditBox::setFont(const std::string& fontFile, float size) {
    // A new font changes the text's width, and refresh() derives the label's position from that
    // width. The colour setters need no such step.
    textLabel_->setFont(fontFile, size);
    refresh();
}
void EditBox::setFontName(const std::string& fontFile) { setFont(fontFile, textLabel_->getFontSize()); }
void EditBox::setFontSize(float size) { setFont(textLabel_->getFontFile(), size); }
void EditBox::setFontColor(Color3B color) { setFontColor(Color4B(color)); }
void EditBox::setFontColor(Color4B color) { textLabel_->setTextColor(color); }

void EditBox::setPlaceHolder(std::string_view text) {
    placeholder_ = utf8::sanitize(text);
    placeholderLabel_->setString(placeholder_);
    refresh();
}
void EditBox::setPlaceholderFont(const std::string& fontFile, float size) {
    placeholderLabel_->setFont(fontFile, size);
    refresh();
}
void EditBox::setPlaceholderFontName(const std::string& fontFile) {
    setPlaceholderFont(fontFile, placeholderLabel_->getFontSize());
}
void EditBox::setPlaceholderFontSize(float size) { setPlaceholderFont(placeholderLabel_->getFontFile(), size); }
void EditBox::setPlaceholderFontColor(Color3B color) { setPlaceholderFontColor(Color4B(color)); }
void EditBox::setPlaceholderFontColor(Color4B color) { placeholderLabel_->setTextColor(color); }

void EditBox::setInputFlag(InputFlag flag) {
    password_ = flag == InputFlag::Password;
    refresh();
}

void EditBox::refresh() {
    drawChanges::note();  // the caret follows the text and the focus
    std::string shown;
    if (password_) {
        // One dot for each code point, not for each byte.
        for (size_t i = utf8::length(text_); i > 0; --i) shown += kPasswordDot;
    } else {
        shown = text_;
    }
    shown += composition_;
    textLabel_->setString(shown);
    // Unfinished input-method text hides the placeholder too, since it is already part of shown.
    placeholderLabel_->setVisible(shown.empty());
    Size box = getContentSize();
    // A text longer than the box shows its end, where the typing happens.
    float x = std::min(kPadding, box.width - kPadding - textLabel_->getContentSize().width);
    // With a box 200 wide, a text 50 wide gets x = min(10, 140) = 10, while one 250 wide gets
    // min(10, -60) = -60 and ends at 190, one padding before the right edge.
    textLabel_->setPosition(x, box.height / 2);
    placeholderLabel_->setPosition(kPadding, box.height / 2);
}

// --- text

void EditBox::setText(std::string_view text) {
    // The text may be a view of text_ itself, as setMaxLength() passes it, so the result is built
    // in a string of its own before text_ is assigned. Setting text this way neither shakes the
    // box nor calls the delegate.
    std::string clean = utf8::sanitize(text);
    if (maxLength_ >= 0) clean = std::string(utf8::truncateChars(clean, static_cast<size_t>(maxLength_)));
    text_ = clean;
    refresh();
}

void EditBox::setMaxLength(int characters) {
    maxLength_ = characters;
    // Applies the new limit to the text already there, so a lower limit cuts it at once.
    setText(text_);
}

void EditBox::insertText(std::string_view utf8Text) {
    std::string clean = utf8::sanitize(utf8Text);
    size_t lineEnd = clean.find_first_of("\r\n");
    // Without a line break lineEnd is npos and the whole text is taken. "ab\ncd" enters "ab" and
    // then submits; "cd" is dropped. Both typed and fits are views into clean, which must outlive
    // them.
    std::string_view typed = std::string_view(clean).substr(0, lineEnd);
    composition_.clear();
    // With a limit of 8 and 6 code points present, room is 2. The subtraction is signed and
    // clamped at 0, because an unsigned one would wrap to a huge room if the text were longer than
    // the limit.
    size_t room = maxLength_ < 0
                      ? std::numeric_limits<size_t>::max()
                      : static_cast<size_t>(std::max<long>(0, maxLength_ - static_cast<long>(utf8::length(text_))));
    std::string_view fits = graphemes::prefixWithin(typed, room);
    // Text past the limit is dropped at a whole character, and the box says so.
    if (fits.size() < typed.size()) refuse();
    if (!fits.empty()) {
        text_ += fits;
        refresh();
        if (delegate_) delegate_->editBoxTextChanged(this, text_);
    } else {
        // Nothing was entered, but the composition cleared above must still leave the screen. The
        // delegate is not called, as text_ is unchanged.
        refresh();
    }
    // Last, so the delegate hears of the changed text before the end and the return key.
    if (lineEnd != std::string::npos) submit();
}

void EditBox::deleteBackward() {
    composition_.clear();
    if (text_.empty()) {
        refresh();
        return;
    }
    // Erases from the start of the last user-perceived character to the end of the string, which
    // may be several code points.
    text_.erase(graphemes::lastStart(text_));
    refresh();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::refuse() {
    ++refusals_;
    // A short shake, as a phone's field does when it is full; one at a time.
    if (shaking_) return;
    shaking_ = true;
    // The resting position is read only when no shake is running; read halfway through one, it
    // would leave the box displaced for good. The offsets are +8, -8, +4 and 0, and the closing
    // callback allows the next shake.
    const Vec2 home = getPosition();
    runAction(Sequence::create(MoveTo::create(kShakeStep, home + Vec2{kShakeDistance, 0}),
                               MoveTo::create(kShakeStep, home - Vec2{kShakeDistance, 0}),
                               MoveTo::create(kShakeStep, home + Vec2{kShakeDistance / 2, 0}),
                               MoveTo::create(kShakeStep, home), CallFunc::create([this] { shaking_ = false; })));
}

void EditBox::setComposition(std::string_view utf8Text) {
    // Replaces the previous composition as a whole. It does not count towards the length limit
    // until insertText() commits it.
    composition_ = utf8::sanitize(utf8Text);
    refresh();
}

void EditBox::submit() { endEditing(true); }

// --- focus

void EditBox::openKeyboard() {
    if (editing_) return;
    // One box types at a time: the one that had the focus ends its input.
    if (auto* other = dynamic_cast<EditBox*>(TextInput::instance().focused()); other && other != this)
        other->closeKeyboard();
    editing_ = true;
    TextInput::instance().focus(this);
    refresh();
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard() { endEditing(false); }

void EditBox::endEditing(bool returnKey) {
    // Makes ending happen once: a submit() or closeKeyboard() on a box that is not editing does
    // nothing, not even a return call.
    if (!editing_) return;
    editing_ = false;
    // Text still being composed is discarded, not entered.
    composition_.clear();
    TextInput::instance().release(this);
    refresh();
    if (!delegate_) return;
    delegate_->editBoxEditingDidEnd(this);
    if (returnKey) delegate_->editBoxReturn(this);
}

bool EditBox::onTouchBegan(Touch* touch, Event* event) {
    // A tap elsewhere puts the keyboard away, as on the phone.
    if (editing_ && !hitTest(touch->getLocation())) closeKeyboard();
    return Widget::onTouchBegan(touch, event);
}

void EditBox::releaseUpEvent() {
    // Opened before the base class handles the release, so anything run from there finds the box
    // already editing.
    openKeyboard();
    Widget::releaseUpEvent();
}

void EditBox::onExit() {
    // A box that leaves the scene while editing ends its input first, and its delegate hears the
    // end.
    closeKeyboard();
    Widget::onExit();
}

void EditBox::draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) {
    if (!editing_) return;
    Vec2 at = textLabel_->getPosition();
    float height = textLabel_->getFontSize() * 1.2f;
    // In an empty box the caret stands at the padding, where the placeholder begins; otherwise it
    // stands 1 past the text's right edge, composition included.
    float x = text_.empty() && composition_.empty() ? kPadding : at.x + textLabel_->getContentSize().width + 1;
    Color4B caret = textLabel_->getTextColor();
    caret.a = static_cast<uint8_t>(caret.a * displayedOpacity / 255);
    renderer.fillRect(world, Rect(x, at.y - height / 2, kCaretWidth, height), caret);
}

void EditBox::describe(DumpWriter& writer) const {
    writer.field("placeholder", std::string_view(placeholder_));
    writer.field("maxLength", maxLength_);
    writer.field("editing", editing_);
    writer.field("font", std::string_view(textLabel_->getFontFile()));
    writer.field("fontSize", static_cast<double>(textLabel_->getFontSize()));
}

}  // namespace eng::ui
