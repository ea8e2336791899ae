#include "console/item_reader.h"

#include "console/fatal.h"

void openInput(Console& console, ItemChannels& channels, const std::string& fileName, int channel) {
  if (channels.channel[channel].file != nullptr) fail(console, "File already open");
  channels.channel[channel].file = std::fopen(fileName.c_str(), "rb");
  if (channels.channel[channel].file == nullptr) fail(console, "File not found");
}

void closeInput(ItemChannels& channels, int channel) {
  if (channels.channel[channel].file != nullptr) std::fclose(channels.channel[channel].file);
  channels.channel[channel].file = nullptr;
}

void closeAllInputs(ItemChannels& channels) {
  for (int c = 1; c <= 3; ++c) closeInput(channels, c);
}
