// The serve command: the identification in a web browser and over HTTP.
#pragma once

#include <functional>
#include <string>

namespace CLI {
class App;
}

// Adds `serve` to the program's command line.
void addServeCommand(CLI::App& app, std::function<int()>& command);

// "ADDRESS:PORT" ("[::1]:8470" for IPv6) split into its parts; false when
// it is not one.
bool splitListenAddress(const std::string& text, std::string& host, int& port);
