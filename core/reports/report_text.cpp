// The turn report as plain text: short lines, plain characters, one section per heading.
#include <string>
#include <string_view>
#include <vector>

#include "core/common/number_text.h"
#include "core/reports/report_format.h"
#include "core/reports/turn_report.h"

namespace skar::report {

namespace {

// Line width in characters, used for wrapping and for the rule under the title.
constexpr size_t kWidth = 76;

// Characters of a UTF-8 text (not bytes), for lining up columns.
size_t Width(std::string_view text) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). "Ärm" is four bytes and
    // counts as 3.
    size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// The first characters of a text, at most width of them, for a column.
std::string Fit(const std::string& text, size_t width) {
    // Steps one character at a time and skips that character's continuation bytes with it, so a
    // cut never splits a multi-byte character. A width of 0 gives an empty string; a text shorter
    // than width comes back whole.
    size_t end = 0, count = 0;
    while (end < text.size() && count < width) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        ++count;
    }
    return text.substr(0, end);
}

// Pads with spaces up to width characters. A wider text comes back unchanged, not cut, which is
// why the zone columns call Fit first.
std::string PadRight(const std::string& text, size_t width) {
    const size_t w = Width(text);
    return w >= width ? text : text + std::string(width - w, ' ');
}

std::string PadLeft(const std::string& text, size_t width) {
    const size_t w = Width(text);
    return w >= width ? text : std::string(width - w, ' ') + text;
}

// Returns the name when it is a non-empty string, otherwise the fallback. A null name left by a
// missing record falls back too.
std::string NameOr(const Json& name, const std::string& otherwise) {
    return name.is_string() && !name.get<std::string>().empty() ? name.get<std::string>() : otherwise;
}

// Builds the plain-text report line by line. Every line goes through Line, which drops trailing
// spaces, so padding and bare indents never leave blanks at line ends.
class TextWriter {
  public:
    void Heading(const std::string& title) {
        // A blank line separates each heading from the section before it, except at the very
        // start. The underline matches the title's width in characters.
        if (!out_.empty()) out_ += "\n";
        out_ += title + "\n" + std::string(Width(title), '-') + "\n";
    }
    void Line(std::string line = "") {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out_ += line + "\n";
    }

    // A paragraph wrapped at the line width: the first line starts with the prefix, later lines at hanging.
    void WrappedAfter(const std::string& prefix, const std::string& text, size_t hanging) {
        // empty is true while the current line holds only its prefix or hanging indent, with no
        // word yet.
        std::string line = prefix;
        bool empty = true;
        size_t start = 0;
        while (start < text.size()) {
            // Words are split at single spaces. A run of spaces gives empty words, which are
            // skipped, so the run collapses to one space.
            size_t end = text.find(' ', start);
            if (end == std::string::npos) end = text.size();
            std::string word = text.substr(start, end - start);
            start = end + 1;
            if (word.empty()) continue;
            // A word that would pass kWidth starts a new line indented by hanging. The first word
            // on a line is never moved on.
            if (!empty && Width(line) + 1 + Width(word) > kWidth) {
                Line(line);
                line = std::string(hanging, ' ');
                empty = true;
            }
            // A word longer than a line (a link, a row of signs) is cut where the line ends.
            while (empty && Width(line) < kWidth && Width(line) + Width(word) > kWidth) {
                const std::string piece = Fit(word, kWidth - Width(line));
                Line(line + piece);
                line = std::string(hanging, ' ');
                word.erase(0, piece.size());
            }
            if (word.empty()) continue;
            line += (empty ? "" : " ") + word;
            empty = false;
        }
        // The last line is always written, so an empty text still writes its prefix line.
        Line(line);
    }
    void Wrapped(const std::string& text, size_t indent, size_t hanging) {
        WrappedAfter(std::string(indent, ' '), text, hanging);
    }
    // A text of several lines (a letter), each wrapped.
    void Block(const std::string& text, size_t indent) {
        size_t start = 0;
        // The <= means a text ending in a newline writes a final empty line, and an empty text
        // writes one empty line.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            // A CR before the newline is dropped, so CR LF texts break the same way as LF ones.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty())
                Line();
            else
                Wrapped(line, indent, indent);
            start = end + 1;
        }
    }
    // "label: value" with the value wrapped under itself.
    void Field(const std::string& label, const std::string& value, size_t indent = 2) {
        // The value column starts 14 characters past the indent. With indent 2 the label is padded
        // to 16, so "  Power:" is followed by 8 spaces and then the value. A label that fills the
        // column is not cut, and its value then follows straight after the colon.
        const size_t at = indent + 14;
        WrappedAfter(PadRight(std::string(indent, ' ') + label + ":", at), value, at);
    }

    std::string Text() const { return out_; }

  private:
    std::string out_;
};

// Writes the kingdom's figures as labelled fields. Unlike the HTML page, Developing and Stances
// are left out when there is nothing to list.
void Kingdom(TextWriter& w, const Json& r) {
    const Json& k = r["kingdom"];
    w.Heading("The kingdom");
    w.Field("Treasury", Number(k["gold"]) + " gold");
    w.Field("Power", Number(k["power"]));
    const Json& throne = k["throne"];
    w.Field("Throne", throne["x"].is_null()
                          ? throne["name"].get<std::string>() + " (fallen)"
                          : throne["name"].get<std::string>() + " at " + Hex(throne["x"], throne["y"]));
    const Json& d = k["development"];
    // Spells out the area names here, where the HTML card uses single letters.
    w.Field("Development", "Government " + Number(d["government"]) + ", Military " + Number(d["military"]) +
                               ", Economy " + Number(d["economy"]) + ", Religion " + Number(d["religion"]));
    std::string developing;
    for (const Json& area : k["developing"])
        developing += (developing.empty() ? "" : ", ") + area.get<std::string>();
    if (!developing.empty()) w.Field("Developing", developing);
    std::string stances;
    // Joins stances with semicolons, each as "Name: response".
    for (const Json& s : k["stances"])
        stances += (stances.empty() ? "" : "; ") + s["kingdom"]["name"].get<std::string>() + ": " +
                   s["response"]["name"].get<std::string>();
    if (!stances.empty()) w.Field("Stances", stances);
}

void Messages(TextWriter& w, const Json& r) {
    w.Heading("News");
    // Writes each news line as a bullet. Indent 2 with a hanging indent of 4 lines up the later
    // lines under the text after "* ".
    if (r["news"].empty()) w.Line("  No news this turn.");
    for (const Json& line : r["news"])
        w.Wrapped("* " + line.get<std::string>(), 2, 4);
    for (const auto& [key, title] :
         {std::pair{"letters", "Letters"}, std::pair{"proclamations", "Proclamations"}}) {
        if (r[key].empty()) continue;
        w.Heading(title);
        // Writes each letter as a "From" line, then its text wrapped line by line at indent 4, so
        // the writer's own line breaks stay.
        for (const Json& letter : r[key]) {
            w.Line("  From " + letter["from"]["name"].get<std::string>() + ":");
            w.Block(letter["text"].get<std::string>(), 4);
        }
    }
}

// Writes troops as blocks separated by one blank line. Each block has a headline at indent 2 that
// continues at 6, fields at indent 6 with values from column 20, and report lines at 8 that
// continue at 10.
void Troops(TextWriter& w, const Json& troops, bool characters) {
    w.Heading(characters ? "Characters" : "Units");
    if (troops.empty())
        w.Line(characters ? "  The kingdom has no characters." : "  The kingdom has no units.");
    bool first = true;
    for (const Json& t : troops) {
        if (!first) w.Line();
        first = false;
        // Characters show their race and type; units show their count, race and troop type.
        std::string what = characters
                               ? t["race"].get<std::string>() + " " + t["type"]["name"].get<std::string>()
                               : Number(t["number"]) + " " + t["race"].get<std::string>() + " " +
                                     t["troopType"]["name"].get<std::string>();
        w.Wrapped(
            "#" + std::to_string(t["key"].get<int64_t>()) + " " + t["name"].get<std::string>() + " - " +
                what + " at " + Hex(t["x"], t["y"]) +
                (t["terrain"].get<std::string>().empty() ? "" : " (" + t["terrain"].get<std::string>() + ")"),
            2, 6);
        if (characters)
            w.Field("Condition", Wounds(t["wounds"]) + ", " + Number(t["mana"]) + " mana", 6);
        else
            w.Field("Posture", t["posture"]["name"].get<std::string>(), 6);
        w.Field("Movement", Number(t["movement"]), 6);
        // The leader's name falls back to "unit" when it is empty.
        if (!t["attachedTo"].is_null())
            w.Field("Travels with",
                    NameOr(t["attachedTo"]["name"], "unit") + " (#" +
                        std::to_string(t["attachedTo"]["key"].get<int64_t>()) + ")",
                    6);
        if (!t["orders"].empty()) w.Field("Orders", OrderList(t["orders"]), 6);
        if (!t["standingOrders"].empty()) w.Field("Standing", OrderList(t["standingOrders"]), 6);
        if (!t["route"]["walked"].empty()) w.Field("Marched", RouteList(t["route"]["walked"], " "), 6);
        if (!t["route"]["pending"].empty()) w.Field("Route", RouteList(t["route"]["pending"], " "), 6);
        if (!t["report"].empty()) {
            w.Line("      Report:");
            for (const Json& line : t["report"])
                w.Wrapped(line.get<std::string>(), 8, 10);
        }
    }
}

// Writes one wrapped entry per sighting, in the builder's order, newest first.
void Sightings(TextWriter& w, const Json& r) {
    w.Heading("Sightings");
    if (r["sightings"].empty()) w.Line("  Nothing was sighted.");
    for (const Json& s : r["sightings"]) {
        const std::string kind = s["kind"].get<std::string>();
        std::string what;
        // Beasts show no key, name or kingdom.
        if (kind == "beast") {
            what = "a beast";
        } else {
            what =
                kind + " #" + std::to_string(s["key"].get<int64_t>()) + " " + NameOr(s["name"], "(unknown)");
            // number and type exist only when the builder found the sighted record.
            if (kind == "unit" && s.contains("number"))
                what += " - " + Number(s["number"]) + " " + s["race"].get<std::string>() + " " +
                        s["troopType"]["name"].get<std::string>();
            if (kind == "character" && s.contains("type"))
                what += " - " + s["race"].get<std::string>() + " " + s["type"]["name"].get<std::string>();
            if (!s["kingdom"].is_null())
                what += " of " + s["kingdom"]["name"].get<std::string>() + " (" +
                        s["stance"]["name"].get<std::string>() + ")";
        }
        std::string where = " at " + Hex(s["x"], s["y"]);
        if (!s["last"].is_null()) where += ", coming from " + Hex(s["last"]["x"], s["last"]["y"]);
        w.Wrapped("Turn " + std::to_string(s["turn"].get<int64_t>()) + "." +
                      std::to_string(s["step"].get<int64_t>()) + ": " + what + where,
                  2, 6);
    }
}

// The header's column widths match the rows. Zone 22 and Owner 18 equal a name cut to 21 or 17
// characters plus one space, so a long zone or owner name cannot run into the next column.
void Zones(TextWriter& w, const Json& r) {
    w.Heading("Zones");
    w.Line("  " + PadRight("Zone", 22) + PadRight("Owner", 18) + PadLeft("Hexes", 6) + PadLeft("People", 9) +
           PadLeft("Hold", 6) + PadLeft("Spent", 8));
    for (const Json& z : r["zones"]) {
        const Json& p = z["population"];
        // People is the sum of both populations, so 1200 good and 300 evil print as the single
        // figure 1500. Only the owner's influence gets a column.
        const int64_t people = p["good"].get<int64_t>() + p["evil"].get<int64_t>();
        const Json& influence = z["influence"];
        w.Line(
            "  " + PadRight(Fit(NameOr(z["name"], "#" + std::to_string(z["key"].get<int64_t>())), 21), 21) +
            " " + PadRight(Fit(z["owner"].is_null() ? "-" : z["owner"]["name"].get<std::string>(), 17), 17) +
            " " + PadLeft(Number(z["hexes"]), 6) + PadLeft(FormatThousands(static_cast<double>(people)), 9) +
            PadLeft(std::to_string(influence["owner"].get<int64_t>()) + "%", 6) +
            PadLeft(z["spending"].get<int64_t>() > 0 ? Number(z["spending"]) : "", 8));
    }
    // Adds a key to the two short column names, wrapped with a hanging indent of 3 so later lines
    // sit inside the parenthesis.
    w.Wrapped("(Hold: the owner's influence. Spent: the kingdom's gold on influence this turn.)", 2, 3);
}

void Scores(TextWriter& w, const Json& r) {
    w.Heading("Scores");
    // The header widths 4, 26 and 14 match the rows: rank padded to 4, and names padded to 25 and
    // 13 plus one space each. The reader's row starts with "> " instead of two spaces.
    w.Line("  " + PadRight("", 4) + PadRight("Kingdom", 26) + PadRight("Player", 14) + PadLeft("Score", 10) +
           PadLeft("Cities", 7) + PadLeft("Zones", 6) + PadLeft("Hexes", 6));
    for (const Json& s : r["scores"])
        w.Line((s["own"].get<bool>() ? "> " : "  ") +
               PadRight(std::to_string(s["rank"].get<int64_t>()) + ".", 4) +
               PadRight(s["kingdom"].get<std::string>(), 25) + " " +
               PadRight(s["player"].get<std::string>(), 13) + " " + PadLeft(Number(s["score"]), 10) +
               PadLeft(Number(s["cities"]), 7) + PadLeft(Number(s["zones"]), 6) +
               PadLeft(Number(s["hexes"]), 6));
}

}  // namespace

// Writes a title, then the kingdom and ruler line, then a rule of kWidth equals signs. The
// sections follow in the same order as the HTML page, without the map.
std::string TurnReportText(const Json& r) {
    TextWriter w;
    const Json& k = r["kingdom"];
    const std::string title =
        "Skarnhold - " + r["game"].get<std::string>() + ", turn " + std::to_string(r["turn"].get<int64_t>());
    w.Line(title);
    std::string who = k["name"].get<std::string>() + " (" + k["alignment"]["name"].get<std::string>() + ")";
    if (!r["player"].is_null()) who += ", ruled by " + r["player"]["name"].get<std::string>();
    w.Wrapped(who, 0, 0);
    w.Line(std::string(kWidth, '='));
    Kingdom(w, r);
    Messages(w, r);
    Troops(w, r["units"], false);
    Troops(w, r["characters"], true);
    Sightings(w, r);
    Zones(w, r);
    Scores(w, r);
    return w.Text();
}

}  // namespace skar::report
