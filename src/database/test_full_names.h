// The side file of a matrix set that names its tests in full: beside the
// clinical files clinical-tests.csv, beside the general files
// general-tests.csv. A CSV table (UTF-8) with the header row
// `code,name,source` and one row per test, in the order of the test-name
// file: the test's name as the test-name file holds it, the full name a
// microbiologist reads, and where the name and the character come from.
// Two more columns may follow, `error,error_source`: the test's error
// allowance in percent (the chance that a strain reads the other way from
// its species' share) and where that figure comes from.
#pragma once

#include <string>
#include <vector>

namespace zytaxa {

// The side file that belongs beside a set's test-name file (clinical or
// general by the file's name, in the same directory); empty for a test-name
// file of another name.
std::string testFullNamesFile(const std::string& testFile);

// A row of the side file, its cells as the file holds them (UTF-8).
struct TestSideRow {
  bool given = false;  // the file has a row for the test
  std::string name, source;
  std::string error;        // empty, or a number from 0 to 50
  std::string errorSource;  // empty when `error` is
};

struct TestSideFile {
  bool hasErrors = false;         // the header names the error columns
  std::vector<TestSideRow> rows;  // test j at j; element 0 unused
};

// The side file of an opened set read whole, with the checks of
// readTestFullNames, and an error that is not a number from 0 to 50
// refused with its row.
struct SetFile;
TestSideFile readTestSideFile(const SetFile& file, const std::vector<std::string>& testNames, int testCount);

// The side file's bytes for the tests (names in code page 437), with the
// error columns; CR LF line ends.
std::string testSideFileText(const TestSideFile& file, const std::vector<std::string>& testNames, int testCount);

// The full names of tests 1 to testCount, from the side file of an opened
// set, 1-based as testNames is (code page 437 as the data files hold
// names); empty where the side file names no test. Every row must name a
// test of the set, in the order of the test-name file, each test once.
// Throws Fault naming the file, the row and what is wrong.
std::vector<std::string> readTestFullNames(const SetFile& file, const std::vector<std::string>& testNames,
                                           int testCount);

}  // namespace zytaxa
