/*
 * Builds a two-kingdom game in an in-memory database and logs the session on as player 1 of
 * kingdom 1, so the turn-file readers and writers meet real rows. SecondKingdomRows turns into
 * text every row of kingdom 2 or player 2, the names of hexes outside kingdom 1, and the messages
 * kingdom 1 did not send. orders_fuzz takes this text once before fuzzing and compares it after
 * each input.
 */
#include "fuzz/fuzz_game.h"

#include "core/common/password.h"
#include "core/database/schema.h"

namespace skar::fuzz {

FuzzGame::FuzzGame() {
    Db& db = session_.db();
    db.Open(":memory:", true);
    CreateSchema(db);
    session_.SetGameName("Fuzz");
    // The map is 6 by 5 hexes (X 0 to 5, Y 0 to 4) with terrain (X + Y) mod 12. Columns 0 and 1
    // belong to kingdom 1 in zone 1, columns 4 and 5 to kingdom 2 in zone 2 and are marked
    // changed, and columns 2 and 3 are unowned with zone 0. The game is at turn 3, so the messages
    // mix earlier and current mail, news with sender 0 and letters between both kingdoms. LastKey
    // type 4 holds 25, which orders_fuzz reads as the highest unit key issued.
    db.ExecScript(R"sql(
        INSERT INTO Game (ControlKey, Name, Turn, X, Y) VALUES (1, 'Fuzz', 3, 5, 4);
        WITH RECURSIVE xs(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM xs WHERE x < 5),
                       ys(y) AS (SELECT 0 UNION ALL SELECT y + 1 FROM ys WHERE y < 4)
            INSERT INTO Location (X, Y, Terrain, KingdomKey, ZoneKey) SELECT x, y, (x + y) % 12, -1, 0 FROM xs, ys;
        UPDATE Location SET KingdomKey = 1, ZoneKey = 1 WHERE X < 2;
        UPDATE Location SET KingdomKey = 2, ZoneKey = 2, Changed = TRUE WHERE X > 3;
        INSERT INTO Kingdom (KingdomKey, Name, Throne, ThroneX, ThroneY, Gold, Power, Development)
            VALUES (1, 'Aldmark', 'Aldburg', 0, 0, 500, 20000, 1), (2, 'Borin', 'Borfast', 5, 4, 900, 10000, 2);
        INSERT INTO Player (PlayerKey, Name, KingdomKey, eMail, Address, Telephone, Refresh)
            VALUES (1, 'Ann', 1, 'ann@example.org', '1 Hill Road' || char(13, 10) || 'Aldburg', '555', TRUE),
                   (2, 'Bob', 2, 'bob@example.org', 'Fen House', '556', FALSE);
        INSERT INTO KingdomEncounter (KingdomKey, EncounteredKey, Response) VALUES (1, 2, 4), (2, 1, 1);
        INSERT INTO Race (RaceKey, Name) VALUES (1, 'Men'), (2, 'Dwarves');
        INSERT INTO Zone (ZoneKey, Name, KingdomKey, PopulationGood, InfluenceOwner, UnitKey, MilitiaKey)
            VALUES (1, 'Westfold', 1, 1000, 60, 10, -5), (2, 'Eastfold', 2, 800, 40, 20, 0);
        INSERT INTO LocationName (X, Y, Name) VALUES (0, 0, 'Aldburg');
        INSERT INTO Unit (UnitKey, KingdomKey, RaceKey, Name, Number, TroopType, X, Y, Movement, [Order], Order1,
                          Condition1, StandingOrder1, AttachedTo)
            VALUES (10, 1, 1, 'First Foot', 100, 1, 1, 1, 12, 1, 4, 20, 3, 0),
                   (11, 1, 1, 'Riders', 40, 2, 0, 1, 20, 3, 0, 0, 0, 10),
                   (12, 1, 1, 'Ald Militia', 300, 0, 0, 0, 0, 0, 0, 0, 0, 0),
                   (20, 2, 2, 'Borin Guard', 80, 1, 4, 3, 10, 0, 9, 1, 0, 0);
        INSERT INTO Character (CharacterKey, KingdomKey, RaceKey, Name, Type, Health, Mana, X, Y, Order1, Condition1)
            VALUES (5, 1, 1, 'Ealdred', 2, 1, 40, 1, 1, 100, 20), (6, 2, 2, 'Brak', 1, 0, 0, 4, 3, 0, 0);
        INSERT INTO UnitOrder (UnitOrderKey, UnitKey, X, Y, Terrain, TurnNumber, Order1, Order1Condition)
            VALUES (1, 10, 2, 1, 2, 0, 5, 1), (2, 10, 3, 1, 0, 0, 0, 0), (3, 10, 1, 1, 1, 3, 0, 0),
                   (4, 20, 3, 3, 6, 0, 0, 0);
        INSERT INTO CharacterOrder (CharacterOrderKey, CharacterKey, X, Y, Terrain, TurnNumber)
            VALUES (1, 5, 2, 2, 4, 0), (2, 6, 5, 3, 8, 0);
        INSERT INTO Influence (InfluenceKey, ZoneKey, KingdomKey, Influence) VALUES (1, 2, 1, 100), (2, 1, 2, 50);
        INSERT INTO Sighting (SightingKey, KingdomKey, TargetType, TargetKey, X, Y, LastX, LastY, TurnNumber, Step)
            VALUES (1, 1, 0, 20, 4, 3, 4, 2, 3, 5), (2, 1, 1, 6, 4, 3, -1, -1, 3, 8), (3, 1, 2, 1, 2, 4, -1, -1, 3, 1),
                   (4, 2, 0, 10, 1, 1, -1, -1, 3, 2);
        INSERT INTO Report (TroopKey, TroopType, TurnNumber, Report)
            VALUES (10, 0, 3, 'We marched.' || char(13, 10) || 'We fought.'), (5, 1, 3, 'I cast a spell.');
        INSERT INTO Message (KingdomFromKey, KingdomToKey, TurnNumber, Message)
            VALUES (0, 0, 3, 'News'), (0, 1, 3, 'News for Aldmark'), (2, 1, 2, 'A letter'), (2, 2, 2, 'Hear ye'),
                   (1, 2, 3, 'Yield, Borin'), (1, 1, 3, 'Aldmark proclaims');
        INSERT INTO LastKey (TypeKey, LastKey) VALUES (1, 2), (2, 2), (4, 25), (5, 6), (7, 4), (8, 2), (9, 2),
                                                      (10, 4), (11, 2);
    )sql");
    // The password is bound as a parameter because its hash comes from HashPassword, which the
    // script cannot call; only player 1 gets one.
    db.Exec("UPDATE Player SET Password = ? WHERE PlayerKey = 1", HashPassword("griffin"));
    // The session matches the player who owns the fuzzed files: player 1 of kingdom 1.
    session_.SetCurrentPlayerKey(1);
    session_.SetCurrentKingdomKey(1);
    session_.SetMapSize(5, 4);
}

std::string FuzzGame::SecondKingdomRows() {
    // Each query has a fixed ORDER BY, so the same rows always give the same text; the
    // LocationName query covers every named hex outside kingdom 1, unowned ones included.
    static const char* const kQueries[] = {
        "SELECT * FROM Unit WHERE KingdomKey = 2 ORDER BY UnitKey",
        "SELECT * FROM Character WHERE KingdomKey = 2 ORDER BY CharacterKey",
        "SELECT * FROM Kingdom WHERE KingdomKey = 2",
        "SELECT * FROM Player WHERE PlayerKey = 2",
        "SELECT * FROM Zone WHERE KingdomKey = 2 ORDER BY ZoneKey",
        "SELECT * FROM KingdomEncounter WHERE KingdomKey = 2 ORDER BY EncounteredKey",
        "SELECT * FROM Influence WHERE KingdomKey = 2 ORDER BY InfluenceKey",
        "SELECT o.* FROM UnitOrder o, Unit u WHERE o.UnitKey = u.UnitKey AND u.KingdomKey = 2 ORDER BY 1",
        "SELECT o.* FROM CharacterOrder o, Character c WHERE o.CharacterKey = c.CharacterKey AND "
        "c.KingdomKey = 2 "
        "ORDER BY 1",
        "SELECT * FROM LocationName l WHERE EXISTS (SELECT 1 FROM Location h WHERE h.X = l.X AND h.Y = l.Y "
        "AND "
        "h.KingdomKey <> 1) ORDER BY X, Y, Name",
        // Kingdom 1's own news of the coming turn (4) may tell its player what the file had refused.
        "SELECT * FROM Message WHERE KingdomFromKey <> 1 AND NOT (KingdomFromKey = 0 AND KingdomToKey = 1 AND "
        "TurnNumber = 4) ORDER BY rowid",
    };
    std::string text;
    for (const char* sql : kQueries) {
        for (const auto& row : db().Query(sql)) {
            // Each value is followed by "|" and each row by a newline, and "--" closes each
            // query's rows, so a row that moves from one table to another still changes the text.
            for (const auto& v : row.Values())
                text += v.AsText() + "|";
            text += "\n";
        }
        text += "--\n";
    }
    return text;
}

}  // namespace skar::fuzz
