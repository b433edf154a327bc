/*
 * Builds the names of the orders and results files and reads, writes, moves and hashes them whole:
 * reads are capped in size, and writes go to a synced temporary file that is then renamed into
 * place. WriteTurnFile ties these together for a writer. It names the file from the session's game
 * and turn, removes any older copy, takes the bytes from the given builder and writes them with
 * WriteFileReplacing. Any Fault on the way becomes one critical message.
 */
#include "core/turnfiles/turn_file.h"

#include "core/common/errors.h"
#include "core/database/session.h"
#include "core/rules/lookups.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace skar {

namespace fs = std::filesystem;

std::string TurnFileName(std::string_view gameName, int turn, int32_t playerKey, std::string_view ending) {
    // The last part of a path ("games/alpha/" -> "alpha").
    while (!gameName.empty() && (gameName.back() == '/' || gameName.back() == '\\'))
        gameName.remove_suffix(1);
    size_t slash = gameName.find_last_of("/\\");
    if (slash != std::string_view::npos) gameName.remove_prefix(slash + 1);

    std::string initial;
    if (!gameName.empty()) {
        auto lead = static_cast<unsigned char>(gameName.front());
        // The length of the first character comes from its UTF-8 lead byte; a stray continuation
        // byte counts as one byte, and a name shorter than that length gives what there is.
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        initial = std::string(gameName.substr(0, length));
        if (lead >= 'a' && lead <= 'z') initial[0] = static_cast<char>(lead - 32);
        // A two-byte character led by 0xC3 is U+00C0 to U+00FF; a second byte from 0xA0 to 0xBE,
        // less 0xB7 (the division sign), is a small letter whose capital lies 0x20 lower: "é" (C3
        // A9) becomes "É" (C3 89).
        if (lead == 0xC3 && initial.size() == 2) {  // Latin-1 small letters
            auto next = static_cast<unsigned char>(initial[1]);
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7) initial[1] = static_cast<char>(next - 0x20);
        }
    }
    char digits[64];
    // %03d pads to three digits but never cuts: turn 7 and player 12 give "007012", turn 1234
    // gives "1234012".
    std::snprintf(digits, sizeof digits, "%03d%03d", turn, static_cast<int>(playerKey));
    return initial + digits + std::string(ending);
}

std::string ReadFileName(const std::string& name, std::string_view ending, std::string_view readEnding) {
    // The ending must match exactly, case included; a name without it just gets readEnding
    // appended.
    if (name.size() >= ending.size() && std::string_view(name).substr(name.size() - ending.size()) == ending)
        return name.substr(0, name.size() - ending.size()) + std::string(readEnding);
    return name + std::string(readEnding);
}

FileReadStatus ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes, std::string& error) {
    std::error_code ec;
    // A path that does not exist, cannot be examined or is not a regular file counts as Missing.
    if (!fs::is_regular_file(name, ec)) return FileReadStatus::Missing;
    uintmax_t size = fs::file_size(name, ec);
    if (ec) {
        error = ec.message();
        return FileReadStatus::Failed;
    }
    // Checked before the buffer is sized, so an oversized file is never allocated.
    if (size > kMaxTurnFileSize) return FileReadStatus::TooLarge;
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        error = "the file cannot be opened";
        return FileReadStatus::Failed;
    }
    bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank while being read keeps what was there.
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) {
        error = "the file cannot be read";
        return FileReadStatus::Failed;
    }
    return FileReadStatus::Ok;
}

bool WriteFileReplacing(const std::string& name, std::span<const uint8_t> bytes, std::string& error) {
    const std::string temporary = name + ".tmp";
    auto fail = [&](const std::string& what) {
        // fail reads errno when it is called, which is why the paths that close the descriptor
        // first save and restore it.
        error = what + ": " + std::strerror(errno);
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    };
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("the file " + temporary + " cannot be made");
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write interrupted by a signal is retried; a write of zero bytes counts as a failure,
        // so the loop cannot spin.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int saved = errno;
            ::close(fd);
            errno = saved;
            return fail("the file " + temporary + " cannot be written");
        }
        done += static_cast<size_t>(n);
    }
    // On the disk before it takes the real name: a power cut never leaves a short file under it.
    if (::fsync(fd) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return fail("the file " + temporary + " cannot be written");
    }
    // close can report a write error that the earlier calls did not.
    if (::close(fd) != 0) return fail("the file " + temporary + " cannot be written");
    std::error_code ec;
    // rename replaces any existing file under name in one step.
    fs::rename(temporary, name, ec);
    if (ec) {
        error = "the file " + temporary + " cannot be renamed to " + name + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

void RemoveFile(const std::string& name) {
    std::error_code ignored;
    fs::remove(name, ignored);
}

bool MoveReadFile(const std::string& from, const std::string& to, std::string& error) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) error = ec.message();
    return !ec;
}

std::string FileDigest(std::span<const uint8_t> bytes) {
    // sodium_init runs once, on the first digest; if it fails, every later call throws too.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw RuntimeFault(fault::kInvalidCall, "The digest library cannot be started.");
    unsigned char digest[crypto_generichash_BYTES];
    // An unkeyed hash; crypto_generichash_BYTES is 32, so the text has 64 digits, high nibble
    // first.
    crypto_generichash(digest, sizeof digest, bytes.data(), bytes.size(), nullptr, 0);
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * sizeof digest);
    for (unsigned char b : digest) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}

std::string OccurrenceSuffix(int count) {
    return count > 1 ? " (" + std::to_string(count) + " times)" : "";
}

bool WriteTurnFile(Session& session, int32_t playerKey, std::string_view ending, std::string_view what,
                   std::string_view title, const std::function<std::vector<uint8_t>()>& build) {
    std::string name;
    try {
        // Inside the try so that a Fault while naming the file is shown too; the message then
        // names no file.
        name = TurnFileName(session.GameName(), GameTurn(session), playerKey, ending);
        // A file of that name from an earlier save goes first, whether or not this one succeeds.
        RemoveFile(name);
        // If build throws a Fault, no file is left, since the older one is already gone.
        std::vector<uint8_t> bytes = build();
        std::string error;
        if (!WriteFileReplacing(name, bytes, error))
            throw RuntimeFault(fault::kFileAccess, "Path/File access error: " + error);
        return true;
    } catch (const Fault& e) {
        session.ui().Message(
            "The " + std::string(what) + " file " + name + " was not written.\r\n\r\n" + e.Description(),
            Icon::Critical, title);
        return false;
    }
}

}  // namespace skar
