#include "core/rules/map.h"

#include <cstdlib>

#include "core/common/errors.h"
#include "core/database/code_tables.h"
#include "core/database/db.h"
#include "core/database/session.h"

namespace skar {

void CMap::Load(Db& db, int16_t maxX, int16_t maxY) {
    maxX_ = maxX;
    maxY_ = maxY;
    width_ = maxX >= 0 ? static_cast<size_t>(maxX) + 1 : 0;
    size_t height = maxY >= 0 ? static_cast<size_t>(maxY) + 1 : 0;
    cells_.assign(width_ * height, CellData{});

    for (const Row& row :
         db.Query("SELECT X, Y, KingdomKey, Terrain, River, Road, Building, ZoneKey FROM Location")) {
        int64_t x = row.Int("X");
        int64_t y = row.Int("Y");
        // Rows outside the grid (a map shrunk after they were written) have no cell.
        if (x < 0 || y < 0 || x > maxX_ || y > maxY_) continue;
        // Nor does a row holding a value its cell cannot: the turn engine then finds that the map does not
        // mirror the table and reads the hex from the table, where the value is refused and logged.
        const int64_t kingdom = row.Int("KingdomKey"), terrain = row.Int("Terrain"), river = row.Int("River"),
                      town = row.Int("Building"), zone = row.Int("ZoneKey");
        if (!FitsInt<int32_t>(kingdom) || !FitsInt<int16_t>(terrain) || !FitsInt<int16_t>(river) ||
            !FitsInt<int16_t>(town) || !FitsInt<int32_t>(zone))
            continue;
        CellData& cell = Cell(static_cast<int>(x), static_cast<int>(y));
        cell.kingdom = NarrowInt<int32_t>(kingdom);
        cell.terrain = NarrowInt<int16_t>(terrain);
        cell.river = NarrowInt<int16_t>(river);
        cell.road = row.Bool("Road") ? -1 : 0;
        cell.town = NarrowInt<int16_t>(town);
        cell.zone = NarrowInt<int32_t>(zone);
    }
}

void CMap::Load(Session& session) {
    Load(session.db(), session.MapMaxX(), session.MapMaxY());
}

int16_t CMap::AcrossRiver(int x1, int y1, int x2, int y2) const {
    if (!OnMap(x1, y1) || !OnMap(x2, y2) || !IsAdjacent(x1, y1, x2, y2) || (x1 == x2 && y1 == y2)) return 3;
    int16_t side = SideTowards(x1, y1, x2, y2);
    int16_t opposite = OppositeSide(side);
    int16_t count = 0;
    if (River(x1, y1) & (1 << (side - 1))) ++count;
    if (River(x2, y2) & (1 << (opposite - 1))) ++count;
    return count;
}

bool CMap::AlongRiver(int x1, int y1, int x2, int y2) const {
    if (!OnMap(x1, y1) || !OnMap(x2, y2) || !IsAdjacent(x1, y1, x2, y2) || (x1 == x2 && y1 == y2))
        return false;
    auto watered = [this](int x, int y) {
        if (River(x, y) != 0) return true;
        int16_t t = Terrain(x, y);
        return t == terrain::kLake || t == terrain::kOcean || t == terrain::kIceFlow || t == terrain::kCity;
    };
    return watered(x1, y1) && watered(x2, y2);
}

bool IsAdjacent(int x1, int y1, int x2, int y2) {
    if (std::abs(y1 - y2) > 1) return false;
    if (x1 == x2) return true;
    if (y1 == y2) return std::abs(x1 - x2) == 1;
    // Rows differ by one: an odd row reaches one column right, an even row one column left.
    if (y1 % 2 != 0) return x2 == x1 + 1;
    return x2 == x1 - 1;
}

int16_t SideTowards(int x1, int y1, int x2, int y2) {
    bool odd = y1 % 2 != 0;
    if (y2 < y1) {
        if (odd) return x1 >= x2 ? 3 : 4;
        return x2 >= x1 ? 4 : 3;
    }
    if (y2 == y1) return x1 >= x2 ? 5 : 2;
    if (odd) return x1 >= x2 ? 1 : 6;
    return x2 >= x1 ? 6 : 1;
}

int16_t OppositeSide(int16_t side) {
    int16_t o = static_cast<int16_t>((side + 3) % 6);
    return o == 0 ? 6 : o;
}

void Neighbour(int x, int y, int16_t side, int& nx, int& ny) {
    bool odd = y % 2 != 0;
    // Column of the neighbours in the rows above and below that lie left or right of x.
    int left = odd ? x : x - 1;
    int right = odd ? x + 1 : x;
    switch (side) {
        case 1:
            nx = left;
            ny = y + 1;
            break;
        case 2:
            nx = x + 1;
            ny = y;
            break;
        case 3:
            nx = left;
            ny = y - 1;
            break;
        case 4:
            nx = right;
            ny = y - 1;
            break;
        case 5:
            nx = x - 1;
            ny = y;
            break;
        case 6:
            nx = right;
            ny = y + 1;
            break;
        default:
            ThrowFault(fault::kInvalidCall);
    }
}

namespace {
std::unique_ptr<CMap>& GlobalMapInstance() {
    static std::unique_ptr<CMap> instance;
    return instance;
}
}  // namespace

CMap* GlobalMap() {
    return GlobalMapInstance().get();
}

void LoadMap(Session& session) {
    auto map = std::make_unique<CMap>();
    map->Load(session);
    GlobalMapInstance() = std::move(map);
}

void ReleaseMap() {
    GlobalMapInstance().reset();
}

void FloodFillZone(Db& db, CMap& map, int16_t x, int16_t y, int32_t zone, int16_t terrain) {
    if (!map.OnMap(x, y)) return;

    // Every hex is looked at once at most, so the walk ends whatever the zone key is; the hexes given to
    // the zone are the connected hexes of the terrain, without a zone and without a river between them.
    size_t width = static_cast<size_t>(map.MaxX()) + 1;
    std::vector<bool> seen(width * (static_cast<size_t>(map.MaxY()) + 1), false);
    auto mark = [&](int hx, int hy) {
        auto i = static_cast<size_t>(hy) * width + static_cast<size_t>(hx);
        if (seen[i]) return false;
        seen[i] = true;
        return true;
    };

    std::vector<std::pair<int, int>> pending{{x, y}};
    std::vector<std::pair<int, int>> zoned;
    mark(x, y);

    Db::Savepoint transaction(db);
    while (!pending.empty()) {
        auto [hx, hy] = pending.back();
        pending.pop_back();
        if (map.Zone(hx, hy) >= 1 || map.Terrain(hx, hy) != terrain) continue;
        if (db.Exec("UPDATE Location SET ZoneKey = ? WHERE X = ? AND Y = ?", zone, hx, hy) == 0) continue;
        zoned.emplace_back(hx, hy);

        int e = hy % 2 != 0 ? hx + 1 : hx - 1;
        const std::pair<int, int> around[] = {{hx, hy - 1}, {e, hy - 1}, {hx - 1, hy},
                                              {hx + 1, hy}, {e, hy + 1}, {hx, hy + 1}};
        for (auto [nx, ny] : around) {
            if (map.AcrossRiver(hx, hy, nx, ny) == 0 && mark(nx, ny)) pending.emplace_back(nx, ny);
        }
    }
    transaction.Commit();

    // The map follows the database only once the rows are written.
    for (auto [hx, hy] : zoned)
        map.SetZone(hx, hy, zone);
}

int16_t LocationRiver(Db& db, int x, int y) {
    Value v = db.Scalar("SELECT River FROM Location WHERE X = ? AND Y = ?", x, y);
    return v.IsNull() ? 0 : v.AsInt16();
}

int16_t LocationTerrain(Db& db, int x, int y) {
    Value v = db.Scalar("SELECT Terrain FROM Location WHERE X = ? AND Y = ?", x, y);
    return v.IsNull() ? -1 : v.AsInt16();
}

int16_t TerrainOrChasm(Db& db, int x, int y) {
    Value v = db.Scalar("SELECT Terrain FROM Location WHERE X = ? AND Y = ?", x, y);
    return v.IsNull() ? terrain::kChasm : v.AsInt16();
}

bool LocationRoad(Db& db, int x, int y) {
    return db.Scalar("SELECT Road FROM Location WHERE X = ? AND Y = ?", x, y).AsBool();
}

bool LocationHasTown(Db& db, int x, int y) {
    return (db.Scalar("SELECT Building FROM Location WHERE X = ? AND Y = ?", x, y).AsInt() & 1) != 0;
}

int32_t GetLocationZone(Db& db, int x, int y) {
    return db.Scalar("SELECT ZoneKey FROM Location WHERE X = ? AND Y = ?", x, y).AsInt32();
}

void SetLocationZone(Db& db, int x, int y, int32_t zone) {
    db.Exec("UPDATE Location SET ZoneKey = ? WHERE X = ? AND Y = ?", zone, x, y);
}

}  // namespace skar
