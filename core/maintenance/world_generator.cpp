/*
 * Builds a new game in a fresh folder from a few options. A plan of land, rivers, start areas,
 * cities, roads and zones is first shaped in memory from the seed. It is then written into a new
 * database with races, hexes, peopled and named zones, one kingdom with a player and characters
 * per throne, and each kingdom's first garrisons. PlanWorld retries with seeds drawn from the
 * first until the land holds the kingdoms, and WorldWriter runs its steps in a fixed order, each
 * reading what earlier steps stored or kept in its vectors. GenerateWorld checks the options,
 * writes everything inside the folder in one transaction, produces the start position, and removes
 * the folder if any step throws.
 */
#include "core/maintenance/world_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>
#include <vector>

#include "core/common/errors.h"
#include "core/common/password.h"
#include "core/common/rounding.h"
#include "core/database/code_tables.h"
#include "core/database/db.h"
#include "core/database/keys.h"
#include "core/database/schema.h"
#include "core/database/session.h"
#include "core/maintenance/maintenance.h"
#include "core/maintenance/world_plan.h"
#include "core/platform/random.h"
#include "core/platform/ui.h"
#include "core/rules/map.h"
#include "core/rules/movement_rules.h"
#include "core/rules/zones.h"

namespace skar {

namespace {

namespace fs = std::filesystem;

// A world whose land does not hold the kingdoms is shaped again from another seed drawn from the first.
constexpr int kAttempts = 8;
// Start areas keep their people within this share of the mean of all start areas.
constexpr double kPeopleBand = 0.05;
// The first levy takes this share of a kingdom's people (of its alignment), in its richest zones.
constexpr double kLevyShare = 0.05;
// At most this many garrisons per kingdom: the throne's zone first, then the richest other zones
// of its start area.
constexpr int kLevyUnits = 3;

// Scrambles seed and salt into a new 64-bit value; the same pair always gives the same result, so
// attempt n under a given options seed always shapes the same land.
uint64_t Mix(uint64_t seed, uint64_t salt) {
    uint64_t z = seed + 0x9E3779B97F4A7C15ull * (salt + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Each attempt builds a fresh plan with its own random stream; only the start-area step can reject
// a world. When all kAttempts are rejected, the call throws.
WorldPlan PlanWorld(const WorldOptions& options) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        uint64_t seed = Mix(options.seed, static_cast<uint64_t>(attempt));
        SeededRandom random(seed);
        WorldPlan plan(options.width, options.height);
        ShapeLand(plan, options.shape, seed, random);
        FindLandMasses(plan);
        RunRivers(plan, random);
        // Cities, roads and zones are laid only after the start areas fit, so a rejected world
        // costs none of that work.
        if (!PlanStartAreas(plan, options.kingdoms)) continue;
        PlaceCities(plan, random);
        LayRoads(plan);
        DrawZones(plan);
        return plan;
    }
    throw RuntimeFault(fault::kInvalidCall, "No world of this shape and seed found room for " +
                                                std::to_string(options.kingdoms) +
                                                " kingdoms; try another seed or fewer kingdoms.");
}

// ------------------------------------------------------------------------------------------------ names

const char* const kSyllablesFirst[] = {"Ar",  "Bel", "Cor", "Dun", "El",  "Fen", "Gal", "Har", "Ist", "Kar",
                                       "Lor", "Mor", "Nor", "Ost", "Ral", "Sar", "Tor", "Ul",  "Val", "Wyn"};
const char* const kSyllablesMiddle[] = {"a", "e", "i", "o", "an", "en", "or", "ul", "ar", "is"};
const char* const kSyllablesLast[] = {"dor",  "mar", "heim", "ford",  "gard", "wick", "thal", "mont",
                                      "rath", "wen", "moor", "stead", "holt", "dell", "mere", "burg"};

template <size_t N>
const char* Pick(const char* const (&list)[N], Random& random) {
    // Maps a draw to an index into the list; the modulo keeps the index below N.
    return list[static_cast<size_t>(random.Next() * N) % N];
}

// Names not used before in this world.
class NameBook {
  public:
    explicit NameBook(Random& random) : random_(random) {}
    // Builds a first syllable, a middle one half the time, and a last one, giving 20 x 11 x 16 =
    // 3520 possible names. A name this book already handed out is drawn again; each book keeps its
    // own list, so two books may repeat each other.
    std::string Next() {
        for (;;) {
            std::string name = Pick(kSyllablesFirst, random_);
            if (random_.Next() < 0.5) name += Pick(kSyllablesMiddle, random_);
            name += Pick(kSyllablesLast, random_);
            if (std::find(used_.begin(), used_.end(), name) == used_.end()) {
                used_.push_back(name);
                return name;
            }
        }
    }

  private:
    Random& random_;
    std::vector<std::string> used_;
};

// ------------------------------------------------------------------------------------------------ races

struct RaceData {
    const char* name;
    int16_t alignment, terrain, habitat1, habitat2, attack, defence;
    int16_t moveMilitia, moveInfantry, moveCavalry, moveNavy, moveAir;
};

// Good, neutral and evil peoples with homes, habitats and fighting values that fit them; -99 where a people
// cannot field a troop type. Humans and orcs live anywhere, so every zone (cities included) finds people.
constexpr RaceData kRaces[] = {
    {"Men of the West", 0, 1, 9, -1, 5, 5, 0, 0, 0, 0, -99},
    {"High Elves", 0, 2, 1, 4, 6, 5, 0, 1, 2, -99, 0},
    {"Hill Dwarves", 0, 3, 4, 9, 6, 7, 0, -1, -99, -99, -99},
    {"Halflings", 0, 1, 4, 2, 3, 4, 0, 0, -99, -99, -99},
    {"Sea Folk", 1, 5, 1, 9, 4, 4, 0, 0, -2, 4, -99},
    {"Desert Nomads", 1, 6, 1, 3, 5, 4, 0, 0, 2, -99, -99},
    {"Northmen", 1, 7, 2, 5, 6, 5, 0, 0, -1, 2, -99},
    {"Marsh Folk", 1, 8, 2, 5, 4, 4, 0, 0, -99, 1, -99},
    {"Orcs", 2, 4, 3, -1, 6, 4, 0, 0, 0, -99, -99},
    {"Goblins", 2, 3, 2, 4, 4, 3, 0, 1, -99, -99, -99},
    {"Trolls", 2, 8, 2, 3, 8, 6, 0, -1, -99, -99, -99},
    {"Dark Riders", 2, 6, 1, 9, 6, 5, 0, 0, 2, -99, 2},
};

// -------------------------------------------------------------------------------------- writing the game

// The people of a zone, by alignment, and their races.
struct People {
    // Kept as doubles while the world is written; the counts are rounded before each store.
    double good = 0;
    double evil = 0;
    int32_t raceGood = 0;
    int32_t raceEvil = 0;
};

// Holds references to the session, options and plan for one Write call, so the plan must outlive
// the writer. Its vectors are indexed like the plan's zones (zoneKeys_, people_), its cities
// (cityNames_) and its thrones (kingdomKeys_, alignments_, summaries_).
class WorldWriter {
  public:
    WorldWriter(Session& session, const WorldOptions& options, const WorldPlan& plan)
        : session_(session), db_(session.db()), random_(session.random()), options_(options), plan_(plan) {}

    // The order is needed: zones choose races from the Race table, naming a zone reads the hexes
    // WriteMap stored, levies use the kingdoms' keys and alignments, and the summary counts people
    // after the levies took theirs.
    WorldSummary Write() {
        WriteRaces();
        WriteMap();
        PeopleTheZones();
        FoundKingdoms();
        RaiseFirstLevies();
        return Summary();
    }

  private:
    void WriteRaces() {
        for (const RaceData& r : kRaces) {
            // Each race takes the next race key, so races get their keys in the order of kRaces.
            int32_t key = NextKey(db_, keytype::kRace);
            db_.Exec(
                "INSERT INTO Race (RaceKey, Name, Alignment, Terrain, Habitat1, Habitat2, Attack, Defence, "
                "MoveMilitia, MoveInfantry, MoveCavalry, MoveNavy, MoveAir) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                key, r.name, r.alignment, r.terrain, r.habitat1, r.habitat2, r.attack, r.defence,
                r.moveMilitia, r.moveInfantry, r.moveCavalry, r.moveNavy, r.moveAir);
        }
    }

    // The zones (named once their hexes are written), every hex, and the names of the cities.
    void WriteMap() {
        // Zones are created first and unnamed, so every hex can refer to its zone's key;
        // PeopleTheZones names them.
        for (size_t z = 0; z < plan_.zones.size(); ++z)
            zoneKeys_.push_back(CreateZone(db_, random_, ""));
        const WorldGrid& g = plan_.grid;
        for (int x = 0; x < g.Width(); ++x) {
            for (int y = 0; y < g.Height(); ++y) {
                int i = g.Index(x, y);
                int zone = plan_.zone[i];
                bool land = plan_.IsLand(i);
                // A hex outside any zone (index below 0) gets zone key 0. Rivers, roads and towns
                // are stored only on land, and a city hex is never marked a town.
                db_.Exec(
                    "INSERT INTO Location (X, Y, Terrain, KingdomKey, ZoneKey, River, Road, Building, Event, "
                    "Changed) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, FALSE)",
                    x, y, plan_.terrain[i], landowner::kNoRuler, zone >= 0 ? zoneKeys_[zone] : 0,
                    land ? plan_.river[i] : 0, land && plan_.road[i],
                    land && plan_.town[i] && plan_.terrain[i] != terrain::kCity ? building::kTown : 0);
            }
        }
        NameBook names(random_);
        // cityNames_ follows the plan's city order; FoundKingdoms takes cityNames_[k] as kingdom
        // k's capital.
        for (int city : plan_.cities) {
            cityNames_.push_back(names.Next());
            db_.Exec("INSERT INTO LocationName (X, Y, Name) VALUES (?, ?, ?)", g.X(city), g.Y(city),
                     cityNames_.back());
        }
    }

    // Each hex feeds as many people as its terrain class does (a city forty thousand), a quarter to three
    // quarters of them of each alignment; the start areas are then brought within a narrow band of each
    // other. Zones are named after the land they cover ("Lorwick Marshes") and given races that live there.
    void PeopleTheZones() {
        static const char* const kLand[] = {"Badlands", "Plains", "Forest", "Mountains", "Hills",
                                            "Isles",    "Desert", "Wastes", "Marshes",   "Township"};
        people_.resize(plan_.zones.size());
        for (size_t z = 0; z < plan_.zones.size(); ++z) {
            double fed = 0;
            for (int hex : plan_.zones[z].hexes)
                fed += TerrainPopulation(TerrainClass(plan_.terrain[hex]));
            // Each side independently gets 25% to 75% of what the land feeds, so a zone holds half
            // to one and a half times that in all. Example: fed 10000 with draws 0.2 and 0.8 gives
            // 3500 good and 6500 evil.
            people_[z].good = fed * (25 + 50 * random_.Next()) / 100;
            people_[z].evil = fed * (25 + 50 * random_.Next()) / 100;
        }
        // The areas are balanced before rounding, so the rounding below works on the scaled
        // values.
        BalanceStartAreas(&People::good);
        BalanceStartAreas(&People::evil);

        NameBook names(random_);
        for (size_t z = 0; z < plan_.zones.size(); ++z) {
            int32_t key = zoneKeys_[z];
            // Reads the hexes WriteMap stored for this zone; a class outside 0 to 9 names the zone
            // as Badlands.
            int16_t land = DominantTerrainClass(db_, key);
            People& people = people_[z];
            // Rounded here so that people_ equals what is stored, and the levies start from the
            // stored counts.
            people.good = RoundHalfEven(people.good);
            people.evil = RoundHalfEven(people.evil);
            std::string name = names.Next() + " " + kLand[land >= 0 && land <= 9 ? land : 0];
            people.raceGood = ChooseRace(db_, random_, alignment::kGood, land);
            people.raceEvil = ChooseRace(db_, random_, alignment::kEvil, land);
            db_.Exec(
                "UPDATE Zone SET Name = ?, PopulationGood = ?, PopulationEvil = ?, RaceKeyGood = ?, "
                "RaceKeyEvil = ? WHERE ZoneKey = ?",
                name, RoundToInt32(people.good), RoundToInt32(people.evil), people.raceGood, people.raceEvil,
                key);
        }
    }

    // Scales the people of a start area that lies outside the band round the mean to the band's edge.
    void BalanceStartAreas(double People::*side) {
        // total[t - 1] sums one side's people over the zones of start area t; zones with territory
        // 0 belong to no area. The mean is taken over the kingdoms, and an area with no people
        // counts as 0.
        const size_t kingdoms = plan_.thrones.size();
        std::vector<double> total(kingdoms, 0);
        for (size_t z = 0; z < plan_.zones.size(); ++z)
            if (plan_.zones[z].territory > 0) total[plan_.zones[z].territory - 1] += people_[z].*side;
        double mean = 0;
        for (double t : total)
            mean += t / static_cast<double>(kingdoms);
        for (size_t z = 0; z < plan_.zones.size(); ++z) {
            int territory = plan_.zones[z].territory;
            // An area with no people cannot be scaled and is left alone.
            if (territory <= 0 || total[territory - 1] <= 0) continue;
            double wanted =
                std::clamp(total[territory - 1], mean * (1 - kPeopleBand), mean * (1 + kPeopleBand));
            // Every zone of an area is scaled by the same factor. Example: a mean of 1000 gives a
            // band of 950 to 1050, so an area of 1200 is scaled by 1050 / 1200 = 0.875, while an
            // area of 1000 is left as it is.
            people_[z].*side *= wanted / total[territory - 1];
        }
    }

    // One kingdom per throne, with its start area, a player, characters; thrones give the kingdoms' names.
    void FoundKingdoms() {
        // Alignment cycles by kingdom index: 0 good, 1 evil, 2 neutral, 3 good again.
        static const int16_t kAlignments[] = {alignment::kGood, alignment::kEvil, alignment::kNeutral};
        static const char* const kPlayerNames[] = {"Aldric", "Brenna", "Cedric", "Dagny", "Edwin",  "Freya",
                                                   "Godric", "Hilda",  "Ivor",   "Jorun", "Kendra", "Leofric",
                                                   "Maren",  "Njal",   "Osric",  "Petra"};
        const int kingdoms = static_cast<int>(plan_.thrones.size());
        const WorldGrid& g = plan_.grid;
        for (int k = 0; k < kingdoms; ++k) {
            const int throne = plan_.thrones[k];
            // The kingdom is named after the k-th city's name, and its throne hex is stored with
            // it.
            const std::string& capital = cityNames_[k];
            int32_t key = NextKey(db_, keytype::kKingdom);
            int16_t alignment = kAlignments[k % 3];
            db_.Exec(
                "INSERT INTO Kingdom (KingdomKey, Name, Throne, ThroneX, ThroneY, Alignment, Gold, Power, "
                "Development, Government, Military, Economy, Religion) "
                "VALUES (?, ?, ?, ?, ?, ?, 20000, 20000, 0, 1, 1, 1, 1)",
                key, "Kingdom of " + capital, capital, g.X(throne), g.Y(throne), alignment);
            KingdomSummary summary;
            summary.name = "Kingdom of " + capital;
            summary.capital = capital;
            summary.throneX = g.X(throne);
            summary.throneY = g.Y(throne);
            // Every zone of start area k + 1 is handed to the new kingdom.
            for (size_t z = 0; z < plan_.zones.size(); ++z)
                if (plan_.zones[z].territory == k + 1) AllocateZone(db_, random_, zoneKeys_[z], key);

            int32_t player = NextKey(db_, keytype::kPlayer);
            summary.player = kPlayerNames[k % 16];
            // The last onlinePlayers kingdoms get on-line players. Example: with 5 kingdoms and 2
            // on-line players, kingdoms 3 and 4 are on-line.
            summary.online = k >= kingdoms - options_.onlinePlayers;
            // The player starts with an empty password text.
            db_.Exec(
                "INSERT INTO Player (PlayerKey, Name, Password, KingdomKey, OnLine, TurnCompleted, Refresh) "
                "VALUES (?, ?, '', ?, ?, 0, FALSE)",
                player, summary.player, key, summary.online);
            CreateCharacterSet(db_, random_, key);
            kingdomKeys_.push_back(key);
            alignments_.push_back(alignment);
            summaries_.push_back(summary);
        }
    }

    // The people of a zone a kingdom of the alignment draws on: its own side, or both halves for a neutral.
    static double Recruitable(const People& people, int16_t alignment) {
        switch (alignment) {
            case alignment::kGood:
                return people.good;
            case alignment::kEvil:
                return people.evil;
            default:
                // Example: 4000 good and 2000 evil give a neutral kingdom 3000.
                return (people.good + people.evil) / 2;
        }
    }

    // Each kingdom's first troops: foot garrisons in the throne's zone and its richest other zones, the same
    // number of men for every kingdom (a share of the people a kingdom draws on, on the mean of the start
    // areas), taken from those zones' people in proportion.
    void RaiseFirstLevies() {
        // The first pass collects each kingdom's zones and the mean, over kingdoms, of what their
        // whole start areas offer, counting all zones and not just the levy zones.
        std::vector<std::vector<size_t>> levyZones(kingdomKeys_.size());
        double mean = 0;
        for (size_t k = 0; k < kingdomKeys_.size(); ++k) {
            const int16_t alignment = alignments_[k];
            std::vector<size_t>& zones = levyZones[k];
            for (size_t z = 0; z < plan_.zones.size(); ++z) {
                if (plan_.zones[z].territory != static_cast<int>(k) + 1) continue;
                zones.push_back(z);
                mean += Recruitable(people_[z], alignment) / static_cast<double>(kingdomKeys_.size());
            }
            const size_t throneZone = static_cast<size_t>(plan_.zone[plan_.thrones[k]]);
            // The throne's zone sorts first whatever its people; the others follow by what they
            // offer, most first. Only the first kLevyUnits are kept.
            std::sort(zones.begin(), zones.end(), [&](size_t a, size_t b) {
                if ((a == throneZone) != (b == throneZone)) return a == throneZone;
                return Recruitable(people_[a], alignment) > Recruitable(people_[b], alignment);
            });
            zones.resize(std::min(zones.size(), static_cast<size_t>(kLevyUnits)));
        }
        // One number of men for every kingdom. Example: a mean of 20000 gives 1000 men.
        const double men = RoundHalfEven(kLevyShare * mean);
        for (size_t k = 0; k < kingdomKeys_.size(); ++k) {
            double levied = 0;
            for (size_t z : levyZones[k])
                levied += Recruitable(people_[z], alignments_[k]);
            double left = men;
            for (size_t i = 0; i < levyZones[k].size(); ++i) {
                size_t z = levyZones[k][i];
                // Each zone gives men in proportion to what it offers among the levy zones,
                // rounded, and the last zone takes what is left, so the shares add up to exactly
                // men. Example: 1000 men over zones offering 6000, 3000 and 1000 give 600, 300 and
                // the remaining 100.
                double share = i + 1 == levyZones[k].size()
                                   ? left
                                   : RoundHalfEven(men * Recruitable(people_[z], alignments_[k]) / levied);
                left -= share;
                RaiseGarrison(k, z, share);
                ++summaries_[k].units;
                summaries_[k].men += static_cast<int64_t>(share);
            }
        }
    }

    void RaiseGarrison(size_t k, size_t z, double men) {
        const int16_t alignment = alignments_[k];
        // A neutral kingdom raises from the good side's race when good people are at least as many
        // as evil ones.
        const bool good = alignment == alignment::kGood ||
                          (alignment == alignment::kNeutral && people_[z].good >= people_[z].evil);
        const int32_t zoneKey = zoneKeys_[z];
        const int32_t race = good ? people_[z].raceGood : people_[z].raceEvil;
        // When the race row is missing, attack and defence fall back to 1.
        auto values = db_.QueryRow("SELECT Attack, Defence FROM Race WHERE RaceKey = ?", race);
        const int hex = GarrisonHex(k, z);
        int32_t unit = NextKey(db_, keytype::kUnit);
        // The unit is foot of the zone's race, in the invade posture, with the movement the
        // session works out for foot of that race.
        db_.Exec(
            "INSERT INTO Unit (UnitKey, Name, X, Y, Number, Movement, KingdomKey, RaceKey, TroopType, [Order], "
            "Attack, Defence, Fly, Jinx) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, FALSE, FALSE)",
            unit, "(New) " + TroopTypeName(trooptype::kFoot), plan_.grid.X(hex), plan_.grid.Y(hex),
            RoundToInt32(men), MovementAllowance(session_, trooptype::kFoot, race), kingdomKeys_[k], race,
            trooptype::kFoot, posture::kInvade, values ? values->Int("Attack") : 1,
            values ? values->Int("Defence") : 1);
        // The zone's people pay for the men: a neutral kingdom takes half from each side.
        People& people = people_[z];
        // A neutral kingdom takes half from each side, each result rounded half-even. Any other
        // kingdom takes all the men from its own side, unrounded, and the store below rounds it.
        if (alignment == alignment::kNeutral) {
            people.good = RoundHalfEven(people.good - men / 2);
            people.evil = RoundHalfEven(people.evil - men / 2);
        } else {
            double& side = good ? people.good : people.evil;
            side -= men;
        }
        // The zone records the new unit as its garrison, along with its reduced people.
        db_.Exec("UPDATE Zone SET UnitKey = ?, PopulationGood = ?, PopulationEvil = ? WHERE ZoneKey = ?",
                 unit, RoundToInt32(people.good), RoundToInt32(people.evil), zoneKey);
    }

    // A garrison stands in its zone's city, or else on the zone's hex nearest the throne.
    int GarrisonHex(size_t k, size_t z) const {
        const int throne = plan_.thrones[k];
        int best = -1;
        // The first city hex found in the zone wins at once. Otherwise the hex nearest the throne
        // is chosen, and on a tie the earlier hex is kept.
        for (int hex : plan_.zones[z].hexes) {
            if (plan_.terrain[hex] == terrain::kCity) return hex;
            if (best < 0 || plan_.grid.Distance(hex, throne) < plan_.grid.Distance(best, throne)) best = hex;
        }
        return best;
    }

    WorldSummary Summary() const {
        WorldSummary s;
        s.width = options_.width;
        s.height = options_.height;
        s.shape = options_.shape;
        s.seed = options_.seed;
        // Land hexes count every mass, while land masses count only those of two hexes or more.
        for (int size : plan_.massSize) {
            s.landHexes += size;
            s.landMasses += size >= 2;
            s.largestLandMass = std::max(s.largestLandMass, size);
        }
        s.rivers = plan_.riverSystems;
        // Each hex's river sides are bits 0 to 5 of its river value, standing for sides 1 to 6.
        for (int hex = 0; hex < plan_.grid.Size(); ++hex)
            for (int16_t side = 1; side <= 6; ++side)
                if (plan_.river[hex] & (1 << (side - 1))) {
                    // A side is skipped when the neighbour has a lower index and records it too,
                    // since that neighbour already counted it. Example: hexes 5 and 10 that both
                    // record their shared side count it once, at 5.
                    int n = plan_.grid.Neighbour(hex, side);
                    // A side recorded on both banks is one side.
                    if (!(n < hex && (plan_.river[n] & (1 << (OppositeSide(side) - 1))))) ++s.riverSides;
                }
        s.zones = static_cast<int>(plan_.zones.size());
        s.cities = static_cast<int>(plan_.cities.size());
        s.kingdoms = summaries_;
        for (size_t z = 0; z < plan_.zones.size(); ++z) {
            if (plan_.zones[z].territory <= 0) continue;
            KingdomSummary& k = s.kingdoms[plan_.zones[z].territory - 1];
            ++k.zones;
            k.hexes += static_cast<int>(plan_.zones[z].hexes.size());
            // Population is taken after the levies, so the men raised are not counted in it.
            k.population += static_cast<int64_t>(people_[z].good + people_[z].evil);
        }
        for (KingdomSummary& k : s.kingdoms)
            k.cities = 1 + plan_.extraCities;
        return s;
    }

    Session& session_;
    Db& db_;
    Random& random_;
    const WorldOptions& options_;
    const WorldPlan& plan_;
    std::vector<int32_t> zoneKeys_;
    std::vector<People> people_;
    std::vector<std::string> cityNames_;
    std::vector<int32_t> kingdomKeys_;
    std::vector<int16_t> alignments_;
    std::vector<KingdomSummary> summaries_;
};

// A Ui that keeps quiet: the generator's own steps show nothing.
class SilentUi : public Ui {
  public:
    // Answers Ok to a message whose only button is Ok, and No to any other, so no question asked
    // during generation is answered yes.
    Answer Message(std::string_view, Icon, std::string_view, Buttons buttons) override {
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }
    void SetCaption(std::string_view) override {}
    void SetClipboardText(std::string_view) override {}
    void SetBusy(bool) override {}
};

// Enters a folder and returns to where it was.
class FolderScope {
  public:
    // The current path is saved before entering the folder. The destructor returns there and
    // ignores errors, so no exception leaves it.
    explicit FolderScope(const fs::path& folder) : saved_(fs::current_path()) { fs::current_path(folder); }
    ~FolderScope() {
        std::error_code ec;
        fs::current_path(saved_, ec);
    }

  private:
    fs::path saved_;
};

}  // namespace

// Values outside the three shapes are named as continents.
std::string_view WorldShapeName(WorldShape shape) {
    switch (shape) {
        case WorldShape::Archipelago:
            return "archipelago";
        case WorldShape::OneLand:
            return "pangaea";
        case WorldShape::Continents:
        default:
            return "continents";
    }
}

// The reverse of WorldShapeName, matching the exact names; any other text gives nothing.
std::optional<WorldShape> WorldShapeFromName(std::string_view name) {
    for (WorldShape shape : {WorldShape::Continents, WorldShape::Archipelago, WorldShape::OneLand})
        if (WorldShapeName(shape) == name) return shape;
    return std::nullopt;
}

// Land is the map's area times the least land share of the shape, divided by the land one kingdom
// needs, capped at 16.
int MaxKingdoms(int width, int height, WorldShape shape) {
    double land = static_cast<double>(width) * height * LeastLandShare(shape);
    return std::min(16, static_cast<int>(land / kLandHexesPerKingdom));
}

// Returns the message for the first rule broken, or an empty text when all rules hold. The kingdom
// range is checked before the map-size limit, so a count outside 1 to 16 gets the plain message.
std::string CheckWorldOptions(const WorldOptions& options) {
    if (options.width < 20 || options.width > 120) return "The width must be between 20 and 120.";
    if (options.height < 20 || options.height > 130) return "The height must be between 20 and 130.";
    if (options.kingdoms < 1 || options.kingdoms > 16)
        return "The number of kingdoms must be between 1 and 16.";
    if (int most = MaxKingdoms(options.width, options.height, options.shape); options.kingdoms > most) {
        return "The map is too small for " + std::to_string(options.kingdoms) + " kingdoms: a " +
               std::to_string(options.width) + " x " + std::to_string(options.height) + " map (" +
               std::string(WorldShapeName(options.shape)) + ") holds at most " + std::to_string(most) + ".";
    }
    if (options.onlinePlayers < 0 || options.onlinePlayers > options.kingdoms)
        return "The number of on-line players must be between 0 and the number of kingdoms.";
    return {};
}

WorldSummary GenerateWorld(const fs::path& folder, const WorldOptions& options, Ui& ui) {
    if (std::string problem = CheckWorldOptions(options); !problem.empty())
        throw RuntimeFault(fault::kInvalidCall, problem);
    // An existing folder is refused, so the clean-up below removes only a folder this call
    // created.
    if (fs::exists(folder))
        throw RuntimeFault(fault::kInvalidCall, "The folder " + folder.string() + " already exists.");
    fs::create_directories(folder);
    try {
        ui.SetCaption("Shaping the world...");
        // The world is planned before any database exists; if planning throws, the clean-up
        // removes the still empty folder.
        WorldPlan plan = PlanWorld(options);

        // The database is created and opened relative to the working folder, so everything below
        // lands in the new folder. The scope's destructor runs before the catch handler, so the
        // removal below does not run from inside the folder it removes.
        FolderScope inside(folder);
        CreateEmptyDatabase(kDatabaseFile);
        SilentUi quiet;
        // The session's random stream starts from the options seed, so the same options give the
        // same names, people and races.
        SeededRandom random(options.seed);
        Session session(quiet, random);
        session.SetGameName(options.name);
        if (!OpenDatabase(session))
            throw RuntimeFault(fault::kInvalidCall, "The new game database cannot be opened.");
        // An empty password is stored as an empty text; any other is stored as its hash.
        CreateNewMap(session.db(), options.name,
                     options.password.empty() ? "" : HashPassword(options.password), options.width,
                     options.height, terrain::kUnpainted);
        ReadGameSize(session);

        ui.SetCaption("Founding the kingdoms...");
        WorldSummary summary;
        {
            // All writing goes into one savepoint, committed only after every step has run.
            Db::Savepoint transaction(session.db());
            summary = WorldWriter(session, options, plan).Write();
            // Hexes written during generation are not left marked as changed.
            session.db().Exec("UPDATE Location SET Changed = FALSE WHERE Changed = TRUE");
            transaction.Commit();
        }

        ui.SetCaption("Writing the start position...");
        // The start position is produced from the committed world before the database is closed.
        if (!ProduceStartPosition(session))
            throw RuntimeFault(fault::kInvalidCall, "Start.dat could not be written.");
        CloseDatabase(session);
        return summary;
    } catch (...) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        throw;
    }
}

}  // namespace skar
