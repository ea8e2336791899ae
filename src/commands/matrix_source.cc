#include "commands/matrix_source.h"

#include <CLI/CLI.hpp>
#include <memory>


namespace {

constexpr int kClinical = 1;
constexpr int kGeneral = 2;

int typeNamed(const std::string& name) { return name == "general" ? kGeneral : kClinical; }

}  // namespace

const char* databaseTypeName(int databaseType) { return databaseType == kGeneral ? "general" : "clinical"; }

CLI::App* matrixCommand(CLI::App& app) {
  std::vector<CLI::App*> existing = app.get_subcommands([](CLI::App* sub) { return sub->get_name() == "matrix"; });
  if (!existing.empty()) return existing.front();
  CLI::App* matrix = app.add_subcommand("matrix", "import, export, check, evaluate, validate and\nshow a matrix of any size");
  matrix->require_subcommand(1);
  return matrix;
}

std::function<void()> addMatrixSourceOptions(CLI::App& command, MatrixSource& source) {
  auto set = std::make_shared<std::string>("clinical");
  auto database = std::make_shared<std::string>("clinical");
  CLI::Option* directory =
      command.add_option("DIR", source.directory, "the matrix's directory")->option_text("DIR");
  CLI::Option* as = command.add_option("--as", *set, "its set of files, clinical (ZYA..., the\ndefault) or general (ZYB...)")
                        ->check(CLI::IsMember({"clinical", "general"}))
                        ->option_text("clinical|general");
  CLI::Option* db = command.add_option("--db", *database, "the catalogue's database instead, found\nas the dialogue finds it")
                        ->check(CLI::IsMember({"clinical", "general"}))
                        ->option_text("clinical|general");
  CLI::Option* dataDir =
      command.add_option("--data-dir", source.dataDir, "with --db: read it from DIR")->option_text("DIR");
  directory->excludes(db);
  as->needs(directory);
  dataDir->needs(db);
  return [&command, &source, directory, db, set, database] {
    if (directory->count() == 0 && db->count() == 0)
      throw CLI::RequiredError("a matrix is needed: its directory DIR, or --db clinical|general",
                               CLI::ExitCodes::RequiredError);
    source.databaseType = typeNamed(directory->count() > 0 ? *set : *database);
    if (source.dataDir.empty()) source.dataDir = inheritedDataDir(command);
  };
}

std::string inheritedDataDir(const CLI::App& command) {
  const CLI::App* top = &command;
  while (top->get_parent() != nullptr) top = top->get_parent();
  const CLI::Option* topDataDir = top->get_option_no_throw("--data-dir");
  if (topDataDir == nullptr || topDataDir->count() == 0) return "";
  return topDataDir->as<std::string>();
}

MatrixFiles matrixSourceFiles(const MatrixSource& source) {
  if (!source.directory.empty()) return catalogueFiles(source.databaseType, source.directory);
  return catalogueFiles(source.databaseType, catalogueDirectory(source.databaseType, source.dataDir));
}
