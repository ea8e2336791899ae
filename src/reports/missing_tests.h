// The missing-test evaluation: untested characters that separate the runners-up.
#pragma once

struct Run;
struct Console;

void evaluateMissingTests(Run& run);
