// A thin layer over one SQLite connection: statements with bound parameters, typed rows, prepared
// statements kept for reuse, and savepoints. Failures throw SqlError (SQLite's code and message).
//
// Rows are read eagerly: Query returns every row before the caller looks at the first, so a loop may
// change the tables it reads from without disturbing its own iteration.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/common/rounding.h"

struct sqlite3;
struct sqlite3_stmt;

namespace skar {

// One value of a field or a parameter: NULL, a whole number, a real number or text.
class Value {
  public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(int64_t{b ? 1 : 0}) {}
    Value(int v) : v_(int64_t{v}) {}
    Value(long v) : v_(int64_t{v}) {}
    Value(long long v) : v_(int64_t{v}) {}
    Value(unsigned v) : v_(int64_t{v}) {}
    Value(short v) : v_(int64_t{v}) {}
    Value(double v) : v_(v) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool IsInteger() const { return std::holds_alternative<int64_t>(v_); }
    bool IsReal() const { return std::holds_alternative<double>(v_); }
    bool IsText() const { return std::holds_alternative<std::string>(v_); }

    // Conversions read NULL as 0 / false / empty text. A real number becomes whole by rounding half to
    // even; a text becomes a number by the number at its start (0 when there is none).
    int64_t AsInt() const;
    // Narrowed with a check: a value that does not fit is a RuntimeFault 6 ("Overflow").
    int32_t AsInt32() const { return NarrowInt<int32_t>(AsInt()); }
    int16_t AsInt16() const { return NarrowInt<int16_t>(AsInt()); }
    double AsDouble() const;
    bool AsBool() const { return AsInt() != 0; }
    std::string AsText() const;

    const auto& Raw() const { return v_; }
    bool operator==(const Value& other) const = default;

  private:
    std::variant<std::monostate, int64_t, double, std::string> v_;
};

// The numeric value of a text: the number at its start, 0 when there is none (" 12abc" -> 12).
double NumericValue(std::string_view text);

// The result columns of a statement, shared by all its rows. A field is found by name without regard to
// case; a name written exactly as the column's is found at once through a small table by its length and
// first and last letters, trusted only when the statement's names differ from one another without regard
// to case and only after comparing the name.
class Columns {
  public:
    explicit Columns(std::vector<std::string> names);
    const std::vector<std::string>& Names() const { return names_; }
    // The position of the first column of that name, or -1.
    int Find(std::string_view name) const {
        if (!name.empty()) {
            int i = slots_[Slot(name)];
            if (i >= 0) {
                const std::string& column = names_[static_cast<size_t>(i)];
                if (column.size() == name.size() && std::memcmp(column.data(), name.data(), name.size()) == 0)
                    return i;
            }
        }
        return Search(name);
    }

  private:
    static size_t Slot(std::string_view name) {
        return (name.size() * 37u + static_cast<unsigned char>(name.front()) * 11u +
                static_cast<unsigned char>(name.back())) &
               0xFFu;
    }
    int Search(std::string_view name) const;

    std::vector<std::string> names_;
    std::array<int16_t, 256> slots_;  // the one column whose name leads to the slot, else -1
};

// One row of a query. Fields are found by name without regard to case, or by position.
class Row {
  public:
    Row(std::shared_ptr<const Columns> columns, std::vector<Value> values)
        : columns_(std::move(columns)), values_(std::move(values)) {}

    const Value& operator[](std::string_view name) const;
    const Value& operator[](size_t index) const;
    bool Has(std::string_view name) const { return Find(name) >= 0; }
    size_t Size() const { return values_.size(); }
    const std::vector<std::string>& Names() const { return columns_->Names(); }
    const std::vector<Value>& Values() const { return values_; }

    int64_t Int(std::string_view name) const { return (*this)[name].AsInt(); }
    // Narrowed with a check, as Value's AsInt32 and AsInt16.
    int32_t Int32(std::string_view name) const { return (*this)[name].AsInt32(); }
    int16_t Int16(std::string_view name) const { return (*this)[name].AsInt16(); }
    double Dbl(std::string_view name) const { return (*this)[name].AsDouble(); }
    bool Bool(std::string_view name) const { return (*this)[name].AsBool(); }
    std::string Text(std::string_view name) const { return (*this)[name].AsText(); }

  private:
    int Find(std::string_view name) const { return columns_->Find(name); }
    std::shared_ptr<const Columns> columns_;
    std::vector<Value> values_;
};

using Rows = std::vector<Row>;

class Db {
  public:
    Db() = default;
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Opens an existing database file (never creates one unless create is true) and registers the
    // game's SQL functions. Throws SqlError when the file cannot be opened or is not a database.
    void Open(const std::string& path, bool create = false);
    // Opens an existing database file for reading only: every write fails as on a read-only file.
    void OpenReadOnly(const std::string& path);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    const std::string& Path() const { return path_; }
    // The full name of the open database file (empty for an in-memory database).
    std::string FileName() const;
    // True when the database can only be read (a read-only file, folder or opening).
    bool IsReadOnly() const;

    // Runs one statement with bound parameters; returns the number of rows it changed.
    template <class... Args>
    int Exec(std::string_view sql, const Args&... args) {
        const std::array<Value, sizeof...(Args)> params{Value(args)...};
        return ExecValues(sql, params);
    }
    // Runs several statements separated by semicolons, without parameters (schema scripts).
    void ExecScript(std::string_view sql);

    template <class... Args>
    Rows Query(std::string_view sql, const Args&... args) {
        const std::array<Value, sizeof...(Args)> params{Value(args)...};
        return QueryValues(sql, params);
    }
    // The first row, or nothing.
    template <class... Args>
    std::optional<Row> QueryRow(std::string_view sql, const Args&... args) {
        const std::array<Value, sizeof...(Args)> params{Value(args)...};
        return QueryRowValues(sql, params);
    }
    // The first field of the first row; NULL when there is no row.
    template <class... Args>
    Value Scalar(std::string_view sql, const Args&... args) {
        const std::array<Value, sizeof...(Args)> params{Value(args)...};
        return ScalarValues(sql, params);
    }

    // The parameters are bound in order; a std::vector<Value> converts to the span.
    int ExecValues(std::string_view sql, std::span<const Value> params);
    Rows QueryValues(std::string_view sql, std::span<const Value> params);
    std::optional<Row> QueryRowValues(std::string_view sql, std::span<const Value> params);
    Value ScalarValues(std::string_view sql, std::span<const Value> params);

    int64_t LastInsertRowId() const;
    // True while a transaction (savepoint) is open on this connection.
    bool InTransaction() const;

    // While a transaction (a savepoint or the write lock below) is open, every statement first checks that
    // SQLite has not ended it: after some failures (a full disk, an I/O error) SQLite rolls the whole
    // transaction back, and a statement run after that would be saved on its own. Such a statement throws
    // DatabaseFailure instead.

    // A savepoint: nests inside any transaction already open. Commit releases it; leaving the scope
    // without Commit rolls everything since the savepoint back.
    class Savepoint {
      public:
        explicit Savepoint(Db& db);
        ~Savepoint();
        void Commit();
        void Rollback();
        Savepoint(const Savepoint&) = delete;
        Savepoint& operator=(const Savepoint&) = delete;

      private:
        Db& db_;
        std::string name_;
        bool open_ = true;
    };

    // The game's write lock: BEGIN IMMEDIATE, taken before anything is read and kept until Commit, so that
    // no other connection changes the game meanwhile (others may still read). Leaving the scope without
    // Commit rolls everything back. Inside a transaction already open it is a savepoint of it. With
    // waitForLock false, a lock held by another connection is refused at once (DatabaseFailure with
    // SQLite's busy code) instead of being waited for.
    class WriteTransaction {
      public:
        explicit WriteTransaction(Db& db, bool waitForLock = true);
        ~WriteTransaction();
        void Commit();
        void Rollback();
        WriteTransaction(const WriteTransaction&) = delete;
        WriteTransaction& operator=(const WriteTransaction&) = delete;

      private:
        Db& db_;
        std::optional<Savepoint> nested_;
        bool open_ = true;
    };

    sqlite3* Handle() const { return db_; }

    // Prepared statements are kept by SQL text; this bounds how many.
    static constexpr size_t kStatementCacheSize = 256;
    // How long a statement waits for a lock held by another connection before it fails as busy.
    static constexpr int kBusyTimeoutMs = 5000;

  private:
    struct CachedStatement {
        sqlite3_stmt* stmt;
        std::list<std::string>::iterator lru;
        // The names of the result columns, shared by every row the statement returns, and how often SQLite
        // had prepared the statement afresh when they were read.
        std::shared_ptr<const Columns> names;
        int reprepared = 0;
    };
    // Statements are found by their text without copying it.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    CachedStatement& Prepare(std::string_view sql);
    static const std::shared_ptr<const Columns>& ColumnNames(CachedStatement& cached);
    void Bind(sqlite3_stmt* stmt, std::span<const Value> params);
    [[noreturn]] void Fail(int code);
    void FinalizeAll();
    void OpenWithFlags(const std::string& path, int flags);
    // Throws DatabaseFailure when a transaction of ours is open on our side but SQLite has ended it.
    void CheckTransactionAlive() const;

    sqlite3* db_ = nullptr;
    std::string path_;
    std::unordered_map<std::string, CachedStatement, TextHash, std::equal_to<>> cache_;
    std::list<std::string> lru_;
    int savepointCounter_ = 0;
};

class Fault;

// A failure of the database as the game master is told it: SQLite's reason, its number and the file, as in
// "database or disk is full (error 13) in /games/alpha/skar.dat".
std::string DescribeDatabaseFailure(const Db& db, const Fault& failure);

// Quotes a text as an SQL literal ('it''s'). Only for the rare statement that cannot bind a parameter
// (VACUUM INTO a file name); every other value is bound.
std::string SqlQuote(std::string_view text);

}  // namespace skar
