// The schema of the game database, written once, and the upgrade of databases made by older versions.
#pragma once

#include <filesystem>
#include <string>

namespace skar {

class Db;

// Creates the 19 tables, the turn-file bookkeeping and their indexes in an empty database.
void CreateSchema(Db& db);
// The game master's bookkeeping of the turn files (ImportedOrders, PendingResults), when missing.
void CreateTurnFileTables(Db& db);
// Makes a new file holding the empty schema (no Game row): the skar0.dat that new games copy.
void CreateEmptyDatabase(const std::string& path);
// Makes skar0.dat in the folder when it is missing (under a temporary name, then renamed); returns its path.
std::filesystem::path EnsureEmptyDatabase(const std::filesystem::path& folder);
// Adds the columns and tables that databases of earlier versions lack (Unit.Protection and the kingdom
// development columns, each filled with 0; the turn-file bookkeeping), then makes sure the lookup indexes
// exist. Every step ignores its errors.
void UpgradeSchema(Db& db);
// The lookup indexes (idempotent).
void CreateIndexes(Db& db);

}  // namespace skar
