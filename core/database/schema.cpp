/*
 * Holds the SQL that builds the game database and runs it in two ways. CreateSchema runs the table
 * script, the turn-file bookkeeping script and the index script inside one savepoint. It needs a
 * database that holds none of these tables, because the table script's CREATE TABLE statements
 * have no IF NOT EXISTS. UpgradeSchema works on an existing database: it probes for columns with
 * HasColumn, adds missing ones through ExecIgnoringErrors, fills NULLs, then reruns the
 * bookkeeping and index scripts, whose IF NOT EXISTS makes a repeat harmless. EnsureEmptyDatabase
 * builds the empty-schema file through CreateEmptyDatabase when the folder lacks it.
 */
#include "core/database/schema.h"

#include <string>

#include "core/database/db.h"
#include "core/platform/folders.h"

namespace skar {

namespace {

// The game database: 19 tables. Tables are STRICT, so an integer column refuses a value with a fraction
// instead of keeping it: every computed value must be rounded (bround in SQL, RoundHalfEven in C++)
// before it is stored. Numbers default to 0, flags to FALSE, texts to the empty text.
constexpr const char* kSchema = R"sql(
CREATE TABLE Game (
    ControlKey INTEGER NOT NULL DEFAULT 1,
    Name TEXT NOT NULL DEFAULT '',
    Password TEXT NOT NULL DEFAULT '',
    Turn INTEGER NOT NULL DEFAULT 0,
    X INTEGER NOT NULL DEFAULT 0,
    Y INTEGER NOT NULL DEFAULT 0,
    Players INTEGER NOT NULL DEFAULT 0
) STRICT;

CREATE TABLE Player (
    PlayerKey INTEGER PRIMARY KEY,
    Name TEXT NOT NULL DEFAULT '',
    Password TEXT NOT NULL DEFAULT '',
    eMail TEXT NOT NULL DEFAULT '',
    Address TEXT NOT NULL DEFAULT '',
    Telephone TEXT NOT NULL DEFAULT '',
    KingdomKey INTEGER NOT NULL DEFAULT 0,
    OnLine INTEGER NOT NULL DEFAULT FALSE,
    TurnCompleted INTEGER NOT NULL DEFAULT 0,
    Refresh INTEGER NOT NULL DEFAULT FALSE
) STRICT;

CREATE TABLE Kingdom (
    KingdomKey INTEGER PRIMARY KEY,
    Name TEXT NOT NULL DEFAULT '',
    Throne TEXT NOT NULL DEFAULT '',
    ThroneX INTEGER NOT NULL DEFAULT 0,
    ThroneY INTEGER NOT NULL DEFAULT 0,
    Alignment INTEGER NOT NULL DEFAULT 0,
    Gold INTEGER NOT NULL DEFAULT 0,
    Power INTEGER NOT NULL DEFAULT 0,
    Development INTEGER NOT NULL DEFAULT 0,
    Government INTEGER NOT NULL DEFAULT 0,
    Military INTEGER NOT NULL DEFAULT 0,
    Economy INTEGER NOT NULL DEFAULT 0,
    Religion INTEGER NOT NULL DEFAULT 0
) STRICT;

CREATE TABLE KingdomEncounter (
    KingdomKey INTEGER NOT NULL DEFAULT 0,
    EncounteredKey INTEGER NOT NULL DEFAULT 0,
    Response INTEGER NOT NULL DEFAULT 2
) STRICT;

CREATE TABLE Race (
    RaceKey INTEGER PRIMARY KEY,
    Name TEXT NOT NULL DEFAULT '',
    Alignment INTEGER NOT NULL DEFAULT 0,
    Terrain INTEGER NOT NULL DEFAULT 0,
    Habitat1 INTEGER NOT NULL DEFAULT 0,
    Habitat2 INTEGER NOT NULL DEFAULT 0,
    Attack INTEGER NOT NULL DEFAULT 0,
    Defence INTEGER NOT NULL DEFAULT 0,
    MoveMilitia INTEGER NOT NULL DEFAULT 0,
    MoveInfantry INTEGER NOT NULL DEFAULT 0,
    MoveCavalry INTEGER NOT NULL DEFAULT 0,
    MoveNavy INTEGER NOT NULL DEFAULT 0,
    MoveAir INTEGER NOT NULL DEFAULT 0
) STRICT;

CREATE TABLE Location (
    X INTEGER NOT NULL DEFAULT 0,
    Y INTEGER NOT NULL DEFAULT 0,
    Terrain INTEGER NOT NULL DEFAULT 0,
    KingdomKey INTEGER NOT NULL DEFAULT 0,
    ZoneKey INTEGER NOT NULL DEFAULT 0,
    River INTEGER NOT NULL DEFAULT 0,
    Road INTEGER NOT NULL DEFAULT FALSE,
    Building INTEGER NOT NULL DEFAULT 0,
    Event INTEGER NOT NULL DEFAULT 0,
    Changed INTEGER NOT NULL DEFAULT FALSE
) STRICT;

CREATE TABLE LocationName (
    X INTEGER NOT NULL DEFAULT 0,
    Y INTEGER NOT NULL DEFAULT 0,
    Name TEXT NOT NULL DEFAULT ''
) STRICT;

CREATE TABLE Zone (
    ZoneKey INTEGER PRIMARY KEY,
    Name TEXT NOT NULL DEFAULT '',
    KingdomKey INTEGER NOT NULL DEFAULT 0,
    PopulationGood INTEGER NOT NULL DEFAULT 0,
    PopulationEvil INTEGER NOT NULL DEFAULT 0,
    RaceKeyGood INTEGER NOT NULL DEFAULT 0,
    RaceKeyEvil INTEGER NOT NULL DEFAULT 0,
    InfluenceOwner INTEGER NOT NULL DEFAULT 0,
    InfluenceChallenger INTEGER NOT NULL DEFAULT 0,
    UnitKey INTEGER NOT NULL DEFAULT 0,
    MilitiaKey INTEGER NOT NULL DEFAULT 0
) STRICT;

CREATE TABLE Influence (
    InfluenceKey INTEGER PRIMARY KEY,
    ZoneKey INTEGER NOT NULL DEFAULT 0,
    KingdomKey INTEGER NOT NULL DEFAULT 0,
    Influence INTEGER NOT NULL DEFAULT 0
) STRICT;

CREATE TABLE Unit (
    UnitKey INTEGER PRIMARY KEY,
    KingdomKey INTEGER NOT NULL DEFAULT 0,
    RaceKey INTEGER NOT NULL DEFAULT 0,
    Name TEXT NOT NULL DEFAULT '',
    Number INTEGER NOT NULL DEFAULT 0,
    TroopType INTEGER NOT NULL DEFAULT 0,
    X INTEGER NOT NULL DEFAULT 0,
    Y INTEGER NOT NULL DEFAULT 0,
    Movement INTEGER NOT NULL DEFAULT 0,
    MoveMode INTEGER NOT NULL DEFAULT 0,
    "Order" INTEGER NOT NULL DEFAULT 0,
    Order1 INTEGER NOT NULL DEFAULT 0,
    Order2 INTEGER NOT NULL DEFAULT 0,
    Condition1 INTEGER NOT NULL DEFAULT 0,
    Condition2 INTEGER NOT NULL DEFAULT 0,
    StandingOrder1 INTEGER NOT NULL DEFAULT 0,
    StandingCondition1 INTEGER NOT NULL DEFAULT 0,
    StandingOrder2 INTEGER NOT NULL DEFAULT 0,
    StandingCondition2 INTEGER NOT NULL DEFAULT 0,
    AttachedTo INTEGER NOT NULL DEFAULT 0,
    Blocked INTEGER NOT NULL DEFAULT FALSE,
    Fly INTEGER NOT NULL DEFAULT FALSE,
    Jinx INTEGER NOT NULL DEFAULT FALSE,
    Protection INTEGER NOT NULL DEFAULT 0,
    Attack INTEGER NOT NULL DEFAULT 0,
    Defence INTEGER NOT NULL DEFAULT 0
) STRICT;

CREATE TABLE UnitOrder (
    UnitOrderKey INTEGER PRIMARY KEY,
    UnitKey INTEGER NOT NULL DEFAULT 0,
    X INTEGER NOT NULL DEFAULT 0,
    Y INTEGER NOT NULL DEFAULT 0,
    Terrain INTEGER NOT NULL DEFAULT 0,
    TurnNumber INTEGER NOT NULL DEFAULT 0,
    MoveRemaining INTEGER NOT NULL DEFAULT 0,
    Order1 INTEGER NOT NULL DEFAULT 0,
    Order2 INTEGER NOT NULL DEFAULT 0,
    Order1Condition INTEGER NOT NULL DEFAULT 0,
    Order2Condition INTEGER NOT NULL DEFAULT 0
) STRICT;

CREATE TABLE Character (
    CharacterKey INTEGER PRIMARY KEY,
    KingdomKey INTEGER NOT NULL DEFAULT 0,
    RaceKey INTEGER NOT NULL DEFAULT 0,
    Name TEXT NOT NULL DEFAULT '',
    Type INTEGER NOT NULL DEFAULT 0,
    Health INTEGER NOT NULL DEFAULT 0,
    Mana INTEGER NOT NULL DEFAULT 0,
    Movement INTEGER NOT NULL DEFAULT 0,
    MoveMode INTEGER NOT NULL DEFAULT 0,
    X INTEGER NOT NULL DEFAULT 0,
    Y INTEGER NOT NULL DEFAULT 0,
    Order1 INTEGER NOT NULL DEFAULT 0,
    Order2 INTEGER NOT NULL DEFAULT 0,
    Condition1 INTEGER NOT NULL DEFAULT 0,
    Condition2 INTEGER NOT NULL DEFAULT 0,
    StandingOrder1 INTEGER NOT NULL DEFAULT 0,
    StandingCondition1 INTEGER NOT NULL DEFAULT 0,
    StandingOrder2 INTEGER NOT NULL DEFAULT 0,
    StandingCondition2 INTEGER NOT NULL DEFAULT 0,
    AttachedTo INTEGER NOT NULL DEFAULT 0,
    Fly INTEGER NOT NULL DEFAULT FALSE,
    Spell INTEGER NOT NULL DEFAULT 0
) STRICT;

CREATE TABLE CharacterOrder (
    CharacterOrderKey INTEGER PRIMARY KEY,
    CharacterKey INTEGER NOT NULL DEFAULT 0,
    X INTEGER NOT NULL DEFAULT 0,
    Y INTEGER NOT NULL DEFAULT 0,
    Terrain INTEGER NOT NULL DEFAULT 0,
    TurnNumber INTEGER NOT NULL DEFAULT 0,
    MoveRemaining INTEGER NOT NULL DEFAULT 0,
    Order1 INTEGER NOT NULL DEFAULT 0,
    Order2 INTEGER NOT NULL DEFAULT 0,
    Order1Condition INTEGER NOT NULL DEFAULT 0,
    Order2Condition INTEGER NOT NULL DEFAULT 0
) STRICT;

CREATE TABLE Sighting (
    SightingKey INTEGER PRIMARY KEY,
    KingdomKey INTEGER NOT NULL DEFAULT 0,
    TargetType INTEGER NOT NULL DEFAULT 0,
    TargetKey INTEGER NOT NULL DEFAULT 0,
    X INTEGER NOT NULL DEFAULT 0,
    Y INTEGER NOT NULL DEFAULT 0,
    LastX INTEGER NOT NULL DEFAULT -1,
    LastY INTEGER NOT NULL DEFAULT -1,
    TurnNumber INTEGER NOT NULL DEFAULT 0,
    Step INTEGER NOT NULL DEFAULT 0
) STRICT;

CREATE TABLE Beast (
    BeastKey INTEGER PRIMARY KEY,
    X INTEGER NOT NULL DEFAULT 0,
    Y INTEGER NOT NULL DEFAULT 0,
    Attack INTEGER NOT NULL DEFAULT 0,
    Defence INTEGER NOT NULL DEFAULT 0,
    Movement INTEGER NOT NULL DEFAULT 0,
    CurrentKingdom INTEGER NOT NULL DEFAULT 0
) STRICT;

CREATE TABLE Report (
    TroopKey INTEGER NOT NULL DEFAULT 0,
    TroopType INTEGER NOT NULL DEFAULT 0,
    TurnNumber INTEGER NOT NULL DEFAULT 0,
    Report TEXT NOT NULL DEFAULT ''
) STRICT;

CREATE TABLE Message (
    KingdomFromKey INTEGER NOT NULL DEFAULT 0,
    KingdomToKey INTEGER NOT NULL DEFAULT 0,
    TurnNumber INTEGER NOT NULL DEFAULT 0,
    Message TEXT NOT NULL DEFAULT ''
) STRICT;

CREATE TABLE Preference (
    User INTEGER NOT NULL DEFAULT 0,
    Preference INTEGER NOT NULL DEFAULT 0,
    Type INTEGER NOT NULL DEFAULT 8,
    Value TEXT NOT NULL DEFAULT ''
) STRICT;

CREATE TABLE LastKey (
    TypeKey INTEGER PRIMARY KEY,
    LastKey INTEGER NOT NULL DEFAULT 0
) STRICT;
)sql";

// The game master's bookkeeping of the turn files, beside the game's own tables: which orders files were
// imported (a digest of each file's bytes, so that a file is never applied twice, and whether it has been
// moved to its read name yet), and which players' results files of a processed turn are still to be written.
constexpr const char* kTurnFileTables = R"sql(
CREATE TABLE IF NOT EXISTS ImportedOrders (
    PlayerKey INTEGER NOT NULL DEFAULT 0,
    TurnNumber INTEGER NOT NULL DEFAULT 0,
    FileName TEXT NOT NULL DEFAULT '',
    Digest TEXT NOT NULL DEFAULT '',
    Moved INTEGER NOT NULL DEFAULT FALSE
) STRICT;

CREATE TABLE IF NOT EXISTS PendingResults (
    PlayerKey INTEGER NOT NULL DEFAULT 0,
    TurnNumber INTEGER NOT NULL DEFAULT 0
) STRICT;

CREATE INDEX IF NOT EXISTS ixImportedOrdersDigest ON ImportedOrders (PlayerKey, Digest);
)sql";

// Indexes for every lookup the engine makes per troop, per hex or per step.
constexpr const char* kIndexes = R"sql(
CREATE INDEX IF NOT EXISTS ixKingdomEncounter ON KingdomEncounter (KingdomKey, EncounteredKey);
CREATE INDEX IF NOT EXISTS ixLocationXY ON Location (X, Y);
CREATE INDEX IF NOT EXISTS ixLocationZone ON Location (ZoneKey);
CREATE INDEX IF NOT EXISTS ixLocationChanged ON Location (Changed);
CREATE INDEX IF NOT EXISTS ixLocationKingdomZone ON Location (KingdomKey, ZoneKey);
CREATE INDEX IF NOT EXISTS ixLocationNameXY ON LocationName (X, Y);
CREATE INDEX IF NOT EXISTS ixZoneKingdom ON Zone (KingdomKey);
CREATE INDEX IF NOT EXISTS ixInfluenceZone ON Influence (ZoneKey, KingdomKey);
CREATE INDEX IF NOT EXISTS ixUnitKingdom ON Unit (KingdomKey);
CREATE INDEX IF NOT EXISTS ixUnitXY ON Unit (X, Y);
CREATE INDEX IF NOT EXISTS ixUnitAttachedTo ON Unit (AttachedTo);
CREATE INDEX IF NOT EXISTS ixUnitOrderUnit ON UnitOrder (UnitKey, TurnNumber);
CREATE INDEX IF NOT EXISTS ixCharacterKingdom ON Character (KingdomKey);
CREATE INDEX IF NOT EXISTS ixCharacterXY ON Character (X, Y);
CREATE INDEX IF NOT EXISTS ixCharacterAttachedTo ON Character (AttachedTo);
CREATE INDEX IF NOT EXISTS ixCharacterOrderCharacter ON CharacterOrder (CharacterKey, TurnNumber);
CREATE INDEX IF NOT EXISTS ixSightingTarget ON Sighting (KingdomKey, TargetType, TargetKey);
CREATE INDEX IF NOT EXISTS ixSightingTurn ON Sighting (TurnNumber);
CREATE INDEX IF NOT EXISTS ixBeastXY ON Beast (X, Y);
CREATE INDEX IF NOT EXISTS ixReportTroop ON Report (TroopKey, TroopType, TurnNumber);
CREATE INDEX IF NOT EXISTS ixMessageTo ON Message (KingdomToKey, KingdomFromKey, TurnNumber);
CREATE INDEX IF NOT EXISTS ixMessageTurn ON Message (TurnNumber);
CREATE INDEX IF NOT EXISTS ixPreferenceUser ON Preference (User, Preference);
)sql";

// Probes a column: true when "SELECT <column> FROM <table>" can be prepared.
bool HasColumn(Db& db, const char* table, const char* column) {
    // The LIMIT 0 query reads no rows. Any exception counts as absence, whether the table or the
    // column is missing or the database fails for another reason.
    try {
        // The names are pasted in unquoted, so they must be plain identifiers; both calls in
        // UpgradeSchema pass literals.
        db.Query(std::string("SELECT ") + column + " FROM " + table + " LIMIT 0");
        return true;
    } catch (...) {
        return false;
    }
}

// Runs one statement and drops any exception, so in UpgradeSchema one failing step does not stop
// the steps after it. Such a step might add a column that already exists or write to a read-only
// file.
void ExecIgnoringErrors(Db& db, const std::string& sql) {
    try {
        db.Exec(sql);
    } catch (...) {
    }
}

}  // namespace

void CreateSchema(Db& db) {
    // The savepoint makes the three scripts commit together. kIndexes runs after kSchema because
    // each of its indexes names a table that kSchema creates.
    Db::Savepoint transaction(db);
    db.ExecScript(kSchema);
    // kTurnFileTables carries its own index, ixImportedOrdersDigest on (PlayerKey, Digest), so the
    // digest lookups are indexed even where kIndexes never succeeds.
    db.ExecScript(kTurnFileTables);
    db.ExecScript(kIndexes);
    transaction.Commit();
}

void CreateTurnFileTables(Db& db) {
    // There is no savepoint and no catch here, so an error reaches the caller; UpgradeSchema
    // catches it. The IF NOT EXISTS clauses make a repeat run change nothing.
    db.ExecScript(kTurnFileTables);
}

void CreateIndexes(Db& db) {
    // Every exception stops here, so a failing index script never escapes CreateIndexes, whatever
    // shape the opened database has.
    try {
        db.ExecScript(kIndexes);
    } catch (...) {
        // A database of another shape (a player's copy from an older program, a damaged file) still
        // opens; only the speed of its queries suffers.
    }
}

// The steps run in a fixed order: columns are added and filled, NULLs from earlier upgrades are
// replaced, then the bookkeeping tables and the indexes are made. Each step contains its own
// failure, so one that fails leaves the rest to run.
void UpgradeSchema(Db& db) {
    // Added columns take the default a new database gives them, so that rows added later never hold NULL.
    if (!HasColumn(db, "Unit", "Protection")) {
        // SQLite only accepts ADD of a NOT NULL column with a non-NULL default, and existing rows
        // then read that default. The UPDATE after it writes the 0 into every row explicitly.
        ExecIgnoringErrors(db, "ALTER TABLE Unit ADD Protection INTEGER NOT NULL DEFAULT 0");
        ExecIgnoringErrors(db, "UPDATE Unit SET Protection = 0");
    }
    // Development is listed last, but only Government is probed. When Government exists, none of
    // the five is added here; when it is missing, all five are tried.
    static constexpr const char* kDevelopmentColumns[] = {"Government", "Military", "Economy", "Religion",
                                                          "Development"};
    if (!HasColumn(db, "Kingdom", "Government")) {
        for (const char* column : kDevelopmentColumns) {
            // A column that already exists fails its ALTER quietly, and the loop goes on to the
            // next.
            ExecIgnoringErrors(
                db, std::string("ALTER TABLE Kingdom ADD ") + column + " INTEGER NOT NULL DEFAULT 0");
            ExecIgnoringErrors(db, std::string("UPDATE Kingdom SET ") + column + " = 0");
        }
    }
    // An earlier upgrade added these columns without a default; the rows added since hold NULL.
    ExecIgnoringErrors(db, "UPDATE Unit SET Protection = 0 WHERE Protection IS NULL");
    // These updates run on every upgrade. On a column declared NOT NULL, or where every row
    // already holds a value, they match no row.
    for (const char* column : kDevelopmentColumns) {
        ExecIgnoringErrors(db,
                           std::string("UPDATE Kingdom SET ") + column + " = 0 WHERE " + column + " IS NULL");
    }
    try {
        // Caught so that a game file that cannot be written, for example one opened read-only,
        // still goes on to CreateIndexes.
        CreateTurnFileTables(db);
    } catch (...) {
        // A game that cannot be written now gets them when it next can (the host makes sure of them).
    }
    // Runs last, and its failures are swallowed inside CreateIndexes itself.
    CreateIndexes(db);
}

void CreateEmptyDatabase(const std::string& path) {
    Db db;
    // Opened with create set, for a new file; CreateSchema then expects none of kSchema's tables
    // to exist in it.
    db.Open(path, /*create=*/true);
    // Only the schema is written and no rows, so the file holds no Game row.
    CreateSchema(db);
}

std::filesystem::path EnsureEmptyDatabase(const std::filesystem::path& folder) {
    auto path = folder / kEmptyDatabaseFile;
    // The error_code overloads report failure instead of throwing, and exists then returns false.
    // An unreadable folder therefore still leads to an attempt to build the file.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // Made under a temporary name and renamed, so a half-written file never takes the real name.
        auto temporary = folder / (std::string(kEmptyDatabaseFile) + ".tmp");
        // A .tmp left by an interrupted run is removed first, because CreateSchema cannot create
        // its tables again in a file that already has them. With ec, a missing .tmp is not an
        // error.
        std::filesystem::remove(temporary, ec);
        CreateEmptyDatabase(temporary.string());
        // Reached only when the build has returned, so the real name never points at a partly
        // written file. This rename takes no error_code and throws filesystem_error when it fails.
        std::filesystem::rename(temporary, path);
    }
    // When the file already existed, it is returned as is; its contents are not checked.
    return path;
}

}  // namespace skar
