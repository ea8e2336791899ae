#include "commands/identify_batch.h"

#include <limits.h>
#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "commands/interruption.h"
#include "commands/progress_bar.h"
#include "text/tell.h"

namespace zytaxa {

namespace {

// Rows handed to a thread at a time, and the slots in flight per thread:
// enough to keep every thread busy while one thread reads. A slot is handed
// on with fewer rows when the input has no more at hand, so that a row that
// comes alone through a pipe is identified and written at once.
constexpr std::size_t kRowsPerSlot = 128;
constexpr int kSlotsPerThread = 4;
// The bytes of rows in flight over all threads together: once the slots
// handed on hold this much, the reader waits for one to be written, so that
// memory does not grow with the thread count when rows are long.
constexpr std::size_t kBytesInFlight = std::size_t{8} << 20;
constexpr int kSlotBytesMapped = 1 << 17;
// A slot is full once its rows hold this many bytes.
constexpr std::size_t kSlotBytes = 1 << 18;

// How often the reader looks for an interruption or a failed write while it
// waits, and redraws the progress bar; and after how long the bar appears.
constexpr auto kWatchInterval = std::chrono::milliseconds(100);
constexpr auto kProgressDelay = std::chrono::seconds(1);
// How long a stop waits for a reader that takes nothing to take the rest of
// the record being written, before that record is left cut short.
constexpr auto kCutAfter = std::chrono::seconds(1);

// A run of rows and, once identified, their records as output text.
struct Slot {
  std::vector<CsvRow> rows;
  std::size_t count = 0;
  std::size_t bytes = 0;  // held by its rows once filled
  std::string output;
  std::vector<std::size_t> recordEnds;  // where each row's record ends in the output
  long refused = 0;
  std::vector<int> refusedRows;  // the first few
  bool done = false;             // identified, not yet written
  bool skipped = false;          // passed over, the batch stopping: no records
};

// What each identifying thread keeps from row to row.
struct ThreadWork {
  RowWork row;
  IsolateRecord record;
};

void identifyRow(const BatchSetup& setup, const CsvRow& row, ThreadWork& work, Slot& slot) {
  IsolateRecord& record = work.record;
  if (!identifyRow(*setup.basis, setup.source->matrix->database, setup.table, setup.settings, row, work.row, record)) {
    if (slot.refusedRows.size() < kNamedRefusedRows) slot.refusedRows.push_back(row.row);
    ++slot.refused;
  }
  appendRecord(slot.output, setup.format, *setup.source, record);
  slot.recordEnds.push_back(slot.output.size());
  // The room of an unusually long row's strain and cells is given back, so
  // that what a thread keeps from row to row does not grow with the rows.
  // The record is moved out and dropped: assigning an empty record would
  // keep its strings' room, since an empty string's move leaves the target's
  // buffer in place.
  constexpr std::size_t kKeptRowBytes = 1 << 16;
  if (row.cells.heldBytes() > kKeptRowBytes) (void)std::exchange(record, IsolateRecord{});
}

// How a slot's text went out.
struct Written {
  std::size_t bytes = 0;
  int error = 0;         // the error number of a failed write; 0 when none failed
  bool stopped = false;  // a signal stopped the writing before the end
};

// Whether writes to the descriptor can wait for a reader: a pipe, a socket
// or a terminal, which are then watched so that a stop is seen while the
// reader takes nothing.
bool mayWaitForReader(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return false;
  return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) || isatty(fd) != 0;
}

// Writes the records of a slot to the descriptor, or to the stream when
// there is none. Where the output can make the writing wait, it is written
// in pieces a pipe takes whole once it says it has room, and a signal that
// stops the batch while the reader takes nothing ends the writing at a
// record's end, or after kCutAfter amid a record.
Written writeOut(const BatchSetup& setup, std::ostream& out, const Slot& slot, bool watched) {
  const std::string& text = slot.output;
  Written result;
  if (setup.outputFd < 0) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (out) {
      result.bytes = text.size();
    } else {
      result.error = errno != 0 ? errno : EIO;
    }
    return result;
  }
  std::chrono::steady_clock::time_point stopSeen{};
  while (result.bytes < text.size()) {
    std::size_t piece = text.size() - result.bytes;
    if (watched) {
      pollfd output{setup.outputFd, POLLOUT, 0};
      int ready = poll(&output, 1, static_cast<int>(kWatchInterval.count()));
      if (ready <= 0) {
        if (ready < 0 && errno != EINTR) {
          result.error = errno;
          return result;
        }
        if (interruptingSignal() != 0) {
          const auto now = std::chrono::steady_clock::now();
          const bool atRecordEnd = result.bytes == 0 || std::find(slot.recordEnds.begin(), slot.recordEnds.end(),
                                                                  result.bytes) != slot.recordEnds.end();
          if (stopSeen == std::chrono::steady_clock::time_point{}) stopSeen = now;
          if (atRecordEnd || now - stopSeen >= kCutAfter) {
            result.stopped = true;
            return result;
          }
        }
        continue;
      }
      piece = std::min<std::size_t>(piece, PIPE_BUF);
    }
    ssize_t wrote = ::write(setup.outputFd, text.data() + result.bytes, piece);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      result.error = wrote < 0 ? errno : EIO;
      return result;
    }
    result.bytes += static_cast<std::size_t>(wrote);
  }
  return result;
}

// The threads share a ring of slots, numbered in row order. The reading
// thread fills the next free slot and hands it on; the identifying threads
// take the filled slots in order; whichever thread finishes a slot writes
// every finished slot that is next in row order, one writer at a time, and
// flushes, so that a record goes out as soon as those before it have.
struct Pipeline {
  Pipeline(const BatchSetup& batchSetup, std::ostream& output, std::size_t slotCount)
      : setup(batchSetup),
        out(output),
        slots(slotCount),
        watchedOutput(batchSetup.outputFd >= 0 && mayWaitForReader(batchSetup.outputFd)) {}

  const BatchSetup& setup;
  std::ostream& out;
  std::vector<Slot> slots;
  const bool watchedOutput;  // writes may wait for a reader: watch them
  std::mutex mutex;
  std::condition_variable workReady, slotWritten;
  std::deque<std::size_t> filled;  // sequence numbers of slots to identify, in row order
  std::size_t issued = 0;          // slots handed on
  std::size_t written = 0;         // slots written (or, after a failed write, passed over)
  std::size_t bytesInFlight = 0;   // held by the rows of the slots handed on and not yet written
  bool inputEnded = false;
  bool writing = false;   // a thread is writing
  bool stopping = false;  // a write failed or a signal came: identify no more
  BatchOutcome outcome;   // the writer's tally

  Slot& slot(std::size_t sequence) { return slots[sequence % slots.size()]; }

  long recordsWritten() {
    std::lock_guard lock(mutex);
    return outcome.records;
  }

  void work() {
    ThreadWork rowWork;
    for (;;) {
      std::size_t sequence;
      bool skip;
      {
        std::unique_lock lock(mutex);
        workReady.wait(lock, [&] { return !filled.empty() || inputEnded; });
        if (filled.empty()) return;
        sequence = filled.front();
        filled.pop_front();
        skip = stopping;
      }
      Slot& s = slot(sequence);
      s.output.clear();
      s.recordEnds.clear();
      s.refused = 0;
      s.refusedRows.clear();
      s.skipped = skip;
      if (!skip)
        for (std::size_t k = 0; k < s.count; ++k) identifyRow(setup, s.rows[k], rowWork, s);
      {
        std::lock_guard lock(mutex);
        s.done = true;
        if (writing) continue;  // the writer sees it before it stops
        writing = true;
      }
      writeReady();
    }
  }

  // Writes the finished slots next in order; called with `writing` taken.
  void writeReady() {
    for (;;) {
      Slot* next;
      bool halted;            // a write failed or was stopped: nothing more goes out
      std::size_t whole = 0;  // records that went out whole
      Written result;
      {
        std::lock_guard lock(mutex);
        if (written == issued || !slot(written).done) {
          writing = false;
          return;
        }
        next = &slot(written);
        halted = outcome.outputFailed || outcome.writingStopped;
      }
      if (!halted && !next->output.empty()) {
        result = writeOut(setup, out, *next, watchedOutput);
        while (whole < next->recordEnds.size() && next->recordEnds[whole] <= result.bytes) ++whole;
      }
      // The room of unusually long rows and records is given back once they
      // are written, so that slots waiting to be filled again hold nothing.
      constexpr std::size_t kKeptOutput = 1 << 18;
      if (next->output.capacity() > kKeptOutput) std::string().swap(next->output);
      for (std::size_t k = 0; k < next->count; ++k) next->rows[k].cells.clear();
      {
        std::lock_guard lock(mutex);
        if (result.error != 0) {
          outcome.outputFailed = stopping = true;
          outcome.outputError = result.error;
        }
        if (result.stopped) {
          outcome.writingStopped = stopping = true;
          outcome.recordCut = whole == 0 ? result.bytes > 0 : next->recordEnds[whole - 1] < result.bytes;
        }
        if (!next->skipped && whole > 0) {
          outcome.records += static_cast<long>(whole);
          outcome.lastRowWritten = next->rows[whole - 1].row;
        }
        if (!next->skipped) outcome.refused += next->refused;
        for (int row : next->refusedRows)
          if (outcome.firstRefused.size() < kNamedRefusedRows) outcome.firstRefused.push_back(row);
        next->done = false;
        bytesInFlight -= next->bytes;
        ++written;
      }
      slotWritten.notify_all();
    }
  }
};

// Reads up to a slot's worth of rows, skipping empty ones, and stops early
// when the input has no more at hand; false when the input has no more. A
// slot is full at kRowsPerSlot rows or once its rows hold kSlotBytes, so
// that the rows in flight are bounded in bytes too.
bool fillSlot(CsvReader& reader, Slot& slot) {
  if (slot.rows.size() < kRowsPerSlot) slot.rows.resize(kRowsPerSlot);
  slot.count = 0;
  std::size_t bytes = 0;
  while (slot.count < kRowsPerSlot && bytes < kSlotBytes) {
    if (slot.count > 0 && !csvInputAtHand(reader)) break;
    if (!readCsvRow(reader, slot.rows[slot.count])) break;
    if (isEmptyRow(slot.rows[slot.count])) continue;
    bytes += slot.rows[slot.count].cells.heldBytes();
    ++slot.count;
  }
  slot.bytes = bytes;
  return slot.count > 0;
}

// The progress bar's line: rows done, rows a second, the share of the file.
struct BatchProgress {
  ProgressBar bar;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastDrawn;
  bool shown = false;

  void draw(long rows, long long bytesRead, long long bytes) {
    if (bar.stream == nullptr) return;
    const auto now = std::chrono::steady_clock::now();
    const auto elapsed = now - start;
    if (elapsed < kProgressDelay || now - lastDrawn < kWatchInterval) return;
    lastDrawn = now;
    double seconds = std::chrono::duration<double>(elapsed).count();
    std::string what = "rows " + groupedNumber(rows) + " (" +
                       groupedNumber(static_cast<long long>(static_cast<double>(rows) / seconds)) + " a second)";
    // Two columns are left free for the terminal's echo of a Ctrl+C.
    const int width = std::max(0, bar.width - 2);
    std::string line =
        bytes > 0
            ? shareLine(what + ", file", static_cast<double>(bytesRead) / static_cast<double>(bytes), seconds, width)
            : what.substr(0, static_cast<std::size_t>(std::max(0, width - 1)));
    std::fprintf(bar.stream, "\r%s\033[K", line.c_str());
    std::fflush(bar.stream);
    shown = true;
  }
  void end() {
    if (shown) endProgress(bar);
  }
};

// Whether the batch is to stop: a signal came or a write failed.
bool shouldStop(Pipeline& pipeline) {
  if (interruptingSignal() != 0) return true;
  std::lock_guard lock(pipeline.mutex);
  return pipeline.outcome.outputFailed;
}

// Waits until the input has more at hand, watching for a reason to stop and
// redrawing the progress bar; false when the batch is to stop.
bool waitForInput(CsvReader& reader, const BatchSetup& setup, Pipeline& pipeline, BatchProgress& progress,
                  long long bytesRead) {
  if (setup.inputFd < 0) return !shouldStop(pipeline);
  while (!csvInputAtHand(reader)) {
    if (shouldStop(pipeline)) return false;
    pollfd watched{setup.inputFd, POLLIN, 0};
    int ready = poll(&watched, 1, static_cast<int>(kWatchInterval.count()));
    if (ready > 0) break;  // readable, or ended
    if (ready < 0 && errno != EINTR) break;
    progress.draw(pipeline.recordsWritten(), bytesRead, setup.inputBytes);
  }
  return !shouldStop(pipeline);
}

}  // namespace

std::string groupedNumber(long long number) {
  std::string digits = std::to_string(number < 0 ? -number : number);
  std::string out = number < 0 ? "-" : "";
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return out;
}

std::string refusedRowsLine(const BatchOutcome& outcome) {
  if (outcome.refused == 0) return "";
  std::string line = groupedNumber(outcome.refused) + " of " + groupedNumber(outcome.rows) +
                     (outcome.rows == 1 ? " row" : " rows") + " refused (";
  line += outcome.firstRefused.size() == 1 ? "row " : "rows ";
  for (std::size_t k = 0; k < outcome.firstRefused.size(); ++k) {
    if (k > 0) line += ", ";
    line += groupedNumber(outcome.firstRefused[k]);
  }
  if (static_cast<std::size_t>(outcome.refused) > outcome.firstRefused.size()) line += ", ...";
  return toldLine(line + "); their records say why");
}

BatchOutcome identifyBatch(CsvReader& reader, const BatchSetup& setup, std::ostream& out) {
  // Long rows and records are mapped and given back whole when freed: with
  // the allocator's threshold left to rise, each thread's heap would keep
  // the room of the longest it has seen.
  mallopt(M_MMAP_THRESHOLD, kSlotBytesMapped);
  const int threadTotal = std::max(1, setup.threads);
  Pipeline pipeline(setup, out, static_cast<std::size_t>(threadTotal) * kSlotsPerThread);
  std::vector<std::thread> threads;
  // The signals go to this thread, so that Ctrl+C ends a read that waits.
  sigset_t signals, former;
  sigemptyset(&signals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  pthread_sigmask(SIG_BLOCK, &signals, &former);
  for (int t = 0; t < threadTotal; ++t) threads.emplace_back([&pipeline] { pipeline.work(); });
  pthread_sigmask(SIG_SETMASK, &former, nullptr);

  BatchProgress progress;
  if (setup.showProgress) progress.bar = startProgressBar("rows", 0);
  long rows = 0;
  long long bytesRead = 0;
  for (;;) {
    Slot* slot;
    {
      // Waits for the oldest slot of the ring to be written, and for room
      // under the bytes in flight (one slot is always let through).
      std::unique_lock lock(pipeline.mutex);
      auto room = [&] {
        const std::size_t inFlight = pipeline.issued - pipeline.written;
        return inFlight < pipeline.slots.size() && (inFlight == 0 || pipeline.bytesInFlight < kBytesInFlight);
      };
      while (!pipeline.slotWritten.wait_for(lock, kWatchInterval, room)) {
        const long records = pipeline.outcome.records;
        lock.unlock();
        progress.draw(records, bytesRead, setup.inputBytes);
        lock.lock();
      }
      slot = &pipeline.slot(pipeline.issued);
    }
    if (!waitForInput(reader, setup, pipeline, progress, bytesRead)) break;
    if (!fillSlot(reader, *slot)) break;
    rows += static_cast<long>(slot->count);
    bytesRead = reader.bytesRead;
    {
      std::lock_guard lock(pipeline.mutex);
      pipeline.bytesInFlight += slot->bytes;
      pipeline.filled.push_back(pipeline.issued++);
    }
    pipeline.workReady.notify_one();
    progress.draw(pipeline.recordsWritten(), bytesRead, setup.inputBytes);
  }
  {
    std::lock_guard lock(pipeline.mutex);
    pipeline.inputEnded = true;
    if (interruptingSignal() != 0) pipeline.stopping = true;
  }
  pipeline.workReady.notify_all();
  for (std::thread& thread : threads) thread.join();
  progress.end();

  BatchOutcome outcome = pipeline.outcome;
  outcome.rows = rows;
  outcome.signal = interruptingSignal();
  return outcome;
}

}  // namespace zytaxa
