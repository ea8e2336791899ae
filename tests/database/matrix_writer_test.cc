// Writing a matrix: which names the data-file layout can hold and how they
// are written, and the three files replaced together or not at all.
#include "database/matrix_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/without_root.h"

namespace fs = std::filesystem;

namespace {

// Each writable name is written so that the program's reader takes it back
// as it is; the others are refused.
TEST(MatrixWriter, NamesAsTheItemsOfTheirLines) {
  struct Case {
    std::string name;
    const char* item;  // null: not writable
  } cases[] = {
      {"Candida albicans", "Candida albicans"},
      {"Genus species, var. minor", "\"Genus species, var. minor\""},
      {"Candida \"x\"", "Candida \"x\""},
      {"Candida \x82", "Candida \x82"},
      {"\"Quoted\" yeast", nullptr},
      {"Genus, \"x\"", nullptr},
      {"", nullptr},
      {" leading blank", nullptr},
      {"trailing blank ", nullptr},
      {"tab\tinside", nullptr},
      {"end\x1A" "mark", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nameWritable(c.name), c.item != nullptr);
    if (c.item == nullptr) continue;
    EXPECT_EQ(nameItem(c.name), c.item);
    TempDir dir;
    dir.write("names.dat", nameItem(c.name) + "\r\n" + nameItem(c.name) + "\r\n");
    std::vector<PlacedItem> items = readPlacedItems(dir.file("names.dat"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, c.name);
    EXPECT_EQ(items[1].text, c.name);
    EXPECT_EQ(items[1].line, 2);
  }
}

std::vector<std::string> entries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(MatrixWriter, FilesAreReplacedTogetherOrNotAtAll) {
  struct Case {
    const char* what;
    bool replace;
    bool directoryInTheWay;  // the last file's name is a directory
    bool written;
    const char* failure;
  } cases[] = {
      {"files there, replaced", true, false, true, ""},
      {"files there, kept", false, false, false, "a.dat exists already"},
      {"a directory in the way", true, true, false, "c.dat is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("a.dat", "old a");
    dir.write("b.dat", "old b");
    if (c.directoryInTheWay) fs::create_directory(dir.file("c.dat"));
    std::string failure;
    bool written = writeFilesTogether({{dir.file("a.dat"), "new a"}, {dir.file("b.dat"), "new b"}, {dir.file("c.dat"), "new c"}},
                                      c.replace, failure);
    EXPECT_EQ(written, c.written);
    EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    // Nothing else: no temporary file is left behind.
    const std::vector<std::string> all = {"a.dat", "b.dat", "c.dat"}, old = {"a.dat", "b.dat"};
    EXPECT_EQ(entries(dir.path), c.written || c.directoryInTheWay ? all : old);
    EXPECT_EQ(readWholeFile(dir.file("a.dat")), c.written ? "new a" : "old a");
    EXPECT_EQ(readWholeFile(dir.file("b.dat")), c.written ? "new b" : "old b");
  }
}

TEST(MatrixWriter, ADirectoryThatCannotBeWrittenGetsNoFile) {
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path.c_str(), 0555), 0);
  EXPECT_TRUE(holdsWithoutRootRights([&] {
    std::string failure;
    bool written = writeFilesTogether({{dir.file("a.dat"), "a"}}, true, failure);
    return !written && failure.find("cannot write " + dir.file("a.dat")) == 0 && entries(dir.path).empty();
  }));
  ::chmod(dir.path.c_str(), 0755);
}

}  // namespace
