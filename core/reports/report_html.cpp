// The turn report as one HTML page. Everything the page shows that comes from the game (names, letters,
// reports, place names: text that players wrote) goes through HtmlEscape, and the page's security policy
// allows no script, no form and nothing loaded from elsewhere: only its own style and the embedded map.
#include <string>
#include <string_view>

#include "core/reports/report_format.h"
#include "core/reports/turn_report.h"

namespace skar::report {

namespace {

constexpr std::string_view kStyle = R"(
:root { --ink: #2b2118; --muted: #6d5f50; --paper: #f5efe3; --card: #fffdf8; --line: #d9ccb5; --accent: #7a2e1f; }
* { box-sizing: border-box; }
body { margin: 0; background: var(--paper); color: var(--ink); font: 15px/1.45 "DejaVu Sans", Verdana, sans-serif; }
header { background: #3b2a1e; color: #f5e9d2; padding: 18px 28px 14px; border-bottom: 4px solid var(--accent); }
header h1 { margin: 0; font: bold 28px/1.2 "DejaVu Serif", Georgia, serif; letter-spacing: .5px; }
header p { margin: 4px 0 0; color: #d8c7a8; }
main { max-width: 1100px; margin: 0 auto; padding: 12px 24px 32px; }
h2 { font: bold 20px "DejaVu Serif", Georgia, serif; color: var(--accent); border-bottom: 1px solid var(--line);
     padding-bottom: 4px; margin: 28px 0 12px; }
.cards { display: flex; flex-wrap: wrap; gap: 12px; }
.card { background: var(--card); border: 1px solid var(--line); border-radius: 6px; padding: 10px 14px; }
.stat { min-width: 150px; }
.stat .label { color: var(--muted); font-size: 12px; text-transform: uppercase; letter-spacing: .6px; }
.stat .value { font-size: 20px; font-weight: bold; }
figure { margin: 0; }
figure img { max-width: 100%; border: 1px solid var(--line); image-rendering: pixelated; }
figcaption { color: var(--muted); font-size: 13px; margin-top: 4px; }
ul.news { margin: 0; padding-left: 20px; }
ul.news li { margin: 2px 0; }
.letter { margin-bottom: 10px; }
.letter .from { font-weight: bold; }
.letter .text, .report { white-space: pre-wrap; }
.troops { display: grid; grid-template-columns: repeat(auto-fill, minmax(330px, 1fr)); gap: 12px; }
.troop h3 { margin: 0 0 4px; font-size: 16px; }
.troop h3 .key { color: var(--muted); font-weight: normal; }
.troop .what { color: var(--muted); margin-bottom: 6px; }
.troop dl { display: grid; grid-template-columns: max-content 1fr; gap: 2px 10px; margin: 0 0 6px; font-size: 14px; }
.troop dt { color: var(--muted); }
.troop dd { margin: 0; }
.report { background: #f3ecdd; border-left: 3px solid var(--accent); padding: 6px 8px; font-size: 14px; }
table { border-collapse: collapse; width: 100%; background: var(--card); font-size: 14px; }
th, td { border: 1px solid var(--line); padding: 4px 8px; text-align: left; vertical-align: top; }
th { background: #efe5d3; }
td.n, th.n { text-align: right; font-variant-numeric: tabular-nums; }
tr.own td { background: #fbeede; font-weight: bold; }
.stance { display: inline-block; padding: 0 6px; border-radius: 3px; font-size: 13px; color: #fff; }
.r0 { background: #2e7d32; } .r1 { background: #689f38; } .r2 { background: #8d8173; }
.r3 { background: #c77700; } .r4 { background: #c0392b; } .r5 { background: #7b1010; }
.empty { color: var(--muted); font-style: italic; }
footer { color: var(--muted); font-size: 12px; text-align: center; padding: 16px; }
)";

// Escapes one value from the report. A string is escaped as it is; any other JSON value is first
// written as JSON text and then escaped, so the number 42 becomes "42" and null becomes "null".
std::string E(const Json& text) {
    return HtmlEscape(text.is_string() ? text.get<std::string>() : text.dump());
}

// Builds a badge whose class is r plus the code, so code 4 gives class r4. A code below 0 or above
// 5 has no class in kStyle and falls back to r2. The stance name is escaped.
std::string Stance(const Json& response) {
    const int64_t code = response["code"].get<int64_t>();
    return "<span class=\"stance r" + std::to_string(code >= 0 && code <= 5 ? code : 2) + "\">" +
           E(response["name"]) + "</span>";
}

// Escapes the whole order line that OrderList builds, since order texts can hold troop names that
// players chose.
std::string Orders(const Json& orders) {
    return HtmlEscape(OrderList(orders));
}

// Joins the steps of a route with an arrow separator, then escapes the joined text as a whole.
std::string Route(const Json& steps) {
    return HtmlEscape(RouteList(steps, " \xE2\x86\x92 "));
}

// Collects the page text in call order. Add, Stat, Empty and Heading paste their arguments in
// unescaped, so callers pass either fixed text or text already run through E or HtmlEscape. Each
// Heading opens a section that a later End must close.
class Page {
  public:
    void Add(std::string_view html) { out_ += html; }
    // The id and title go in as given; every caller passes fixed text.
    void Heading(std::string_view id, std::string_view title) {
        out_ += "<section id=\"" + std::string(id) + "\"><h2>" + std::string(title) + "</h2>\n";
    }
    void End() { out_ += "</section>\n"; }
    void Stat(const std::string& label, const std::string& value) {
        out_ += "<div class=\"card stat\"><div class=\"label\">" + label + "</div><div class=\"value\">" +
                value + "</div></div>\n";
    }
    void Empty(const std::string& text) { out_ += "<p class=\"empty\">" + text + "</p>\n"; }
    std::string Text() const { return out_; }

  private:
    std::string out_;
};

// Writes cards for the kingdom's figures, then a table of stances. The section around them is
// opened and closed by TurnReportHtml.
void Kingdom(Page& p, const Json& r) {
    const Json& k = r["kingdom"];
    p.Add("<div class=\"cards\">\n");
    p.Stat("Treasury", Number(k["gold"]) + " gold");
    p.Stat("Power", Number(k["power"]));
    const Json& throne = k["throne"];
    // The builder marks a throne without coordinates (either one negative) with a null x, and this
    // shows it as fallen.
    p.Stat("Throne", E(throne["name"]) +
                         (throne["x"].is_null() ? " (fallen)" : " at " + Hex(throne["x"], throne["y"])));
    const Json& d = k["development"];
    p.Stat("Development", "G" + Number(d["government"]) + " M" + Number(d["military"]) + " E" +
                              Number(d["economy"]) + " R" + Number(d["religion"]));
    // Joins the developing areas with commas. With none, the card reads "nothing" rather than
    // staying blank.
    std::string developing;
    for (const Json& area : k["developing"])
        developing += (developing.empty() ? "" : ", ") + E(area);
    p.Stat("Developing", developing.empty() ? "nothing" : developing);
    p.Add("</div>\n");
    // Leaves the stances table out when there is no other kingdom to list.
    if (!k["stances"].empty()) {
        p.Add("<h3>Stances</h3>\n<table><tr><th>Towards</th><th>Stance</th></tr>\n");
        for (const Json& s : k["stances"])
            p.Add("<tr><td>" + E(s["kingdom"]["name"]) + "</td><td>" + Stance(s["response"]) +
                  "</td></tr>\n");
        p.Add("</table>\n");
    }
}

// Without PNG bytes the whole map section is skipped, heading included, so Heading and End are
// only ever written as a pair.
void Map(Page& p, const Json& r, std::span<const uint8_t> png) {
    if (png.empty()) return;
    p.Heading("map", "Map");
    // Embeds the image as a data URI because the page's policy admits images only from data: URLs.
    // The kingdom name in the alt attribute is escaped, quotes included, so it cannot close the
    // attribute.
    p.Add("<figure><img src=\"data:image/png;base64," + Base64(png) + "\" alt=\"The map as " +
          E(r["kingdom"]["name"]) +
          " knows it\">\n<figcaption>Squares mark the kingdoms' land, icons the own troops; " +
          "sighted troops trail a line from where they were seen before.</figcaption></figure>\n");
    p.End();
}

// News always gets a section, with a placeholder when it is empty. Letters and proclamations get a
// section only when they have entries; Build sets all three keys on every report it makes.
void Messages(Page& p, const Json& r) {
    p.Heading("news", "News");
    if (r["news"].empty())
        p.Empty("No news this turn.");
    else {
        p.Add("<ul class=\"news\">\n");
        for (const Json& line : r["news"])
            p.Add("<li>" + E(line) + "</li>\n");
        p.Add("</ul>\n");
    }
    p.End();
    // Letters and proclamations share one layout. Here key is both the report key that is read and
    // the section id.
    for (const auto& [key, title] :
         {std::pair{"letters", "Letters"}, std::pair{"proclamations", "Proclamations"}}) {
        if (r[key].empty()) continue;
        p.Heading(key, title);
        for (const Json& letter : r[key])
            p.Add("<div class=\"card letter\"><div class=\"from\">From " + E(letter["from"]["name"]) +
                  "</div><div class=\"text\">" + E(letter["text"]) + "</div></div>\n");
        p.End();
    }
}

// Writes one term and description pair in a troop card's list. The label is fixed text, and html
// must already be escaped.
void Field(Page& p, const std::string& label, const std::string& html) {
    p.Add("<dt>" + label + "</dt><dd>" + html + "</dd>");
}

// Writes one section of troop cards, used both for units and for characters. With no troops, the
// empty notice is followed by an empty grid that shows nothing.
void Troops(Page& p, const Json& troops, bool characters) {
    p.Heading(characters ? "characters" : "units", characters ? "Characters" : "Units");
    if (troops.empty()) p.Empty(characters ? "The kingdom has no characters." : "The kingdom has no units.");
    p.Add("<div class=\"troops\">\n");
    for (const Json& t : troops) {
        p.Add("<div class=\"card troop\"><h3>" + E(t["name"]) + " <span class=\"key\">#" +
              std::to_string(t["key"].get<int64_t>()) + "</span></h3>\n");
        // Characters show their race and type; units show their head count, race and troop type.
        const std::string what =
            characters ? E(t["race"]) + " " + E(t["type"]["name"])
                       : Number(t["number"]) + " " + E(t["race"]) + " " + E(t["troopType"]["name"]);
        // Terrain is empty when the builder found no location row for the troop's hex, and then
        // the parenthesis is left out.
        const std::string terrain = t["terrain"].get<std::string>();
        p.Add("<div class=\"what\">" + what + " at " + Hex(t["x"], t["y"]) +
              (terrain.empty() ? "" : " (" + E(terrain) + ")") + "</div>\n<dl>");
        if (characters)
            Field(p, "Condition", Wounds(t["wounds"]) + ", " + Number(t["mana"]) + " mana");
        else
            Field(p, "Posture", E(t["posture"]["name"]));
        Field(p, "Movement", Number(t["movement"]));
        // The builder always gives a name string, which may be empty. Only a name that is not a
        // string is shown as "unit".
        if (!t["attachedTo"].is_null())
            Field(p, "Travels with",
                  (t["attachedTo"]["name"].is_string() ? E(t["attachedTo"]["name"]) : std::string("unit")) +
                      " #" + std::to_string(t["attachedTo"]["key"].get<int64_t>()));
        // Each optional field appears only when its list has entries.
        if (!t["orders"].empty()) Field(p, "Orders", Orders(t["orders"]));
        if (!t["standingOrders"].empty()) Field(p, "Standing", Orders(t["standingOrders"]));
        if (!t["route"]["walked"].empty()) Field(p, "Marched", Route(t["route"]["walked"]));
        if (!t["route"]["pending"].empty()) Field(p, "Route", Route(t["route"]["pending"]));
        p.Add("</dl>\n");
        // Report lines are joined with newlines, which the pre-wrap rule in kStyle shows as line
        // breaks.
        if (!t["report"].empty()) {
            std::string report;
            for (const Json& line : t["report"])
                report += (report.empty() ? "" : "\n") + E(line);
            p.Add("<div class=\"report\">" + report + "</div>\n");
        }
        p.Add("</div>\n");
    }
    p.Add("</div>\n");
    p.End();
}

// Writes one table row per sighting, newest first, in the order the builder gives them.
void Sightings(Page& p, const Json& r) {
    p.Heading("sightings", "Sightings");
    if (r["sightings"].empty()) {
        p.Empty("Nothing was sighted.");
        p.End();
        return;
    }
    p.Add("<table><tr><th>When</th><th>What</th><th>Kingdom</th><th>Where</th></tr>\n");
    for (const Json& s : r["sightings"]) {
        const std::string kind = s["kind"].get<std::string>();
        // A beast shows no name or key. A unit or character whose record the builder could not
        // find has a null name, shown as "(unknown)" with its key.
        std::string what = kind == "beast" ? std::string("A beast")
                                           : E(s["name"].is_string() ? s["name"] : Json("(unknown)")) + " #" +
                                                 std::to_string(s["key"].get<int64_t>());
        // The extra line appears only when the builder found the sighted record, because only then
        // does it set number or type.
        if (kind == "unit" && s.contains("number"))
            what += "<br>" + Number(s["number"]) + " " + E(s["race"]) + " " + E(s["troopType"]["name"]);
        if (kind == "character" && s.contains("type"))
            what += "<br>" + E(s["race"]) + " " + E(s["type"]["name"]);
        // A sighting without a kingdom (a beast, or a record that was not found) shows a dash in
        // the kingdom column.
        const std::string kingdom = s["kingdom"].is_null()
                                        ? std::string("&ndash;")
                                        : E(s["kingdom"]["name"]) + " " + Stance(s["stance"]);
        std::string where = Hex(s["x"], s["y"]);
        // last is set only when the sighting records an earlier position, and it shows where the
        // troop came from.
        if (!s["last"].is_null()) where += " (from " + Hex(s["last"]["x"], s["last"]["y"]) + ")";
        // Shows turn and step together, so turn 12, step 3 reads "Turn 12.3".
        p.Add("<tr><td>Turn " + std::to_string(s["turn"].get<int64_t>()) + "." +
              std::to_string(s["step"].get<int64_t>()) + "</td><td>" + what + "</td><td>" + kingdom +
              "</td><td>" + where + "</td></tr>\n");
    }
    p.Add("</table>\n");
    p.End();
}

// Writes one row per zone in the game, with the influence columns shown as percentages.
void Zones(Page& p, const Json& r) {
    p.Heading("zones", "Zones");
    p.Add(
        "<table><tr><th>Zone</th><th>Owner</th><th class=\"n\">Hexes</th><th class=\"n\">Good</th>"
        "<th class=\"n\">Evil</th><th class=\"n\">Owner's hold</th><th class=\"n\">Challenger</th>"
        "<th class=\"n\">Our influence</th></tr>\n");
    for (const Json& z : r["zones"]) {
        const Json& pop = z["population"];
        // A zone with no name is shown by its key, such as "#7".
        const std::string name = z["name"].get<std::string>().empty()
                                     ? "#" + std::to_string(z["key"].get<int64_t>())
                                     : E(z["name"]);
        // The reader's zones get class own and are highlighted. The last column stays blank unless
        // the kingdom's spending is above zero.
        p.Add(std::string(z["own"].get<bool>() ? "<tr class=\"own\">" : "<tr>") + "<td>" + name +
              "</td><td>" + (z["owner"].is_null() ? std::string("&ndash;") : E(z["owner"]["name"])) +
              "</td><td class=\"n\">" + Number(z["hexes"]) + "</td><td class=\"n\">" + Number(pop["good"]) +
              " " + E(pop["goodRace"]) + "</td><td class=\"n\">" + Number(pop["evil"]) + " " +
              E(pop["evilRace"]) + "</td><td class=\"n\">" + Number(z["influence"]["owner"]) +
              "%</td><td class=\"n\">" + Number(z["influence"]["challenger"]) + "%</td><td class=\"n\">" +
              (z["spending"].get<int64_t>() > 0 ? Number(z["spending"]) : "") + "</td></tr>\n");
    }
    p.Add("</table>\n");
    p.End();
}

// Rows come in the builder's order, with the rank it counted from 1; the reader's row gets class
// own.
void Scores(Page& p, const Json& r) {
    p.Heading("scores", "Scores");
    p.Add(
        "<table><tr><th class=\"n\">#</th><th>Kingdom</th><th>Player</th><th class=\"n\">Score</th>"
        "<th class=\"n\">Cities</th><th class=\"n\">Power</th><th class=\"n\">Zones</th><th class=\"n\">Hexes</th></tr>\n");
    for (const Json& s : r["scores"])
        p.Add(std::string(s["own"].get<bool>() ? "<tr class=\"own\">" : "<tr>") + "<td class=\"n\">" +
              std::to_string(s["rank"].get<int64_t>()) + "</td><td>" + E(s["kingdom"]) + "</td><td>" +
              E(s["player"]) + "</td><td class=\"n\">" + Number(s["score"]) + "</td><td class=\"n\">" +
              Number(s["cities"]) + "</td><td class=\"n\">" + Number(s["power"]) + "</td><td class=\"n\">" +
              Number(s["zones"]) + "</td><td class=\"n\">" + Number(s["hexes"]) + "</td></tr>\n");
    p.Add("</table>\n");
    p.End();
}

}  // namespace

// Builds the whole page from a report made by BuildTurnReport and an optional map image. An empty
// mapPng leaves the map section out.
std::string TurnReportHtml(const Json& r, std::span<const uint8_t> mapPng) {
    const Json& k = r["kingdom"];
    const std::string turn = std::to_string(r["turn"].get<int64_t>());
    Page p;
    // The policy blocks every load by default, admits images only as data: URLs and styles only
    // inline, and forbids form targets and a base URL. The page can therefore show its content but
    // fetch and run nothing.
    p.Add(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; "
        "style-src 'unsafe-inline'; form-action 'none'; base-uri 'none'\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>");
    // The page title reads kingdom, game and turn, with both names escaped.
    p.Add(E(k["name"]) + " &ndash; " + E(r["game"]) + ", turn " + turn + "</title>\n<style>");
    p.Add(kStyle);
    // The ruler's name is added to the header only when the report has a player.
    p.Add("</style>\n</head>\n<body>\n<header><h1>" + E(k["name"]) + "</h1><p>" + E(r["game"]) +
          " &middot; turn " + turn + " &middot; " + E(k["alignment"]["name"]) +
          (r["player"].is_null() ? std::string() : " &middot; ruled by " + E(r["player"]["name"])) +
          "</p></header>\n<main>\n");
    // Writes the kingdom section's heading and end here, around Kingdom. The other section
    // functions write their own.
    p.Heading("kingdom", "The kingdom");
    Kingdom(p, r);
    p.End();
    Map(p, r, mapPng);
    Messages(p, r);
    // Writes the sections in a fixed order. Units and characters share Troops and are told apart
    // by the flag.
    Troops(p, r["units"], false);
    Troops(p, r["characters"], true);
    Sightings(p, r);
    Zones(p, r);
    Scores(p, r);
    p.Add("</main>\n<footer>Skarnhold turn report, schema version " +
          std::to_string(r["schemaVersion"].get<int64_t>()) + "</footer>\n</body>\n</html>\n");
    return p.Text();
}

}  // namespace skar::report
