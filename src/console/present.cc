// Bringing the views up to date with the screen model.
#include <unistd.h>

#include <cerrno>

#include "console/present.h"

#include "console/console.h"

static void writeTranscript(Transcript& transcript) {
  if (transcript.fd < 0) return;
  while (transcript.written < transcript.text.size()) {
    ssize_t n = write(transcript.fd, transcript.text.data() + transcript.written,
                      transcript.text.size() - transcript.written);
    if (n > 0) {
      transcript.written += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      transcript.written = transcript.text.size();  // the reader has gone; keep going
    }
  }
  if (!transcript.keep) {
    transcript.text.clear();
    transcript.written = 0;
  }
}

void presentScreen(Console& console) {
  writeTranscript(console.transcript);
  if (console.terminal.active) drawScreen(console.terminal, console.screen);
  console.terminal.bellPending = false;
  forgetScrolledRows(console.screen);
}
