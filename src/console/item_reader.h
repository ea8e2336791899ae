// Reading items from the data files and from the built-in items.
#pragma once

#include <array>
#include <cstdio>
#include <string>

struct Console;

// One data-file input channel.
struct InputChannel {
  FILE* file = nullptr;
};

// Channels 1 to 3 (index 0 unused).
struct ItemChannels {
  std::array<InputChannel, 4> channel;
};

// The built-in items, read front to back through one position.
struct BuiltInItems {
  size_t position = 0;
};

void openInput(Console& console, ItemChannels& channels, const std::string& fileName, int channel);
void closeInput(ItemChannels& channels, int channel);
void closeAllInputs(ItemChannels& channels);
