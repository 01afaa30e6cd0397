// The player's home folder: HOME, or where there is none the account's own,
// as the system's user database has it.
#pragma once

#include <string>

namespace desktop {

// Empty when neither names one.
std::string homeFolder();

}  // namespace desktop
