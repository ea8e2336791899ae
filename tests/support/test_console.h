// A console for tests: keys given as a key script, the transcript kept.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

// Sets up a console that reads its keys from `keys` and keeps its transcript.
void useTestConsole(Console& console, std::string_view keys = "");
// The screen row without its trailing blanks.
std::string trimmedRow(const Console& console, int row);
