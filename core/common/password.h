// Passwords of the game and of the players. They are never kept or carried in clear: the Password
// columns hold a salted Argon2id hash of the password in upper case, in a short text form that fits the
// 50-character password field of the orders file.
//
//   "$s1$" + base64(16-byte salt) + "$" + base64(16-byte hash)      (49 characters)
//
// Passwords do not depend on letter case: both sides are put in upper case before hashing. The stored
// password is made from the trimmed text; a typed password is checked as typed, so trailing blanks
// typed at logon do not match.
#pragma once

#include <string>
#include <string_view>

namespace skar {

// The longest stored form; the orders file carries it in a fixed field of this width.
inline constexpr size_t kPasswordTextMax = 50;

// Hashes the trimmed, upper-cased text with a fresh salt.
std::string HashPassword(std::string_view text);

// True when the typed password matches the stored one. Besides the hash form this accepts the form of
// databases made before hashing (a NUL followed by the text, compared in upper case) and an empty
// stored value, which matches only an empty password.
bool VerifyPassword(std::string_view stored, std::string_view typed);

// True when the text begins or ends with a blank. Such a password is refused where one is set: it is
// stored trimmed and checked as typed, so the password as typed could never be typed back at logon.
bool HasOuterBlanks(std::string_view text);

// The message that refuses it.
inline constexpr const char* kPasswordBlanksMessage =
    "A password cannot begin or end with a blank. Please re-enter.";

// True when the text is a well-formed hash made by HashPassword (no hashing is done).
bool IsPasswordHash(std::string_view text);

// Upper case as the game compares names and passwords: ASCII letters and the Latin-1 letters of a UTF-8
// text; every other character is kept.
std::string UpperCaseText(std::string_view text);

}  // namespace skar
