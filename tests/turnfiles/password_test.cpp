#include "core/common/password.h"

#include <gtest/gtest.h>

namespace skar {
namespace {

TEST(PasswordTest, HashFitsTheFileFieldAndChecksWithoutRegardToCase) {
    std::string stored = HashPassword("  Dragon\xC3\xA9 ");
    EXPECT_LE(stored.size(), kPasswordTextMax);
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_EQ(stored.find(' '), std::string::npos);  // survives the trimming of a fixed text field
    EXPECT_EQ(stored.find("DRAGON"), std::string::npos);

    EXPECT_TRUE(VerifyPassword(stored, "Dragon\xC3\xA9"));
    EXPECT_TRUE(VerifyPassword(stored, "dRAGON\xC3\x89"));    // Latin-1 letters compare in upper case too
    EXPECT_FALSE(VerifyPassword(stored, "Dragon\xC3\xA9 "));  // stored trimmed, typed as typed
    EXPECT_FALSE(VerifyPassword(stored, "Dragon"));
    EXPECT_FALSE(VerifyPassword(stored, ""));

    // A fresh salt each time.
    std::string again = HashPassword("Dragon\xC3\xA9");
    EXPECT_NE(again, stored);
    EXPECT_TRUE(VerifyPassword(again, "DRAGON\xC3\xA9"));

    std::string empty = HashPassword("   ");
    EXPECT_TRUE(VerifyPassword(empty, ""));
    EXPECT_FALSE(VerifyPassword(empty, "x"));
}

TEST(PasswordTest, StoredFormsOtherThanTheHash) {
    struct Case {
        std::string stored;
        std::string typed;
        bool matches;
    };
    const Case cases[] = {
        {std::string("\0Secret", 7), "SECRET", true},    // a database from before hashing
        {std::string("\0Secret  ", 9), "secret", true},  // stored with blanks: they do not count
        {std::string("\0Secret", 7), "secret ", false},
        {std::string("\0", 1), "", true},
        {"", "", true},  // nothing stored is the empty password
        {"", "x", false},
        {"Secret", "Secret", false},                                      // neither form: never matches
        {"$s1$AAAAAAAAAAAAAAAAAAAAAA$AAAAAAAAAAAAAAAAAAAAA", "", false},  // a hash cut short
    };
    for (const auto& c : cases)
        EXPECT_EQ(VerifyPassword(c.stored, c.typed), c.matches) << c.typed;
    EXPECT_FALSE(IsPasswordHash(std::string("\0Secret", 7)));
    EXPECT_FALSE(IsPasswordHash("$s1$AAAAAAAAAAAAAAAAAAAAAA$AAAAAAAAAAAAAAAAAAAA!A"));
}

}  // namespace
}  // namespace skar
