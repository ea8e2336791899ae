// One row of a CSV table written out: fields quoted where they must be,
// ended with CR LF.
#pragma once

#include <string>
#include <vector>

// A field goes in double quotes when it holds a comma, a quote, a line end
// or blanks at either end.
void appendCsvRow(std::string& out, const std::vector<std::string>& fields);
