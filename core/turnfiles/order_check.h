// The order checker: reads an orders file as the game master's import will, against the player's own copy
// of the game, and lists what will be refused or cancelled before the file leaves: route steps off the
// plotting rules, routes for militia, orders naming troops, kingdoms or zones the kingdom does not know,
// spells a character cannot pay for, influence beyond the treasury, development beyond the kingdom's power,
// letters too long, and a file written for another turn or player.
//
// The checks are the import's own (ImportOrders, run on the copy and rolled back) and the rules of the
// turn's upkeep and of casting (core/rules), so what the checker flags is what the host refuses or cancels
// when the master holds what the copy holds.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace skar {

class Session;

// Whom a problem concerns.
enum class CheckSubject { File, Kingdom, Unit, Character };

enum class OrderProblemKind {
    StaleFile,               // the header's turn is not the copy's
    NoHeader,                // the file does not start with a header
    OtherPlayer,             // the header speaks for another player
    DamagedFile,             // the file breaks off, or holds bytes that are no record
    UnreadableRecord,        // records that could not be applied
    RouteStep,               // a route step not next to the step before it (or, first, to the troop)
    MilitiaRoute,            // militia get no route
    NotOwn,                  // a record naming a troop, zone, place or player that is not the kingdom's
    BroughtBack,             // a unit the kingdom no longer has: it comes back only to disband
    Disbanding,              // orders for a unit brought back to disband
    UnknownOrder,            // an order code the game does not know
    UnknownTarget,           // an order naming a troop the kingdom does not know
    NotAMage,                // a spell ordered of a character who is not a mage
    SpellBeyondMana,         // a spell the mage cannot pay for
    UnknownKingdom,          // a stance towards, or a letter to, a kingdom that does not exist
    UnknownZone,             // influence on a zone that does not exist
    NegativeInfluence,       // influence below zero
    InfluenceBeyondGold,     // influence costing more than the treasury: all of it is cancelled
    DevelopmentBeyondPower,  // development costing more power than the kingdom has: all of it is cancelled
    LetterTooLong,           // a letter longer than the host takes
};

// What is said of a file that does not start with a header.
inline constexpr const char* kNoHeaderProblem =
    "The file has no header naming its turn and player: it is not an orders file of this game.";

struct OrderProblem {
    CheckSubject subject = CheckSubject::File;
    int32_t key = 0;   // the unit's or character's key; 0 for the file and the kingdom
    std::string name;  // the troop's name, when the copy knows it
    OrderProblemKind kind = OrderProblemKind::StaleFile;
    std::string text;  // what is wrong and what the host does about it, one sentence
};

struct OrdersCheck {
    int32_t playerKey = 0;
    int32_t kingdomKey = 0;
    std::string kingdomName;
    int16_t copyTurn = 0;
    int16_t fileTurn = -1;               // -1 without a header
    int32_t filePlayer = -1;             // -1 without a header
    int orders = 0;                      // records read other than the header
    std::vector<OrderProblem> problems;  // the file first, then the kingdom, then each troop by key
    bool Clean() const { return problems.empty(); }
};

// Checks an orders file of the player against the game open in the session (the player's copy, or the
// master for an on-line player). Nothing is changed: the import runs in a savepoint that is rolled back.
// A failure of the database itself is thrown on.
OrdersCheck CheckOrders(Session& session, int32_t playerKey, std::span<const uint8_t> file);

// The player's own orders as Save Turn would write them, checked.
OrdersCheck CheckOwnOrders(Session& session, int32_t playerKey);

// The problems for the player: a heading line per file, kingdom or troop, then its problems indented.
std::vector<std::string> DescribeOrderProblems(const OrdersCheck& check);

}  // namespace skar
