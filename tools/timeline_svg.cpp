// Drawing the timeline; see timeline_svg.h.
#include "tools/timeline_svg.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "conversation/content_library.h"
#include "tools/svg_document.h"

namespace {

// Lengths are in the picture's user units, with y growing downwards. The left margin and
// kLabelWidth together put time 0 at x = 254, which leaves the strip before it free for the
// partner names.
constexpr float kMargin = 24;
constexpr float kLabelWidth = 230;
constexpr float kAxisHeight = 56;
constexpr float kLaneHeight = 96;
constexpr float kLaneGap = 8;
constexpr float kTargetWidth = 2400;  // the axis's length for a typical run; at least 1 px a minute
constexpr float kTitleSize = 22, kTextSize = 15;
const char* const kRunColours[] = {"#1f5fbf", "#d9822b", "#2e8b57", "#8e44ad", "#c8382e"};

// Maps seconds to x and partner indexes to y, so that marks, bars, arrows and grid lines agree on
// where things lie. pxPerSecond stays 0 until the TimelineDrawer constructor sets it, and before
// that each time would land on the same x.
struct Layout {
    float pxPerSecond = 0;
    float x(int64_t t) const { return kMargin + kLabelWidth + static_cast<float>(t) * pxPerSecond; }
    // Lanes repeat every 104 units, height plus gap: partner 0 starts at 24 + 56 = 80 and partner
    // 1 at 184. Passing the number of partners gives the y just below the last lane and its gap,
    // which draw() and axis() use as the bottom edge.
    static float laneTop(int partner) {
        return kMargin + kAxisHeight + static_cast<float>(partner) * (kLaneHeight + kLaneGap);
    }
    static float laneMid(int partner) { return laneTop(partner) + kLaneHeight / 2; }
    // Higher affection is drawn higher, so the value is subtracted from the lane's foot. 8 units
    // stay free at both ends: in lane 0, motion 0 gives y = 168, 50 gives 128 and 100 gives 88.
    // The clamp keeps a value outside 0-100 from running into a neighbouring lane.
    static float affectionY(int partner, int motion) {
        return laneTop(partner) + kLaneHeight - 8 -
               static_cast<float>(std::clamp(motion, 0, 100)) / 100 * (kLaneHeight - 16);
    }
};

// Elapsed time as hours:minutes, with the seconds dropped: 3725 s gives "1:02". Hours don't wrap
// at a day, so 90000 s gives "25:00".
std::string clockText(int64_t t) {
    const int64_t minutes = t / 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(minutes / 60),
                  static_cast<long long>(minutes % 60));
    return buf;
}

class TimelineDrawer {
public:
    // Finds the latest event of the whole set of runs before fixing the scale, because the runs
    // share one axis and their marks must be comparable. The drawing methods rely on end_ and
    // layout_ being set here.
    TimelineDrawer(std::string_view list, const std::vector<ListRun>& runs) : list_(list), runs_(runs) {
        for (const ListRun& run : runs)
            for (const SimEvent& e : run.events) end_ = std::max(end_, e.t);
        // Ten minutes of room after the last event, and an axis of at least one hour, which also
        // keeps the division below away from zero when there are no events.
        end_ = std::max<int64_t>(end_ + 600, 3600);
        // Short runs are stretched to 2400 units. The floor of one unit a minute takes over once
        // end_ passes 144000 s (40 hours), and from there the picture grows wider instead of
        // tighter.
        layout_.pxPerSecond = std::max(kTargetWidth / static_cast<float>(end_), 1.0f / 60);
    }

    // SVG paints in document order, so the lane backgrounds must come first, then the grid, then
    // the runs. Later runs lie over earlier ones. The drawer appends to svg_, so a second call
    // would add everything again.
    std::string draw() {
        lanes();
        axis();
        for (size_t r = 0; r < runs_.size(); ++r) run(r);
        const float width = layout_.x(end_) + kMargin;
        const float height = Layout::laneTop(ContentLibrary::kPartners) + kMargin;
        return svgDocument(svg_, width, height);
    }

private:
    void lanes() {
        // The names come from the shared library, so the content of this list must be loaded when
        // the picture is drawn, not only while the runs were simulated.
        const ContentLibrary& lib = ContentLibrary::instance();
        svg_.text(kMargin, kMargin + kTitleSize, kTitleSize,
                  "list " + std::string(list_) + " · timeline · " + std::to_string(runs_.size()) +
                      (runs_.size() == 1 ? " run" : " runs") + seedsText(),
                  "#222", true);
        for (int p = 0; p < ContentLibrary::kPartners; ++p) {
            const float top = Layout::laneTop(p);
            svg_.rect("lane", kMargin, top, layout_.x(end_) - kMargin, kLaneHeight, p % 2 ? "#ffffff" : "#f3f5f8",
                      "#dde");
            svg_.text(kMargin + 10, top + 28, kTextSize, "partner " + std::to_string(p), "#555", true);
            svg_.text(kMargin + 10, top + 52, kTextSize + 2, lib.character(list_, p).fullName, "#222", true);
        }
    }

    // The seeds in run order, as the title's tail: " · seed 1" or " · seeds 1, 2, 3". The first
    // one named is the run drawn solid.
    std::string seedsText() const {
        std::string out = " · seed";
        if (runs_.size() > 1) out += "s";
        for (size_t r = 0; r < runs_.size(); ++r) out += (r ? ", " : " ") + std::to_string(runs_[r].seed);
        return out;
    }

    void axis() {
        // Coarser steps for longer axes, to keep the labels apart: up to 4 hours a line every 10
        // minutes, up to 12 hours every 30, beyond that every hour. An axis of exactly 4 hours
        // still takes the finest step and gets 25 lines.
        const int64_t step = end_ > 12 * 3600 ? 3600 : end_ > 4 * 3600 ? 1800 : 600;
        const float bottom = Layout::laneTop(ContentLibrary::kPartners);
        for (int64_t t = 0; t <= end_; t += step) {
            const float x = layout_.x(t);
            svg_.body += "<line x1=\"" + svgNumber(x) + "\" y1=\"" + svgNumber(kMargin + kAxisHeight - 8) + "\" x2=\"" +
                         svgNumber(x) + "\" y2=\"" + svgNumber(bottom) +
                         "\" stroke=\"#ccd\" stroke-dasharray=\"2,4\"/>\n";
            svg_.text(x, kMargin + kAxisHeight - 14, kTextSize - 2, clockText(t), "#667", false, "middle");
        }
    }

    // Runs beyond the fifth start over with the first colour, so the index stays within the table
    // for whatever number of runs.
    const char* colour(size_t r) const { return kRunColours[r % (sizeof kRunColours / sizeof *kRunColours)]; }

    // One mark with its hover title.
    void mark(const char* cls, size_t r, const SimEvent& e, const std::string& shape, const std::string& title) {
        // The title is plain text and is escaped here, so callers pass it raw, line breaks
        // included. The shape goes in as it stands and must already be valid SVG markup.
        svg_.body += "<g class=\"" + std::string(cls) + "\" data-seed=\"" + std::to_string(runs_[r].seed) +
                     "\" data-partner=\"" + std::to_string(e.partner) + "\" data-t=\"" + std::to_string(e.t) +
                     "\" opacity=\"" + (r == 0 ? "1" : "0.55") + "\"><title>" + svgEscaped(title) + "</title>" + shape +
                     "</g>\n";
    }

    std::string stamp(const SimEvent& e) const {
        return "partner " + std::to_string(e.partner) + " · " + clockText(e.t) + " (" + std::to_string(e.t) + " s)";
    }

    // Goes through one run's events once, placing a mark for each and collecting on the way what
    // needs the whole run: the affection lines and the waits. An event name that has no branch
    // below adds only its point to the affection line.
    void run(size_t r) {
        const ListRun& run = runs_[r];
        // Each run's marks sit a little apart vertically, so that runs that agree still show as several.
        const float shift = static_cast<float>(r) * 5 - static_cast<float>(runs_.size() - 1) * 2.5f;
        std::map<int, std::string> affection;
        // The start of each partner's wait, kept until an unlock event gives the other end of the
        // bar. The entry stays after the unlock, so being in this map doesn't mean still being
        // locked.
        std::map<int, int64_t> lockedAt;
        for (const SimEvent& e : run.events) {
            const float x = layout_.x(e.t);
            const float y = Layout::laneMid(e.partner) + shift;
            const std::string pos = "cx=\"" + svgNumber(x) + "\" cy=\"" + svgNumber(y) + "\"";
            // Looking up the partner creates an empty path at its first event. That emptiness
            // selects "M" to start the path, and later events continue it with "L".
            std::string& line = affection[e.partner];
            line +=
                (line.empty() ? "M" : " L") + svgNumber(x) + "," + svgNumber(Layout::affectionY(e.partner, e.motion));
            if (e.event == "appear") {
                mark("appear", r, e,
                     "<path d=\"M" + svgNumber(x) + "," + svgNumber(y - 9) + " l8,9 l-8,9 z\" fill=\"#2e8b57\"/>",
                     "appears · " + stamp(e));
            } else if (e.event == "question") {
                mark("question", r, e, "<circle " + pos + " r=\"4\" fill=\"" + colour(r) + "\"/>",
                     "Q" + std::to_string(e.q) + " · " + stamp(e) + " · affection " + std::to_string(e.motion) + "\n" +
                         e.text);
            } else if (e.event == "mail") {
                std::string text = "mail from " + e.sender + " · " + stamp(e);
                for (const auto& [l, reply] : e.exchanges)
                    text += "\n" + e.sender + ": " + l + (reply.empty() ? "" : "\nyou: " + reply);
                mark("mail", r, e,
                     "<rect x=\"" + svgNumber(x - 6) + "\" y=\"" + svgNumber(y - 6) +
                         "\" width=\"12\" height=\"12\" fill=\"#d9a640\" stroke=\"#7a5a10\"/>",
                     text);
            } else if (e.event == "story") {
                mark("story", r, e,
                     "<path d=\"M" + svgNumber(x) + "," + svgNumber(y - 8) + " l7,8 l-7,8 l-7,-8 z\" fill=\"#999\"/>",
                     "story log · " + stamp(e) + "\n" + e.text);
            } else if (e.event == "lock") {
                // Nothing is drawn yet, because the length of the bar isn't known until the
                // release or the end of the run.
                lockedAt[e.partner] = e.t;
            } else if (e.event == "unlock") {
                // An unlock without an earlier lock event counts as a wait of no length, which
                // lockBar still shows as a narrow bar.
                unlock(r, e, lockedAt.count(e.partner) ? lockedAt[e.partner] : e.t, shift);
            } else if (e.event == "end") {
                const char* fill = e.kind == "good" ? "#2e8b57" : e.kind == "bad" ? "#c8382e" : "#555";
                mark("end", r, e,
                     "<rect x=\"" + svgNumber(x - 3) + "\" y=\"" + svgNumber(y - 14) +
                         "\" width=\"6\" height=\"28\" fill=\"" + fill + "\"/>",
                     e.kind + " ending · " + stamp(e) + " · affection " + std::to_string(e.motion));
            }
        }
        // Locks never released run to the end of the axis.
        for (const auto& [partner, t] : lockedAt) {
            // The run's events are searched again for a release, since lockedAt alone can't tell a
            // finished wait from an open one.
            bool released = false;
            for (const SimEvent& e : run.events) released |= e.partner == partner && e.event == "unlock";
            if (!released) lockBar(r, partner, t, end_, shift, "waits to the end of the run");
        }
        // Drawn after the marks, so the lines lie over them, at reduced opacity so that the marks
        // show through. A partner with a single event has a path of one "M" and no visible line.
        for (const auto& [partner, d] : affection)
            svg_.body += "<path class=\"affection\" data-seed=\"" + std::to_string(run.seed) + "\" d=\"" + d +
                         "\" fill=\"none\" stroke=\"" + colour(r) + "\" stroke-width=\"1.5\" opacity=\"" +
                         (r == 0 ? "0.5" : "0.3") + "\"/>\n";
    }

    // Centres a bar 6 units high on the run's own height in the lane. The width is at least 2
    // units, since at the smallest scale a wait of under two minutes would otherwise be thinner
    // than that.
    void lockBar(size_t r, int partner, int64_t from, int64_t to, float shift, const std::string& title) {
        const float y = Layout::laneMid(partner) + shift;
        svg_.body += "<g class=\"lock\" data-seed=\"" + std::to_string(runs_[r].seed) + "\" data-partner=\"" +
                     std::to_string(partner) + "\"><title>" + svgEscaped(title) + "</title><rect x=\"" +
                     svgNumber(layout_.x(from)) + "\" y=\"" + svgNumber(y - 3) + "\" width=\"" +
                     svgNumber(std::max(2.0f, layout_.x(to) - layout_.x(from))) +
                     "\" height=\"6\" fill=\"#6a5acd\" opacity=\"0.35\"/></g>\n";
    }

    // Draws the finished wait and the arrow that explains it, both with the same hover title. The
    // releasing partner is read from the script, not from the event.
    void unlock(size_t r, const SimEvent& e, int64_t lockedAt, float shift) {
        const ScriptContent& s = ContentLibrary::instance().script(list_, e.partner);
        // A script without a lock falls back to the partner itself, so the arrow begins and ends
        // in the same lane.
        const int from = s.lock ? s.lock->unlockName : e.partner;
        const std::string title = "partner " + std::to_string(e.partner) + " waited " + clockText(lockedAt) + "–" +
                                  clockText(e.t) + ", released by partner " + std::to_string(from);
        lockBar(r, e.partner, lockedAt, e.t, shift, title);
        const float x = layout_.x(e.t);
        // The same shift at both ends keeps the arrow on this run's marks in either lane. The
        // curve bows 40 units to the right and comes back to end 4 units right of the release
        // time.
        const float y1 = Layout::laneMid(from) + shift, y2 = Layout::laneMid(e.partner) + shift;
        svg_.body += "<path class=\"unlock-arrow\" data-seed=\"" + std::to_string(runs_[r].seed) + "\" data-from=\"" +
                     std::to_string(from) + "\" data-to=\"" + std::to_string(e.partner) + "\" d=\"M" + svgNumber(x) +
                     "," + svgNumber(y1) + " C" + svgNumber(x + 40) + "," + svgNumber(y1) + " " + svgNumber(x + 40) +
                     "," + svgNumber(y2) + " " + svgNumber(x + 4) + "," + svgNumber(y2) +
                     "\" fill=\"none\" stroke=\"#6a5acd\" stroke-width=\"2\" marker-end=\"url(#arrow)\" opacity=\"" +
                     (r == 0 ? "1" : "0.5") + "\"><title>" + svgEscaped(title) + "</title></path>\n";
    }

    std::string_view list_;
    // A reference, like the view above it: the caller's runs and list name must outlive the
    // drawer. timelineSvg keeps to this by building and using the drawer in one expression.
    const std::vector<ListRun>& runs_;
    Svg svg_;
    Layout layout_;
    int64_t end_ = 0;
};

}  // namespace

std::string timelineSvg(std::string_view list, const std::vector<ListRun>& runs) {
    return TimelineDrawer(list, runs).draw();
}
