// Text forms and readers of saved values; see value_text.h.
#include "storage/value_text.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <sstream>

namespace storage {
namespace {

template <class T>
std::string streamed(T value, int precision) {
    std::ostringstream out;
    if (precision > 0) out.precision(precision);
    out << value;
    return out.str();
}

template <class T>
bool extract(std::string_view text, T& value) {
    std::istringstream in{std::string(text)};
    in >> value;
    return !in.fail();
}

// Standard-stream integer extraction, without building a stream (loads of
// ints are the hot path of the conversations): leading blanks, an optional
// sign, at least one digit; out of range fails like the stream does.
std::optional<int> extractInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '+') {
        ++i;
        if (i == text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    }
    int value = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (ec != std::errc()) return std::nullopt;
    return value;
}

}  // namespace

std::string textForm(std::string_view value) { return std::string(value); }
std::string textForm(int value) { return streamed(value, 0); }
std::string textForm(float value) { return streamed(value, 7); }
std::string textForm(double value) { return streamed(value, 16); }
std::string textForm(bool value) { return value ? "1" : "0"; }

int readInt(std::string_view text) { return extractInt(text).value_or(-1); }

bool readBool(std::string_view text) {
    std::optional<int> value = extractInt(text);
    return value ? *value != 0 : true;
}

float readFloat(std::string_view text) {
    float value = 0;
    return extract(text, value) ? value : 0.0f;
}

double readDouble(std::string_view text) {
    double value = 0;
    return extract(text, value) ? value : 0.0;
}

}  // namespace storage
