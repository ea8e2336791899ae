// The hardcopy set-up: the printer probe and the switch to the printer echo.
#pragma once

struct Run;
struct Console;

void setUpHardcopy(Console& console);
