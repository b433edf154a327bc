/*
 * Maps fault numbers to the game's descriptions, throws RuntimeFault with them, and keeps the
 * adjudication error log as text plus a count. It also decides whether a caught exception is
 * logged or thrown on. The rounding and division helpers raise the same faults, so a bad value
 * inside a trapped procedure becomes one log line.
 */
#include "core/common/errors.h"

#include <new>

#include "core/common/rounding.h"

namespace skar {

std::string FaultDescription(int32_t number) {
    switch (number) {
        case fault::kInvalidCall:
            return "Invalid procedure call or argument";
        case fault::kOverflow:
            return "Overflow";
        case fault::kOutOfMemory:
            return "Out of memory";
        case fault::kSubscript:
            return "Subscript out of range";
        case fault::kDivisionByZero:
            return "Division by zero";
        case fault::kTypeMismatch:
            return "Type mismatch";
        case fault::kInputPastEnd:
            return "Input past end of file";
        case fault::kFileAccess:
            return "Path/File access error";
        case fault::kNoCurrentRecord:
            return "No current record.";
        case fault::kItemNotFound:
            return "Item not found in this collection.";
        case fault::kLoopDetected:
            return "Attachment chain loops back on itself.";
        // Any number without its own case gets this generic text, so a new fault number needs a
        // case here before it is described.
        default:
            return "Application-defined or object-defined error";
    }
}

void ThrowFault(int32_t number) {
    throw RuntimeFault(number, FaultDescription(number));
}

void ErrorLog::LogError(int32_t number, std::string_view procName, std::string_view description) {
    text_.append(procName);
    text_.append(" : [");
    text_.append(std::to_string(number));
    text_.append("] ");
    text_.append(description);
    text_.append("\r\n");
    ++count_;
}

void ErrorLog::ClearErrorLog() {
    text_.clear();
    count_ = 0;
}

// The switch compares the whole value. An SQLite extended result code, which is a primary code
// with bits set above its low byte, therefore returns false unless it is reduced to its primary
// code first.
bool IsDatabaseFailureCode(int32_t code) {
    // SQLite's primary result codes: PERM, BUSY, LOCKED, NOMEM, READONLY, INTERRUPT, IOERR, CORRUPT, FULL,
    // CANTOPEN, PROTOCOL, NOLFS, NOTADB.
    switch (code) {
        case 3:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 13:
        case 14:
        case 15:
        case 22:
        case 26:
            return true;
        default:
            return false;
    }
}

// Rethrowing inside the try lets the catch clauses sort the active exception by type.
// DatabaseFailure derives from Fault and must be caught before it, or it would be logged instead
// of ending the turn. bad_alloc must come before std::exception for the same reason. With no
// active exception, the bare throw ends the program.
void LogCurrentException(ErrorLog& log, std::string_view procName) {
    try {
        throw;
    } catch (const DatabaseFailure&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const Fault& f) {
        log.LogError(f.Number(), procName, f.Description());
    } catch (const std::out_of_range&) {
        log.LogError(fault::kSubscript, procName);
    } catch (const std::exception& e) {
        log.LogError(fault::kInvalidCall, procName, e.what());
    } catch (...) {
        log.LogError(fault::kInvalidCall, procName);
    }
}

void ThrowOverflow() {
    ThrowFault(fault::kOverflow);
}

int32_t RoundToInt32(double value) {
    double r = RoundHalfEven(value);
    // The negated test also rejects NaN, because every comparison with NaN is false. For example,
    // 2147483647.5 rounds to the even 2147483648 and so overflows.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) ThrowFault(fault::kOverflow);
    return static_cast<int32_t>(r);
}

int16_t RoundToInt16(double value) {
    double r = RoundHalfEven(value);
    if (!(r >= -32768.0 && r <= 32767.0)) ThrowFault(fault::kOverflow);
    return static_cast<int16_t>(r);
}

double Divide(double numerator, double denominator) {
    if (denominator == 0.0) ThrowFault(fault::kDivisionByZero);
    return numerator / denominator;
}

// Truncates toward zero as C++ does: -7 divided by 2 gives -3.
int64_t IntDivide(int64_t numerator, int64_t denominator) {
    if (denominator == 0) ThrowFault(fault::kDivisionByZero);
    return numerator / denominator;
}

}  // namespace skar
