#include "Platform.h"

#include <gtest/gtest.h>

namespace {

struct CompareCase {
    const char* left;
    const char* right;
    int expected;
};

TEST(Utf8CaseInsensitiveCompare, OrdersCaseFoldedTexts) {
    const CompareCase cases[] = {
        {"Alpha", "zeta", -1},
        {"zeta", "Alpha", 1},
        {"Init", "init", 0},
        {"SLAP", "slap", 0},
        {"\xc3\x89"
         "cho",
         "\xc3\xa9"
         "cho",
         0}, // É and é fold together
        {"", "a", -1},
        {"abc", "abcd", -1},
        {"\xc2\xab"
         "Factory presets\xc2\xbb",
         "\xc2\xab"
         "User presets\xc2\xbb",
         -1},
    };
    for (const CompareCase& c : cases)
        EXPECT_EQ(Platform::utf8CaseInsensitiveCompare(c.left, c.right), c.expected)
            << c.left << " / " << c.right;
}

TEST(Utf8CaseInsensitiveCompare, BrokenUtf8StillGivesAnAntisymmetricOrder) {
    const char* texts[] = {"\xff", "\xc3", "a\xe2\x82", "a", "\xf4\x90\x80\x80"};
    for (const char* left : texts)
        for (const char* right : texts)
            EXPECT_EQ(Platform::utf8CaseInsensitiveCompare(left, right),
                      -Platform::utf8CaseInsensitiveCompare(right, left));
}

} // namespace
