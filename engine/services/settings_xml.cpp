// The settings XML: written by hand in one pass (it runs after every save),
// read with pugixml (see settings_xml.h for the format and the escapes).
#include "engine/services/settings_xml.h"

#include "engine/base/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <type_traits>

namespace eng::settings_xml {
namespace {

// Turns two key-sorted maps, typed values and raw foreign elements, into the text of the settings
// file and back. Writing merges the maps in key order, with byte escapes applied first and XML
// escapes on top. Reading undoes those layers in reverse: XML references are decoded, then the
// backslash forms. While reading, the parsed tree supplies the typed entries, but foreign elements
// are cut from the original text by offset, so that text and the tree must describe the same
// bytes. A bad entry is reported and the rest are still read.
constexpr char kHex[] = "0123456789ABCDEF";

bool mustEscape(char32_t codePoint) {
    return codePoint < 0x20 || codePoint == 0x7F || codePoint == 0xFFFE || codePoint == 0xFFFF;
}

// Writes one byte as four characters, the high four bits first: 0x1F takes kHex[1] and kHex[15]
// and becomes "\x1F". A character of several bytes needs one call per byte, so U+FFFE comes out as
// "\xEF\xBF\xBE".
void appendByteEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 15]);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Appends bytes with the byte escapes of the header; with xml also the XML
// escapes, so a flush builds the file in one pass without a document tree.
void appendEscaped(std::string& out, std::string_view bytes, bool xml) {
    // Bytes that need no treatment in either mode. 0x7F and everything above it are left out, so
    // they reach the UTF-8 decoding below.
    auto plain = [](unsigned char c) {
        return c >= 0x20 && c < 0x7F && c != '\\' && c != '<' && c != '>' && c != '&' && c != '"';
    };
    size_t pos = 0;
    while (pos < bytes.size()) {
        // Copies the longest run of plain bytes in one append; ordinary text is then a single
        // copy.
        size_t run = pos;
        while (run < bytes.size() && plain(static_cast<unsigned char>(bytes[run]))) ++run;
        out.append(bytes.data() + pos, run - pos);
        pos = run;
        if (pos == bytes.size()) break;
        const unsigned char byte = static_cast<unsigned char>(bytes[pos]);
        if (byte >= 0x20 && byte < 0x7F) {
            ++pos;
            // Only the five printable characters that plain() refuses get here, so the switch
            // needs no default. A character newly refused by plain() must get a case, or it would
            // vanish from the output.
            switch (byte) {
                case '\\': out += "\\\\"; break;
                case '<': out += xml ? "&lt;" : "<"; break;
                case '>': out += xml ? "&gt;" : ">"; break;
                case '&': out += xml ? "&amp;" : "&"; break;
                case '"': out += xml ? "&quot;" : "\""; break;
            }
            continue;
        }
        const size_t start = pos;
        const char32_t codePoint = utf8::next(bytes, pos);
        const std::string_view sequence = bytes.substr(start, pos - start);
        // The decoder's replacement character stands for bad input, but the text may also hold a
        // real U+FFFD. Its own three bytes, EF BF BD, tell the two apart, and only bad input is
        // escaped for this reason.
        const bool invalid = codePoint == utf8::kReplacement && sequence != "\xEF\xBF\xBD";
        if (invalid || mustEscape(codePoint))
            for (char b : sequence) appendByteEscape(out, static_cast<unsigned char>(b));
        else
            out.append(sequence);
    }
}

// Without a format or precision, to_chars gives the shortest text that reads back as the same
// number, so 0.1f is written "0.1" and a save and load changes nothing. It also ignores the
// locale. The longest double takes 24 characters, well within the buffer.
template <typename Number>
std::string numberText(Number value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Accepts text only when the number uses all of it: "12px" parses as 12 but stops before the end,
// so it is refused. Empty text, leading spaces, a leading plus sign and values out of range are
// refused too. The isfinite test is needed because from_chars does read "inf" and "nan".
template <typename Number>
bool parseNumber(const char* text, Number& value) {
    const char* end = text + std::char_traits<char>::length(text);
    auto result = std::from_chars(text, end, value);
    if (result.ec != std::errc() || result.ptr != end || result.ptr == text) return false;
    if constexpr (std::is_floating_point_v<Number>) return std::isfinite(value);
    return true;
}

// Where the element starting at xml[start] ('<') ends, one past its last '>'; npos when it does not.
// The document has parsed, so only what can hide a '<' or '>' needs skipping.
size_t elementEnd(std::string_view xml, size_t start) {
    // Counts the elements open at pos. For <set name="a"><string>x</string></set> it goes 1, 2, 1,
    // 0, and the position after the closing tag that brings it to 0 is the result.
    int depth = 0;
    size_t pos = start;
    // The closing is looked for after the opening: "<!-->" opens a comment, it does not close one.
    auto skipPast = [&](std::string_view closing, size_t openingSize) {
        // When the closing is not found pos becomes npos, which ends the loop.
        const size_t at = xml.find(closing, pos + openingSize);
        pos = at == std::string_view::npos ? at : at + closing.size();
    };
    while (pos != std::string_view::npos && (pos = xml.find('<', pos)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(pos);
        if (rest.starts_with("<!--")) {
            skipPast("-->", 4);
        } else if (rest.starts_with("<![CDATA[")) {
            skipPast("]]>", 9);
        } else if (rest.starts_with("<?")) {
            skipPast("?>", 2);
        } else if (rest.starts_with("</")) {
            skipPast(">", 2);
            if (--depth == 0) return pos;
        } else {
            // A '>' inside a quoted attribute value is legal XML and does not end the tag. Only
            // the same kind of quote that opened the value closes it.
            char quote = 0;
            size_t at = pos + 1;
            for (; at < xml.size(); ++at) {
                const char c = xml[at];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (at >= xml.size()) return std::string_view::npos;
            pos = at + 1;
            // A self-closing tag leaves the depth alone. At depth 0 it is the whole element, as in
            // <long name="a" value="1" />; deeper down it is just a child and the scan goes on.
            if (xml[at - 1] != '/')
                ++depth;
            else if (depth == 0)
                return pos;
        }
    }
    return std::string_view::npos;
}

// Writes one typed entry, with one overload for each type that Value can hold, picked by
// std::visit in write(). A type added to Value needs an overload here, and in readEntry() both its
// name in known and its own branch, since the last branch there parses whatever is left as a
// double.
struct EntryWriter {
    std::string& out;

    void operator()(const std::string& key, bool value) const { withValue("boolean", key, value ? "true" : "false"); }
    void operator()(const std::string& key, int value) const { withValue("int", key, numberText(value)); }
    void operator()(const std::string& key, float value) const { withValue("float", key, numberText(value)); }
    void operator()(const std::string& key, double value) const { withValue("double", key, numberText(value)); }
    void operator()(const std::string& key, const std::string& value) const {
        open("string", key);
        out += '>';
        appendEscaped(out, value, true);
        out += "</string>\n";
    }

    void open(const char* type, const std::string& key) const {
        out += "    <";
        out += type;
        out += " name=\"";
        appendEscaped(out, key, true);
        out += '"';
    }
    void withValue(const char* type, const std::string& key, std::string_view text) const {
        // The text goes in without escaping, which holds because callers pass only numbers and
        // true or false.
        open(type, key);
        out += " value=\"";
        out += text;
        out += "\" />\n";
    }
};

// Undoes XML's references, which the parser is told to leave alone so that a
// reference to U+0000 cannot silently end the text. Nothing when text holds a
// reference that is malformed or names a character that cannot be held.
std::optional<std::string> decodeReferences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        // Copies up to the next '&', then replaces the reference: "a&lt;b" appends "a", then '<',
        // then "b" on the next round.
        const size_t amp = text.find('&', pos);
        out.append(text.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos));
        if (amp == std::string_view::npos) break;
        const size_t semi = text.find(';', amp);
        if (semi == std::string_view::npos) return std::nullopt;
        const std::string_view name = text.substr(amp + 1, semi - amp - 1);
        pos = semi + 1;
        if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "amp")
            out += '&';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else {
            // Besides the five names above, only numeric references are taken, so "&nbsp;", "&;"
            // and "&#;" all fail here. The length test also keeps name[1] and the substr below in
            // range.
            if (name.size() < 2 || name[0] != '#') return std::nullopt;
            const bool hex = name[1] == 'x';
            std::string_view digits = name.substr(hex ? 2 : 1);
            uint32_t codePoint = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), codePoint, hex ? 16 : 10);
            // "&#x;" has no digits, "&#12z;" leaves some text over and a number too big for 32
            // bits sets ec; each makes the whole text unreadable.
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
            // Surrogates are halves of UTF-16 pairs, not characters, and 0x10FFFF is the last code
            // point of Unicode.
            if (codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
                return std::nullopt;
            out += utf8::encode(static_cast<char32_t>(codePoint));
        }
    }
    return out;
}

// One entry into values (or foreign); an empty result, else what is wrong with it.
std::string readEntry(std::string_view xml, pugi::xml_node node, Values& values, Foreign* foreign) {
    const std::string_view type = node.name();
    pugi::xml_attribute name = node.attribute("name");
    if (!name) return "<" + std::string(type) + "> without a name";
    std::optional<std::string> decodedName = decodeReferences(name.value());
    if (!decodedName) return "<" + std::string(type) + "> with an unreadable name \"" + name.value() + "\"";
    // The key is held in its raw form, so foreign and typed entries compare and sort by the same
    // bytes.
    std::string key = unescape(*decodedName);
    const bool known = type == "string" || type == "boolean" || type == "int" || type == "float" || type == "double";
    if (!known) {
        // offset_debug is where the element's name starts, just after its '<'.
        const ptrdiff_t nameAt = node.offset_debug();
        const size_t start = nameAt > 0 ? static_cast<size_t>(nameAt) - 1 : std::string_view::npos;
        // Checks that the offset really lands on this element's '<' and name before anything is
        // cut from the text.
        const bool found = start < xml.size() && xml[start] == '<' && xml.substr(start + 1).starts_with(type);
        const size_t end = found ? elementEnd(xml, start) : std::string_view::npos;
        if (end == std::string_view::npos) return "<" + std::string(type) + "> \"" + key + "\" cannot be kept";
        // A key lives in one map only. Leaving the older typed value would make write() put out
        // the key twice.
        values.erase(key);
        if (foreign) (*foreign)[key] = std::string(xml.substr(start, end - start));
        return {};
    }
    if (foreign) foreign->erase(key);
    if (type == "string") {
        std::string text;
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_cdata) {
                text += child.value();  // CDATA holds no references
            } else if (child.type() == pugi::node_pcdata) {
                std::optional<std::string> piece = decodeReferences(child.value());
                if (!piece) return "<string> \"" + key + "\" holds a character that cannot be held";
                text += *piece;
            } else if (child.type() == pugi::node_element) {
                return "<string> \"" + key + "\" holds markup";
            }
        }
        // Unescaping waits until the pieces are joined, because a comment or CDATA boundary can
        // fall inside an escape: "\x4" followed by "1" must become "A".
        values[key] = unescape(text);
        return {};
    }
    // A missing value attribute reads as empty text, which no type below accepts, so the entry is
    // reported rather than set to zero or false.
    const std::optional<std::string> decodedValue = decodeReferences(node.attribute("value").value());
    if (!decodedValue) return "<" + std::string(type) + "> \"" + key + "\" has an unreadable value";
    const char* text = decodedValue->c_str();
    bool ok = false;
    if (type == "boolean") {
        ok = std::string_view(text) == "true" || std::string_view(text) == "false";
        if (ok) values[key] = std::string_view(text) == "true";
    } else if (type == "int") {
        int value = 0;
        if ((ok = parseNumber(text, value))) values[key] = value;
    } else if (type == "float") {
        float value = 0;
        if ((ok = parseNumber(text, value))) values[key] = value;
    } else {
        double value = 0;
        if ((ok = parseNumber(text, value))) values[key] = value;
    }
    if (!ok) return "<" + std::string(type) + "> \"" + key + "\" has the value \"" + text + "\"";
    return {};
}

}  // namespace

std::string escape(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    appendEscaped(out, bytes, false);
    return out;
}

// Goes left to right and consumes each form whole. Two backslashes followed by "x41" therefore
// give one backslash and the plain text "x41", not the letter A. Hex digits of either case are
// read, and an escape cut short by the end of the text stays as it is.
std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            out.push_back('\\');
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && hexValue(text[i + 2]) >= 0 &&
                   hexValue(text[i + 3]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 2]) << 4 | hexValue(text[i + 3])));
            i += 3;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string write(const Values& values, const Foreign& foreign) {
    std::string out;
    out.reserve(64 * values.size() + 128);
    out += "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n";
    if (values.empty() && foreign.empty()) return out += "<map />\n";
    out += "<map>\n";
    EntryWriter entry{out};
    auto other = foreign.begin();
    // Writes the foreign entries that sort before key, or all that remain when key is null. Both
    // maps are sorted by the same comparison, so one forward pass suffices: values a and c with
    // foreign b and z come out as a, b, c, z. The stored text is already XML and must not be
    // escaped again.
    auto writeForeignBefore = [&](const std::string* key) {
        for (; other != foreign.end() && (!key || other->first < *key); ++other) {
            out += "    ";
            out += other->second;
            out += '\n';
        }
    };
    for (const auto& item : values) {
        writeForeignBefore(&item.first);
        std::visit([&](const auto& v) { entry(item.first, v); }, item.second);
    }
    // Foreign keys that sort after the last typed one are still waiting here and would be lost
    // without this call.
    writeForeignBefore(nullptr);
    out += "</map>\n";
    return out;
}

// Adds to values and foreign without clearing them, so a caller who wants only the file's entries
// passes empty maps.
ReadProblems read(std::string_view xml, Values& values, Foreign* foreign) {
    ReadProblems problems;
    pugi::xml_document document;
    // Whitespace-only string values (a lone pcdata child) must survive; references are decoded here.
    const unsigned options = (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_escapes;
    // load_buffer parses a copy and leaves xml untouched, which readEntry() relies on when it cuts
    // foreign elements out of it. Parsing in place would alter the text under those offsets.
    pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8);
    if (!parsed) {
        problems.fatal = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        return problems;
    }
    pugi::xml_node map = document.document_element();
    if (std::string_view(map.name()) != "map") {
        problems.fatal = "the root element is <" + std::string(map.name()) + ">, not <map>";
        return problems;
    }
    for (pugi::xml_node node : map.children()) {
        // Stray text between the entries is passed over without being reported.
        if (node.type() != pugi::node_element) continue;
        if (std::string problem = readEntry(xml, node, values, foreign); !problem.empty())
            problems.dropped.push_back(problem);
    }
    return problems;
}

}  // namespace eng::settings_xml
