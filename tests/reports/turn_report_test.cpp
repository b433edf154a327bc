// The turn report of a small crafted turn, as JSON (checked against its published schema), plain text and
// an HTML page.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validator.hpp>

#include "core/common/errors.h"
#include "core/database/session.h"
#include "core/platform/random.h"
#include "core/reports/turn_report.h"
#include "tests/fixtures/generated_game.h"
#include "tests/fixtures/kingdom_turn.h"
#include "tests/fixtures/recording_ui.h"

namespace skar::report {
namespace {

using test::KingdomTurn;

// The schema players' tools read, from the documentation.
class ReportSchema {
  public:
    ReportSchema() {
        std::ifstream file(std::string(SKAR_SOURCE_DIR) + "/docs/turn-report.schema.json");
        document_ = nlohmann::json::parse(file);
        valijson::SchemaParser parser(valijson::SchemaParser::kDraft7);
        valijson::adapters::NlohmannJsonAdapter adapter(document_);
        parser.populateSchema(adapter, schema_);
    }
    // Empty when the report follows the schema; else the first errors.
    std::string Problems(const Json& report) const {
        const nlohmann::json plain = nlohmann::json::parse(report.dump());
        valijson::Validator validator;
        valijson::ValidationResults results;
        valijson::adapters::NlohmannJsonAdapter target(plain);
        if (validator.validate(schema_, target, &results)) return {};
        std::string text;
        valijson::ValidationResults::Error error;
        while (results.popError(error)) {
            for (const auto& part : error.context)
                text += part;
            text += ": " + error.description + "\n";
        }
        return text.empty() ? "invalid" : text;
    }

  private:
    nlohmann::json document_;
    valijson::Schema schema_;
};

class TurnReportTest : public testing::Test {
  protected:
    Json Report() { return BuildTurnReport(turn.session(), {KingdomTurn::kPlayer, 0}); }
    KingdomTurn turn;
};

TEST_F(TurnReportTest, JsonFollowsItsSchemaAndHoldsTheKingdomsTurn) {
    const Json r = Report();
    const ReportSchema schema;
    EXPECT_EQ(schema.Problems(r), "");

    EXPECT_EQ(r["turn"], 5);
    EXPECT_EQ(r["player"]["name"], "Ann");
    const Json& k = r["kingdom"];
    EXPECT_EQ(k["gold"], 5000);
    EXPECT_EQ(k["throne"]["x"], 2);
    ASSERT_EQ(k["stances"].size(), 2u);  // in key order, Neutral where no stance was set
    EXPECT_EQ(k["stances"][0]["response"]["name"], "Enemies");
    EXPECT_EQ(k["stances"][1]["kingdom"]["name"], "Stonehold");
    EXPECT_EQ(k["stances"][1]["response"]["name"], "Neutral");

    // This turn's news to the kingdom and to all, not another kingdom's; the letter and proclamation.
    EXPECT_EQ(r["news"], Json({"The harvest in Ashvale was good.", "Black Riders were seen near Ashford.",
                               "Storms rage in the north."}));
    ASSERT_EQ(r["letters"].size(), 1u);
    EXPECT_EQ(r["letters"][0]["from"]["name"], "Verrin");
    EXPECT_EQ(r["letters"][0]["text"], KingdomTurn::kLetter);
    EXPECT_EQ(r["proclamations"][0]["from"]["name"], "Stonehold");

    // Own troops in key order, with this turn's report, the steps marched and those to come.
    ASSERT_EQ(r["units"].size(), 2u);
    EXPECT_EQ(r["units"][0]["name"], "Ash Levy");
    EXPECT_EQ(r["units"][0]["attachedTo"]["name"], "Iron Guard");
    const Json& guard = r["units"][1];
    EXPECT_EQ(guard["report"],
              Json({"We have marched into Ashford.", "We have sighted the Black Riders to the east."}));
    EXPECT_EQ(guard["route"]["walked"].size(), 2u);
    EXPECT_EQ(guard["route"]["pending"][1]["x"], 4);
    EXPECT_EQ(guard["orders"][0]["text"], "Search");
    EXPECT_EQ(guard["terrain"], "City");
    EXPECT_EQ(r["characters"][0]["orders"][0]["text"], "Cast Flight on Iron Guard (#21)");

    // Sightings of the last two turns, newest first; the older one is left out.
    ASSERT_EQ(r["sightings"].size(), 3u);
    const Json& riders = r["sightings"][0];
    EXPECT_EQ(riders["name"], "Black Riders");
    EXPECT_EQ(riders["number"], 300);
    EXPECT_EQ(riders["stance"]["name"], "Enemies");
    EXPECT_EQ(riders["last"], Json({{"x", 6}, {"y", 3}}));
    EXPECT_EQ(r["sightings"][1]["kind"], "beast");
    EXPECT_EQ(r["sightings"][2]["name"], "Vask");

    // Zones with their owners and hexes; the kingdom's spending.
    ASSERT_EQ(r["zones"].size(), 3u);
    EXPECT_EQ(r["zones"][0]["name"], "Blackfen");
    EXPECT_EQ(r["zones"][0]["spending"], 200);
    EXPECT_EQ(r["zones"][0]["hexes"], 12);
    EXPECT_TRUE(r["zones"][2]["owner"].is_null());

    // Ashmark's development and city outscore Verrin's greater power.
    ASSERT_EQ(r["scores"].size(), 3u);
    EXPECT_EQ(r["scores"][0]["kingdom"], "(G) Ashmark");
    EXPECT_TRUE(r["scores"][0]["own"]);
    EXPECT_FALSE(r["scores"][1]["own"]);

    // No secret travels in a report.
    EXPECT_EQ(TurnReportJson(r).find("argon2"), std::string::npos);
    // Bytes that are not UTF-8 (written by another program) do not stop the JSON.
    turn.db().Exec("UPDATE Unit SET Name = CAST(X'49726F6EFF' AS TEXT) WHERE UnitKey = 21");
    EXPECT_NE(TurnReportJson(Report()).find("Iron\xEF\xBF\xBD"), std::string::npos);

    // The schema does reject a report that lacks what it promises.
    Json broken = r;
    broken.erase("turn");
    broken["units"][0].erase("number");
    EXPECT_NE(schema.Problems(broken), "");
}

TEST_F(TurnReportTest, TextShowsTheNewsATroopsReportAndASightingInShortLines) {
    const std::string text = TurnReportText(Report());
    for (const char* expected :
         {"Storms rage in the north.", "We have marched into Ashford.",
          "unit #40 Black Riders - 300 Orc Mounted of Verrin (Enemies)", "5,3, coming from 6,3",
          "From Verrin:", "Yield, or <b>burn</b> & weep.", "Treasury:     5,000 gold"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 76u) << line;

    // A word longer than a line (a link in a proclamation) is cut where the line ends, and nothing is lost.
    const std::string link = "https://maps.example/" + std::string(100, 'x') + "/end";
    turn.db().Exec("UPDATE Message SET Message = ? WHERE KingdomFromKey = 7", "See " + link + " at once");
    std::istringstream cut(TurnReportText(Report()));
    std::string joined;  // the lines without their blanks
    for (std::string line; std::getline(cut, line);) {
        EXPECT_LE(line.size(), 76u) << line;
        std::erase(line, ' ');
        joined += line;
    }
    EXPECT_NE(joined.find("See" + link + "atonce"), std::string::npos);
}

TEST_F(TurnReportTest, HtmlIsOnePageWithTheMapThatShowsPlayersTextsAsText) {
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 1, 2, 3};
    const std::string html = TurnReportHtml(Report(), png);
    for (const char* expected : {"Black Riders were seen near Ashford.", "We have sighted the Black Riders",
                                 "Black Riders #40", "data:image/png;base64,iVBORwECAw==",
                                 "Yield, or &lt;b&gt;burn&lt;/b&gt; &amp; weep.", "Content-Security-Policy"})
        EXPECT_NE(html.find(expected), std::string::npos) << expected;
    EXPECT_EQ(html.find("<b>burn"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);

    // A kingdom name that tries to close the page's tags stays text.
    turn.db().Exec("UPDATE Kingdom SET Name = '</title><script>alert(1)</script>' WHERE KingdomKey = 1");
    const std::string hostile = TurnReportHtml(Report(), {});
    EXPECT_EQ(hostile.find("<script"), std::string::npos);
    EXPECT_NE(hostile.find("&lt;/title&gt;&lt;script&gt;"), std::string::npos);
    EXPECT_EQ(hostile.find("data:image/png"), std::string::npos);  // no map, no picture
}

TEST_F(TurnReportTest, GameMasterAsksByKingdom) {
    const Json neutral = BuildTurnReport(turn.session(), {0, KingdomTurn::kNeutral});
    EXPECT_TRUE(neutral["player"].is_null());
    EXPECT_TRUE(neutral["kingdom"]["throne"]["x"].is_null());
    EXPECT_EQ(neutral["news"].size(), 1u);  // news to everyone only
    EXPECT_THROW(BuildTurnReport(turn.session(), {0, 99}), Fault);
    EXPECT_THROW(BuildTurnReport(turn.session(), {99, 0}), Fault);
}

TEST_F(TurnReportTest, KingdomAreaCoversLandTroopsThroneAndRecentSightings) {
    EXPECT_EQ(KingdomArea(turn.session(), KingdomTurn::kKingdom, 2, 0), (HexArea{1, 1, 7, 5}));
    EXPECT_EQ(KingdomArea(turn.session(), KingdomTurn::kKingdom, 2, 1), (HexArea{0, 0, 7, 5}));
    EXPECT_EQ(KingdomArea(turn.session(), KingdomTurn::kNeutral, 2, 0), std::nullopt);
}

// What players' tools meet in a real game: every kingdom's report of a played turn, and the report of a
// fresh copy made from Start.dat, whose turn (-1) is the one before the results of turn 0.
TEST(PlayedGameReportTest, ReportsOfAPlayedGameAndOfTheStartPositionFollowTheSchema) {
    const ReportSchema schema;
    test::GeneratedGame game({.name = "Saga",
                              .width = 30,
                              .height = 24,
                              .kingdoms = 3,
                              .seed = 12,
                              .password = "",
                              .onlinePlayers = 0},
                             5);
    {
        test::RecordingUi ui;
        SeededRandom random(1);
        Session start(ui, random);
        start.db().OpenReadOnly((game.Folder() / "Start.dat").string());
        const Json r = BuildTurnReport(start, {2, 0});
        EXPECT_EQ(r["turn"], -1);
        EXPECT_EQ(schema.Problems(r), "");
    }
    for (int turn = 1; turn <= 2; ++turn)
        ASSERT_TRUE(game.PlayTurn([](int64_t player) { return 40 + player; }));
    for (const Row& k : game.db().Query("SELECT KingdomKey FROM Kingdom ORDER BY KingdomKey")) {
        const Json r = BuildTurnReport(game.session(), {0, k.Int32("KingdomKey")});
        EXPECT_EQ(schema.Problems(r), "") << r["kingdom"]["name"];
        EXPECT_FALSE(r["units"].empty());
        EXPECT_FALSE(r["news"].empty());
    }
}

TEST(Base64, EncodesAsTheStandardAlphabetWithPadding) {
    auto encode = [](std::string_view text) {
        return Base64(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    };
    EXPECT_EQ(encode(""), "");
    EXPECT_EQ(encode("f"), "Zg==");
    EXPECT_EQ(encode("fo"), "Zm8=");
    EXPECT_EQ(encode("foo"), "Zm9v");
    EXPECT_EQ(encode("foobar"), "Zm9vYmFy");
    EXPECT_EQ(encode("\xff\xfe"), "//4=");
}

}  // namespace
}  // namespace skar::report
