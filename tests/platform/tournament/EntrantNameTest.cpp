// The name rule the game and the server share: what a name may hold, counted in characters.
#include "platform/tournament/EntrantName.h"

#include <gtest/gtest.h>

namespace hexpeg::platform {
namespace {

TEST(EntrantNameTest, TakesPlainNamesOfAnyScriptAndRefusesWhatCouldHideOrDisguiseOne) {
    struct Case {
        std::string name;
        const char* refusedFor;  // a word of the reason, or nullptr when the name is taken
    };
    const std::string longest(kMaxEntrantNameCharacters, 'a');
    std::string accents;  // two bytes each: counted as characters, not bytes
    for (int i = 0; i < kMaxEntrantNameCharacters; ++i)
        accents += "é";
    const Case cases[] = {
        {"Player", nullptr},
        {"Zoë O'Neil", nullptr},
        {"load-4242-1766700000-9999", nullptr},
        {"李小龍", nullptr},
        {"Dr. J_2 <3", nullptr},
        {longest, nullptr},
        {accents, nullptr},
        {"", "at least one"},
        {longest + "a", "at most"},
        {accents + "é", "at most"},
        {" Ada", "space"},
        {"Ada ", "space"},
        {"Ada\tB", "invisible"},
        {"Ada\nB", "invisible"},
        {"Ada\u00a0B", "invisible"},  // a no-break space
        {"Ad\u200ba", "invisible"},   // a zero-width space
        {"\u202eadA", "invisible"},   // a right-to-left override
        {"Ada\ufeff", "invisible"},   // a byte order mark
        {"\xc3", "UTF-8"},            // cut short
        {"\xc0\xaf", "UTF-8"},        // an overlong '/'
        {"\xed\xa0\x80", "UTF-8"},    // a surrogate
        {"\xff", "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string problem = EntrantNameProblem(c.name);
        if (!c.refusedFor)
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.refusedFor), std::string::npos) << problem;
    }
}

}  // namespace
}  // namespace hexpeg::platform
