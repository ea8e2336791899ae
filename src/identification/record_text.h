// The text output: a compact block per isolate for a person, within 80 columns.
#pragma once

#include <string>

#include "identification/record.h"

void appendTextRecord(std::string& out, const ReportSource& source, const IsolateRecord& record);
