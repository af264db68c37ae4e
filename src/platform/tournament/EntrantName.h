// EntrantName: the one rule for a name an entrant plays under, kept by the game and the server.
#pragma once

#include <string>
#include <string_view>

namespace hexpeg::platform {

/// The most characters (Unicode code points) a name may have.
constexpr int kMaxEntrantNameCharacters = 32;

/// Why `name` cannot be an entrant's name, or empty when it can: UTF-8 of 1 to
/// kMaxEntrantNameCharacters visible characters of any script, spaces inside but not at
/// either end. Controls, invisible and direction-changing characters are refused: a name is
/// shown to every other entrant on leaderboards and the standings page.
std::string EntrantNameProblem(std::string_view name);

}  // namespace hexpeg::platform
