/*
 * Sums the influence a kingdom spends from its Influence rows and counts the development areas
 * chosen in a Development mask.
 */
#include "core/rules/spending.h"

#include "core/database/code_tables.h"
#include "core/database/db.h"

namespace skar {

int64_t InfluenceSpent(Db& db, int32_t kingdomKey) {
    return db.Scalar("SELECT SUM(Influence) FROM Influence WHERE KingdomKey = ?", kingdomKey).AsInt();
}

int DevelopmentAreaCount(int64_t development) {
    int areas = 0;
    for (int bit :
         {development::kGovernment, development::kMilitary, development::kEconomy, development::kReligion}) {
        // Each of the four area bits that is set adds one.
        if (development & bit) ++areas;
    }
    return areas;
}

}  // namespace skar
