// Entering the isolate's results: one test at a time, or all in one line.
#pragma once

struct Run;
struct Console;

void enterResultsPerTest(Run& run);
void enterResultsAsLine(Run& run);
