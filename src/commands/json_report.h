// The JSON Lines output: one object per isolate, for programs to read.
#pragma once

#include <string>

#include "commands/isolate_record.h"

// Appends the record as one line of JSON.
void appendJsonRecord(std::string& out, const ReportSource& source, const IsolateRecord& record);

// The double whose shortest decimal text is the float's own, so that the
// text written reads back as the same float.
double shortestDouble(float value);
