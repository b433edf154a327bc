/*
 * Issues record keys from one counter row per type in LastKey, checking, advancing and reading the
 * counter inside a savepoint so that all three steps commit together.
 */
#include "core/database/keys.h"

#include "core/database/db.h"

namespace skar {

int32_t NextKey(Db& db, int32_t type) {
    Db::Savepoint transaction(db);
    int32_t result;
    auto row = db.QueryRow("SELECT * FROM LastKey WHERE TypeKey = ?", type);
    if (!row) {
        db.Exec("INSERT INTO LastKey (TypeKey, LastKey) VALUES (?, 1)", type);
        result = 1;
    } else {
        db.Exec("UPDATE LastKey SET LastKey = LastKey + 1 WHERE TypeKey = ?", type);
        result = db.Scalar("SELECT LastKey FROM LastKey WHERE TypeKey = ?", type).AsInt32();
    }
    transaction.Commit();
    return result;
}

}  // namespace skar
