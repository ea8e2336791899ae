#include "commands/serve_command.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>
#include <memory>

#include "commands/matrix_source.h"
#include "server/web_server.h"

bool splitListenAddress(const std::string& text, std::string& host, int& port) {
  std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string::npos) {
    return false;  // an IPv6 address goes in brackets
  }
  std::string digits = text.substr(colon + 1);
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  return !digits.empty() && error == std::errc() && end == digits.data() + digits.size() && port >= 0 && port <= 65535;
}

void addServeCommand(CLI::App& app, std::function<int()>& command) {
  auto arguments = std::make_shared<ServeArguments>();
  auto database = std::make_shared<std::string>("clinical");
  auto listen = std::make_shared<std::string>("127.0.0.1:8470");
  CLI::App* serve = app.add_subcommand("serve", "identify in a web browser, and over HTTP for laboratory systems");
  serve->add_option("--db", *database, "the database the page opens on: clinical\n(the default) or general")
      ->check(CLI::IsMember({"clinical", "general"}))
      ->option_text("clinical|general");
  serve
      ->add_option("--data-dir", arguments->sources.dataDir,
                   "read the bundled databases from DIR (default:\nas the dialogue looks for them)")
      ->option_text("DIR");
  serve
      ->add_option("--matrix", arguments->sources.matrixDirs,
                   "serve the matrix in DIR too, named by its\nfolder; may be given again")
      ->option_text("DIR")
      ->allow_extra_args(false);
  serve->add_option("--listen", *listen, "the address and port (default 127.0.0.1:8470);\nport 0 picks a free one")
      ->option_text("ADDRESS:PORT");
  serve
      ->add_option("--allow-origin", arguments->settings.allowedOrigins,
                   "let pages of ORIGIN (http://host:port, or *)\ncall the interface; may be given again")
      ->option_text("ORIGIN")
      ->allow_extra_args(false);
  serve
      ->add_option("--identify-limit", arguments->settings.identifyBodyLimit,
                   "the largest body of /api/identify (default 1MiB)")
      ->transform(CLI::AsSizeValue(false))
      ->option_text("BYTES");
  serve
      ->add_option("--batch-limit", arguments->settings.batchBodyLimit,
                   "the largest body of /api/batch (default 64MiB)")
      ->transform(CLI::AsSizeValue(false))
      ->option_text("BYTES");
  serve->add_option("--threads", arguments->settings.threads, "worker threads (default: two per core, at least 4)")
      ->check(CLI::Range(1, 1024))
      ->option_text("N");
  serve->callback([&command, serve, arguments, database, listen] {
    if (arguments->sources.dataDir.empty()) arguments->sources.dataDir = inheritedDataDir(*serve);
    arguments->preferredType = *database == "general" ? 2 : 1;
    if (!splitListenAddress(*listen, arguments->settings.host, arguments->settings.port))
      throw CLI::ValidationError("--listen", "'" + *listen + "' is not ADDRESS:PORT (for example 127.0.0.1:8470)");
    command = [arguments] { return runServe(*arguments, std::cout, std::cerr); };
  });
}
