// The SVG the writers' pictures (the route map, the timeline) are drawn in:
// a body of elements with the game's face, escaped texts, and the way out as
// an SVG file, standard output, or a PNG through rsvg-convert.
//
//   Svg svg;
//   svg.rect("question", x, y, w, h, "#fff", "#888");
//   svg.text(x, y, 18, "你好");
//   writePicture("map", svgDocument(svg, width, height), out, scratchDir);
#pragma once

#include <string>
#include <string_view>

std::string svgEscaped(std::string_view text);
std::string svgNumber(float v);  // rounded to a whole number

struct Svg {
    std::string body;

    void rect(const char* cls, float x, float y, float w, float h, const char* fill, const char* stroke,
              const std::string& id = "");
    void text(float x, float y, float size, const std::string& content, const char* fill = "#222", bool bold = false,
              const char* anchor = "start");
};

// The whole document: the body on a light background, with the arrow marker
// ("url(#arrow)") the lock arrows end in.
std::string svgDocument(const Svg& svg, float width, float height);

// Writes the picture: to standard output for an empty out, as SVG for a
// .svg name, else as PNG through rsvg-convert (run without a shell) with the
// SVG in scratchDir meanwhile. False after saying why on standard error.
bool writePicture(const char* tool, const std::string& svg, const std::string& out, const std::string& scratchDir);
