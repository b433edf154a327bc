/*
 * Wraps one SQLite connection and turns its results into typed Values and Rows that share one
 * Columns table per statement. Each query goes through Prepare, which keeps up to
 * kStatementCacheSize compiled statements keyed by SQL text in least-recently-used order. Bind
 * fills the parameters, the statement is stepped, and StatementReset returns it to the cache reset
 * and unbound, even after a throw. savepointCounter_ is shared by Savepoint and WriteTransaction:
 * it counts the transactions this object opened, names nested savepoints, and lets
 * CheckTransactionAlive notice when SQLite has rolled a transaction back on its own.
 */
#include "core/database/db.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/common/errors.h"
#include "core/common/rounding.h"

namespace skar {

// ---------------------------------------------------------------------------------------------- Value

double NumericValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    // strtod needs a NUL-terminated string, which a string_view does not promise, so the rest of
    // the text is copied.
    std::string buffer(text.substr(i));
    const char* begin = buffer.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    // No digits, or an infinity or NaN (strtod accepts "inf" and "nan"), give 0: "abc" -> 0,
    // "1e999" -> 0, " 12abc" -> 12.
    if (end == begin || !std::isfinite(v)) return 0.0;
    return v;
}

int64_t Value::AsInt() const {
    if (const auto* i = std::get_if<int64_t>(&v_)) return *i;
    if (const auto* d = std::get_if<double>(&v_)) {
        // Half goes to the even neighbour, as the header says: 2.5 -> 2, 3.5 -> 4.
        double r = RoundHalfEven(*d);
        // The bounds lie just inside the int64 range (about ±9.22e18), so the cast below stays
        // defined; NaN fails both comparisons and is reported as overflow too.
        if (!(r >= -9.2e18 && r <= 9.2e18)) ThrowFault(fault::kOverflow);
        return static_cast<int64_t>(r);
    }
    if (const auto* s = std::get_if<std::string>(&v_)) {
        double r = RoundHalfEven(NumericValue(*s));
        if (!(r >= -9.2e18 && r <= 9.2e18)) ThrowFault(fault::kOverflow);
        return static_cast<int64_t>(r);
    }
    // NULL reads as 0.
    return 0;
}

double Value::AsDouble() const {
    if (const auto* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v_)) return *d;
    if (const auto* s = std::get_if<std::string>(&v_)) return NumericValue(*s);
    return 0.0;
}

std::string Value::AsText() const {
    if (const auto* i = std::get_if<int64_t>(&v_)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&v_)) {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *d);
        // to_chars writes the shortest text that reads back as the same double (0.1 -> "0.1"); if
        // it failed, the text is empty.
        return ec == std::errc() ? std::string(buf, end) : std::string();
    }
    if (const auto* s = std::get_if<std::string>(&v_)) return *s;
    return {};
}

// ------------------------------------------------------------------------------------------------ Row

namespace {

// Field names compare as SQL compares column names: ASCII letters without regard to case. Inline, as every
// field read of every row comes here; compared from the end, as names of one length (Order1, Order2) tend
// to differ there.
bool SameFieldName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Counting down with i-- > 0 stops after index 0 without wrapping the unsigned index.
    for (size_t i = a.size(); i-- > 0;) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        // Only A-Z are folded; bytes outside ASCII must match exactly.
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

Columns::Columns(std::vector<std::string> names) : names_(std::move(names)) {
    // -1 in a slot sends Find to the linear Search.
    slots_.fill(-1);
    // Positions must fit in int16_t. Names equal without regard to case leave every slot at -1, so
    // each lookup goes through Search, which returns the first match.
    bool distinct = names_.size() <= 0x7FFF;
    for (size_t i = 0; i < names_.size() && distinct; ++i)
        for (size_t j = i + 1; j < names_.size() && distinct; ++j)
            distinct = !SameFieldName(names_[i], names_[j]);
    if (!distinct) return;
    std::array<bool, 256> shared{};
    for (size_t i = 0; i < names_.size(); ++i) {
        // Slot reads the first and last characters, so an empty name cannot have a slot.
        if (names_[i].empty()) continue;
        size_t slot = Slot(names_[i]);
        // Example: Slot("id") = (2*37 + 'i'*11 + 'd') & 0xFF = (74 + 1155 + 100) & 255 = 49. When
        // a second name lands on a taken slot, the slot is marked shared and cleared below, so a
        // slot only ever names one column.
        if (slots_[slot] >= 0) shared[slot] = true;
        slots_[slot] = static_cast<int16_t>(i);
    }
    for (size_t slot = 0; slot < slots_.size(); ++slot)
        if (shared[slot]) slots_[slot] = -1;
}

// Linear search without regard to case; the first match wins.
int Columns::Search(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i) {
        if (SameFieldName(names_[i], name)) return static_cast<int>(i);
    }
    return -1;
}

const Value& Row::operator[](std::string_view name) const {
    // Find tries the exact-spelling slot first and falls back to Search.
    int i = Find(name);
    if (i < 0)
        throw RuntimeFault(fault::kItemNotFound, "Item not found in this collection: " + std::string(name));
    return values_[static_cast<size_t>(i)];
}

const Value& Row::operator[](size_t index) const {
    if (index >= values_.size()) ThrowFault(fault::kSubscript);
    return values_[index];
}

// ------------------------------------------------------------------------------------- SQL functions

namespace {

// bround(x): x rounded half to even, as a whole number; NULL stays NULL.
void BroundFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Only the one-argument form is registered, so this guard only matters for direct calls.
    if (argc != 1) return sqlite3_result_null(ctx);
    // The numeric type applies numeric affinity first, so the text '2.5' arrives here as a real.
    switch (sqlite3_value_numeric_type(argv[0])) {
        case SQLITE_NULL:
            sqlite3_result_null(ctx);
            return;
        case SQLITE_INTEGER:
            // Whole numbers pass through unchanged, without a round trip through double.
            sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
            return;
        default: {
            double r = RoundHalfEven(sqlite3_value_double(argv[0]));
            // bround(2.5) is 2 and bround(1e19) is an "Overflow" SQL error, matching Value::AsInt.
            if (!(r >= -9.2e18 && r <= 9.2e18)) {
                sqlite3_result_error(ctx, "Overflow", -1);
                return;
            }
            sqlite3_result_int64(ctx, static_cast<int64_t>(r));
        }
    }
}

}  // namespace

// ------------------------------------------------------------------------------------------------- Db

Db::~Db() {
    Close();
}

namespace {

[[noreturn]] void ThrowSqlFailure(int code, const std::string& message) {
    // IsDatabaseFailureCode decides between DatabaseFailure and SqlError.
    if (IsDatabaseFailureCode(code)) throw DatabaseFailure(code, message);
    throw SqlError(code, message);
}

}  // namespace

void Db::Fail(int code) {
    // The connection's own message is more specific; sqlite3_errstr only maps the code when there
    // is no connection.
    ThrowSqlFailure(code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
}

void Db::CheckTransactionAlive() const {
    // Our counter says a transaction is open, but SQLite is back in autocommit, so it rolled the
    // transaction back itself.
    if (savepointCounter_ > 0 && sqlite3_get_autocommit(db_) != 0)
        throw DatabaseFailure(
            SQLITE_ABORT, "The database ended the open transaction after a failure; nothing of it was kept.");
}

void Db::Open(const std::string& path, bool create) {
    // A connection is only ever used by the thread that opened it, so SQLite need not lock it.
    OpenWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0));
}

void Db::OpenReadOnly(const std::string& path) {
    OpenWithFlags(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
}

std::string Db::FileName() const {
    // "main" is the database opened here; an in-memory database yields an empty name.
    const char* name = db_ ? sqlite3_db_filename(db_, "main") : nullptr;
    return name ? name : "";
}

bool Db::IsReadOnly() const {
    // sqlite3_db_readonly returns -1 for an unknown name, so only an exact 1 counts.
    return db_ && sqlite3_db_readonly(db_, "main") == 1;
}

void Db::OpenWithFlags(const std::string& path, int flags) {
    // Reopening first finalizes the old connection's cached statements and closes it.
    Close();
    // SQLite keeps no tally of the memory it uses (which takes a lock on every allocation); nothing here
    // asks for it. Only possible before SQLite's first use in the process; later it is simply refused.
    static const bool kNoMemoryTally = [] {
        return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    }();
    (void)kNoMemoryTally;
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        // sqlite3_open_v2 can return a handle even when it fails; it must still be closed, and
        // closing a null handle does nothing.
        sqlite3_close_v2(handle);
        ThrowSqlFailure(rc, message);
    }
    db_ = handle;
    path_ = path;
    savepointCounter_ = 0;
    // Extended codes are off, so failures carry SQLite's primary result codes.
    sqlite3_extended_result_codes(db_, 0);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // SQLITE_DETERMINISTIC lets SQLite treat equal arguments as giving equal results, for example
    // in index expressions.
    sqlite3_create_function_v2(db_, "bround", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, BroundFunction,
                               nullptr, nullptr, nullptr);
    try {
        // Reading the schema is what tells a database from any other file.
        Scalar("SELECT COUNT(*) FROM sqlite_master");
        // A turn is one transaction over the whole game: a page cache that holds all of a large game keeps
        // SQLite from spilling changed pages to the file and reading them back within the turn. Pages are
        // taken only as they are read, so a small game costs no more memory than before.
        ExecScript("PRAGMA cache_size = -65536");
    } catch (...) {
        // A file that fails these checks leaves no half-open connection behind.
        Close();
        throw;
    }
}

void Db::FinalizeAll() {
    // Statements are finalized before sqlite3_close_v2, which would otherwise keep the connection
    // alive until they were.
    for (auto& [sql, cached] : cache_)
        sqlite3_finalize(cached.stmt);
    cache_.clear();
    lru_.clear();
}

void Db::Close() {
    if (!db_) return;
    FinalizeAll();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    savepointCounter_ = 0;
}

Db::CachedStatement& Db::Prepare(std::string_view sql) {
    if (!db_) throw SqlError(SQLITE_MISUSE, "The database is not open.");
    CheckTransactionAlive();
    if (auto it = cache_.find(sql); it != cache_.end()) {
        // splice moves the key to the front in constant time, and the iterator kept in the entry
        // stays valid.
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return it->second;
    }
    std::string key(sql);
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    // Only the first statement of the text is compiled, and the tail is ignored; use ExecScript
    // for several statements. PERSISTENT tells SQLite the statement will be reused many times.
    int rc = sqlite3_prepare_v3(db_, key.c_str(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT,
                                &stmt, &tail);
    if (rc != SQLITE_OK) Fail(rc);
    // SQLite gives no statement for text that is empty or holds only whitespace or comments.
    if (stmt == nullptr) throw SqlError(SQLITE_MISUSE, "Empty statement.");
    if (cache_.size() >= kStatementCacheSize) {
        // The least recently used statement is evicted before the insert, so the cache never holds
        // more than kStatementCacheSize.
        auto victim = cache_.find(lru_.back());
        sqlite3_finalize(victim->second.stmt);
        cache_.erase(victim);
        lru_.pop_back();
    }
    lru_.push_front(key);
    // The column names start empty and are filled in later by ColumnNames.
    return cache_.emplace(std::move(key), CachedStatement{stmt, lru_.begin(), nullptr, 0}).first->second;
}

// The column names are read once, and again only after SQLite has prepared the statement afresh (a schema
// change: "SELECT *" may then return other columns).
const std::shared_ptr<const Columns>& Db::ColumnNames(CachedStatement& cached) {
    // A reset flag of 0 reads the counter without clearing it. Example: it is 0 at the first read;
    // after a schema change it is 1, so the names are rebuilt.
    int reprepared = sqlite3_stmt_status(cached.stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (!cached.names || cached.reprepared != reprepared) {
        auto columns = sqlite3_column_count(cached.stmt);
        std::vector<std::string> names;
        names.reserve(static_cast<size_t>(columns));
        for (int i = 0; i < columns; ++i)
            names.emplace_back(sqlite3_column_name(cached.stmt, i));
        // A new Columns object replaces the old one, so rows already returned keep the names they
        // were read with.
        cached.names = std::make_shared<const Columns>(std::move(names));
        cached.reprepared = reprepared;
    }
    return cached.names;
}

void Db::Bind(sqlite3_stmt* stmt, std::span<const Value> params) {
    int expected = sqlite3_bind_parameter_count(stmt);
    // A mismatch fails before anything is bound: "?, ?" with one argument gives "Statement expects
    // 2 parameters, got 1."
    if (expected != static_cast<int>(params.size()))
        throw SqlError(SQLITE_RANGE, "Statement expects " + std::to_string(expected) + " parameters, got " +
                                         std::to_string(params.size()) + ".");
    for (size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1.
        int index = static_cast<int>(i) + 1;
        const auto& raw = params[i].Raw();
        int rc = SQLITE_OK;
        if (const auto* n = std::get_if<int64_t>(&raw)) {
            rc = sqlite3_bind_int64(stmt, index, *n);
        } else if (const auto* d = std::get_if<double>(&raw)) {
            rc = sqlite3_bind_double(stmt, index, *d);
        } else if (const auto* s = std::get_if<std::string>(&raw)) {
            // SQLITE_TRANSIENT makes SQLite copy the text at once.
            rc = sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_null(stmt, index);
        }
        if (rc != SQLITE_OK) Fail(rc);
    }
}

namespace {

// Resets a statement when the scope ends, so a cached statement never stays busy after a failure.
struct StatementReset {
    sqlite3_stmt* stmt;
    ~StatementReset() {
        // Runs on the normal path and on a throw. The bindings are cleared so the next use starts
        // with none.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

// One field of the current result row. The field is read through its sqlite3_value, which costs SQLite
// less work per call than the column functions; the connection is used by one thread only.
Value ColumnValue(sqlite3_stmt* stmt, int i) {
    sqlite3_value* field = sqlite3_column_value(stmt, i);
    switch (sqlite3_value_type(field)) {
        case SQLITE_INTEGER:
            // The cast picks the long long constructor of Value exactly.
            return Value(static_cast<long long>(sqlite3_value_int64(field)));
        case SQLITE_FLOAT:
            return Value(sqlite3_value_double(field));
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(field));
            // The length comes from sqlite3_value_bytes, read after the text as SQLite requires,
            // so embedded NUL bytes are kept.
            return Value(std::string(text, static_cast<size_t>(sqlite3_value_bytes(field))));
        }
        case SQLITE_BLOB: {
            const auto* blob = static_cast<const char*>(sqlite3_value_blob(field));
            // An empty blob has a null pointer, which cannot be used to build a string; "" stands
            // in with length 0.
            return Value(std::string(blob ? blob : "", static_cast<size_t>(sqlite3_value_bytes(field))));
        }
        default:
            return Value();
    }
}

}  // namespace

int Db::ExecValues(std::string_view sql, std::span<const Value> params) {
    sqlite3_stmt* stmt = Prepare(sql).stmt;
    StatementReset reset{stmt};
    Bind(stmt, params);
    int rc;
    // Any rows are stepped past and dropped; the statement runs to completion.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) Fail(rc);
    // sqlite3_changes counts the rows changed by the most recent INSERT, UPDATE or DELETE on this
    // connection.
    return sqlite3_changes(db_);
}

void Db::ExecScript(std::string_view sql) {
    if (!db_) throw SqlError(SQLITE_MISUSE, "The database is not open.");
    char* error = nullptr;
    std::string text(sql);
    // sqlite3_exec runs the statements one by one and stops at the first failure; the earlier ones
    // stay done. This path bypasses the statement cache and the transaction check.
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errstr(rc);
        // SQLite allocates the message, so it is copied before being freed.
        sqlite3_free(error);
        ThrowSqlFailure(rc, message);
    }
}

Rows Db::QueryValues(std::string_view sql, std::span<const Value> params) {
    CachedStatement& cached = Prepare(sql);
    sqlite3_stmt* stmt = cached.stmt;
    StatementReset reset{stmt};
    Bind(stmt, params);
    Rows rows;
    std::shared_ptr<const Columns> names;
    int columns = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // Columns are known for sure once the statement has run: a schema change prepares it afresh.
        if (!names) {
            // The names are read after the first step, because a step may prepare the statement
            // afresh. With no rows, no names are read.
            names = ColumnNames(cached);
            columns = sqlite3_column_count(stmt);
        }
        std::vector<Value> values;
        values.reserve(static_cast<size_t>(columns));
        for (int i = 0; i < columns; ++i)
            values.push_back(ColumnValue(stmt, i));
        // Every row shares the same Columns object.
        rows.emplace_back(names, std::move(values));
    }
    if (rc != SQLITE_DONE) Fail(rc);
    return rows;
}

std::optional<Row> Db::QueryRowValues(std::string_view sql, std::span<const Value> params) {
    CachedStatement& cached = Prepare(sql);
    sqlite3_stmt* stmt = cached.stmt;
    StatementReset reset{stmt};
    Bind(stmt, params);
    int rc = sqlite3_step(stmt);
    // Only the first row is stepped; StatementReset discards the rest.
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) Fail(rc);
    int columns = sqlite3_column_count(stmt);
    std::vector<Value> values;
    values.reserve(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i)
        values.push_back(ColumnValue(stmt, i));
    // The names are read after the step for the same reason as in QueryValues.
    return Row(ColumnNames(cached), std::move(values));
}

Value Db::ScalarValues(std::string_view sql, std::span<const Value> params) {
    sqlite3_stmt* stmt = Prepare(sql).stmt;
    StatementReset reset{stmt};
    Bind(stmt, params);
    int rc = sqlite3_step(stmt);
    // No row, or a statement without columns, gives NULL.
    if (rc == SQLITE_DONE) return Value();
    if (rc != SQLITE_ROW) Fail(rc);
    if (sqlite3_column_count(stmt) < 1) return Value();
    return ColumnValue(stmt, 0);
}

int64_t Db::LastInsertRowId() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

bool Db::InTransaction() const {
    // This is also true for a transaction begun by a plain BEGIN, not just by this class's
    // objects.
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

// ----------------------------------------------------------------------------------------- Savepoint

// Savepoints are named by their depth, so the few statements that open and close them stay cached.
Db::Savepoint::Savepoint(Db& db) : db_(db), name_("sp" + std::to_string(db.savepointCounter_ + 1)) {
    // The name is built from the depth before the increment: depth 0 gives "sp1", and inside a
    // WriteTransaction (counter 1) it is "sp2". If SAVEPOINT throws, the counter is left as it
    // was.
    db_.Exec("SAVEPOINT " + name_);
    ++db_.savepointCounter_;
}

Db::Savepoint::~Savepoint() {
    if (open_) {
        try {
            // A destructor must not throw, possibly during unwinding, so a failed rollback is
            // swallowed.
            Rollback();
        } catch (...) {
        }
    }
}

void Db::Savepoint::Commit() {
    if (!open_) return;
    // If RELEASE throws, open_ stays true and the destructor rolls the savepoint back.
    db_.Exec("RELEASE " + name_);
    open_ = false;
    --db_.savepointCounter_;
}

void Db::Savepoint::Rollback() {
    if (!open_) return;
    // The state is cleared first, so a throwing Exec is not retried by the destructor. ROLLBACK TO
    // undoes the changes but keeps the savepoint, and RELEASE then removes it.
    open_ = false;
    --db_.savepointCounter_;
    db_.Exec("ROLLBACK TO " + name_);
    db_.Exec("RELEASE " + name_);
}

// ---------------------------------------------------------------------------------- WriteTransaction

Db::WriteTransaction::WriteTransaction(Db& db, bool waitForLock) : db_(db) {
    if (db_.InTransaction()) {
        // Inside an open transaction this becomes a savepoint, so no second BEGIN is sent.
        nested_.emplace(db_);
        return;
    }
    // A zero timeout makes BEGIN IMMEDIATE fail as busy at once instead of waiting. The timeout is
    // restored on both paths below.
    if (!waitForLock && db_.db_) sqlite3_busy_timeout(db_.db_, 0);
    try {
        // IMMEDIATE takes the write lock now rather than at the first write.
        db_.Exec("BEGIN IMMEDIATE");
    } catch (...) {
        if (db_.db_) sqlite3_busy_timeout(db_.db_, kBusyTimeoutMs);
        throw;
    }
    sqlite3_busy_timeout(db_.db_, kBusyTimeoutMs);
    // The outer transaction counts as depth 1, so savepoints inside it are named from "sp2".
    ++db_.savepointCounter_;
}

Db::WriteTransaction::~WriteTransaction() {
    if (open_) {
        try {
            Rollback();
        } catch (...) {
        }
    }
}

void Db::WriteTransaction::Commit() {
    if (!open_) return;
    if (nested_) {
        // A nested commit only releases the savepoint; the outer transaction goes on.
        nested_->Commit();
        open_ = false;
        return;
    }
    // If COMMIT throws (busy, for instance), open_ stays true and the destructor rolls back.
    db_.Exec("COMMIT");
    open_ = false;
    --db_.savepointCounter_;
}

void Db::WriteTransaction::Rollback() {
    if (!open_) return;
    open_ = false;
    if (nested_) {
        nested_->Rollback();
        return;
    }
    --db_.savepointCounter_;
    // After SQLite has already rolled back, a ROLLBACK would fail with no transaction active, so
    // it is skipped.
    if (db_.InTransaction()) db_.Exec("ROLLBACK");
}

std::string DescribeDatabaseFailure(const Db& db, const Fault& failure) {
    std::string text = failure.Description() + " (error " + std::to_string(failure.Number()) + ")";
    std::string file = db.FileName();
    // An in-memory database has no file name, so the path given to Open is used; when both are
    // empty, no file is named.
    if (file.empty()) file = db.Path();
    if (!file.empty()) text += " in " + file;
    return text;
}

std::string SqlQuote(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        // Each quote is doubled: a'b becomes 'a''b'.
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

}  // namespace skar
