// The two failures the core raises, and the adjudication error log with its trap helper.
//
// Every engine procedure runs its work through Trap: a failure is caught, written to the log as one line
// naming the procedure, and the caller goes on, so a turn always runs to its end.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace skar {

// A failure with a number and a description, like a run-time error of the original platform.
class Fault : public std::runtime_error {
  public:
    Fault(int32_t number, const std::string& description)
        : std::runtime_error(description), number_(number) {}
    int32_t Number() const { return number_; }
    std::string Description() const { return what(); }

  private:
    int32_t number_;
};

// A database failure: the SQLite result code and its message.
class SqlError : public Fault {
  public:
    using Fault::Fault;
};

// A failure of the database itself rather than of the game's rules or data: the file is busy or locked by
// another program, read-only, full, unreadable or damaged, or memory ran out. No trap catches it: it ends
// the turn (or the import or export) and everything since the transaction began is rolled back.
class DatabaseFailure : public SqlError {
  public:
    using SqlError::SqlError;
};

// Whether an SQLite result code is a failure of the database itself (see DatabaseFailure).
bool IsDatabaseFailureCode(int32_t code);

// A failure of the game's own arithmetic or data: division by zero, overflow, a missing row or field.
class RuntimeFault : public Fault {
  public:
    using Fault::Fault;
};

// Well-known fault numbers (the descriptions are ours).
namespace fault {
inline constexpr int32_t kInvalidCall = 5;      // "Invalid procedure call or argument"
inline constexpr int32_t kOverflow = 6;         // "Overflow"
inline constexpr int32_t kOutOfMemory = 7;      // "Out of memory"
inline constexpr int32_t kSubscript = 9;        // "Subscript out of range"
inline constexpr int32_t kDivisionByZero = 11;  // "Division by zero"
inline constexpr int32_t kTypeMismatch = 13;    // "Type mismatch"
inline constexpr int32_t kInputPastEnd = 62;    // "Input past end of file": a turn file cut short
inline constexpr int32_t kFileAccess = 75;      // "Path/File access error"
inline constexpr int32_t kNoCurrentRecord = 3021;
inline constexpr int32_t kItemNotFound = 3265;  // a field name that the row does not have
inline constexpr int32_t kLoopDetected = 3999;  // an attachment chain that loops back on itself
}  // namespace fault

[[noreturn]] void ThrowFault(int32_t number);  // a RuntimeFault with the standard description of number
std::string FaultDescription(int32_t number);

// The adjudication error log: one line per failure, "<procedure> : [<number>] <description>" and CR LF.
class ErrorLog {
  public:
    void LogError(int32_t number, std::string_view procName, std::string_view description);
    void LogError(int32_t number, std::string_view procName) {
        LogError(number, procName, FaultDescription(number));
    }
    void ClearErrorLog();
    const std::string& ErrorLogText() const { return text_; }
    int ErrorCount() const { return count_; }

  private:
    std::string text_;
    int count_ = 0;
};

// Logs whatever the current exception is under procName. Call only inside a catch block. A failure of the
// database itself (DatabaseFailure, or memory running out) is not logged: it is thrown on.
void LogCurrentException(ErrorLog& log, std::string_view procName);

// Runs work; on a failure logs one line under procName and returns false. The caller goes on. A failure of
// the database itself is not trapped.
template <class Work>
bool Trap(ErrorLog& log, std::string_view procName, Work&& work) {
    try {
        work();
        return true;
    } catch (...) {
        LogCurrentException(log, procName);
        return false;
    }
}

}  // namespace skar
