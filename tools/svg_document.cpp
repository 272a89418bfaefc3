// The writers' pictures' SVG and its output; see svg_document.h.
#include "tools/svg_document.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/play_session.h"
#include "ui/fonts.h"

// Builds SVG as plain text and delivers it as a file, on standard output or as a PNG. Svg::rect
// and Svg::text append elements to one body, so later calls paint over earlier ones; svgDocument
// wraps that body, and writePicture chooses the target from the output name. Only the PNG way
// needs the scratch folder and a child process.
extern char** environ;

// Works byte by byte, so UTF-8 text passes unchanged. Apply it once only: a second pass turns
// "&amp;" into "&amp;amp;".
std::string svgEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string svgNumber(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

void Svg::rect(const char* cls, float x, float y, float w, float h, const char* fill, const char* stroke,
               const std::string& id) {
    // The class, id and colours go into the attributes as they are, so callers must pass values
    // that need no escaping.
    body += "<rect class=\"" + std::string(cls) + "\"" + (id.empty() ? "" : " id=\"" + id + "\"") + " x=\"" +
            svgNumber(x) + "\" y=\"" + svgNumber(y) + "\" width=\"" + svgNumber(w) + "\" height=\"" + svgNumber(h) +
            "\" rx=\"8\" fill=\"" + fill + "\" stroke=\"" + stroke + "\"/>\n";
}

void Svg::text(float x, float y, float size, const std::string& content, const char* fill, bool bold,
               const char* anchor) {
    // "start" is SVG's default anchor and is left out. The string_view makes this a comparison of
    // text, not of pointers.
    body += "<text x=\"" + svgNumber(x) + "\" y=\"" + svgNumber(y) + "\" font-size=\"" + svgNumber(size) +
            "\" fill=\"" + fill + "\"" + (bold ? " font-weight=\"bold\"" : "") +
            (std::string_view(anchor) == "start" ? "" : " text-anchor=\"" + std::string(anchor) + "\"") + ">" +
            svgEscaped(content) + "</text>\n";
}

std::string svgDocument(const Svg& svg, float width, float height) {
    // The background rectangle stands before the body, because SVG paints in document order and it
    // would otherwise cover the picture.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           svgNumber(width) + "\" height=\"" + svgNumber(height) + "\" viewBox=\"0 0 " + svgNumber(width) + " " +
           svgNumber(height) + "\" font-family=\"" + fonts::kFaceFamily + "\">\n" +
           "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" markerWidth=\"8\" "
           "markerHeight=\"8\" orient=\"auto-start-reverse\"><path d=\"M0,0 L10,5 L0,10 z\" fill=\"#6a5acd\"/>"
           "</marker></defs>\n<rect width=\"100%\" height=\"100%\" fill=\"#fafafa\"/>\n" +
           svg.body + "</svg>\n";
}

namespace {

bool endsWith(std::string_view text, std::string_view end) {
    // The size test comes first, since the subtraction would wrap round for a text shorter than
    // the ending.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing before the test flushes the buffer, so a write that fails only then, such as on a
    // full disk, is noticed too.
    file.close();
    return static_cast<bool>(file);
}

// rsvg-convert, the art pipeline's rasteriser, run without a shell.
bool rasterise(const std::string& svgPath, const std::string& pngPath) {
    std::string program = "rsvg-convert", flag = "-o";
    std::string out = pngPath, in = svgPath;
    // posix_spawnp takes non-const char pointers and a null at the end, which is why the words are
    // held in local strings.
    char* argv[] = {program.data(), flag.data(), out.data(), in.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    // A child killed by a signal has no exit code and counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool writePicture(const char* tool, const std::string& svg, const std::string& out, const std::string& scratchDir) {
    if (out.empty()) {
        ignoreClosedPipes();
        return std::fwrite(svg.data(), 1, svg.size(), stdout) == svg.size() && std::fflush(stdout) == 0;
    }
    if (endsWith(out, ".svg")) {
        if (writeFile(out, svg)) return true;
        std::fprintf(stderr, "heartline %s: cannot write %s\n", tool, out.c_str());
        return false;
    }
    const std::string svgPath = (std::filesystem::path(scratchDir) / "picture.svg").string();
    const bool written = writeFile(svgPath, svg) && rasterise(svgPath, out);
    std::error_code error;
    // The scratch file goes whether or not the conversion worked; a failed removal neither throws
    // nor changes the result.
    std::filesystem::remove(svgPath, error);
    if (!written) std::fprintf(stderr, "heartline %s: rsvg-convert could not write %s\n", tool, out.c_str());
    return written;
}
