#include "commands/identify_batch.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "commands/interruption.h"
#include "commands/progress_bar.h"

namespace {

// Rows handed to a thread at a time, and the slots in flight per thread:
// enough to keep every thread busy while one thread reads. A slot is handed
// on with fewer rows when the input has no more at hand, so that a row that
// comes alone through a pipe is identified and written at once.
constexpr std::size_t kRowsPerSlot = 128;
constexpr int kSlotsPerThread = 4;

// How often the reader looks for an interruption or a failed write while it
// waits, and redraws the progress bar; and after how long the bar appears.
constexpr auto kWatchInterval = std::chrono::milliseconds(100);
constexpr auto kProgressDelay = std::chrono::seconds(1);

// A run of rows and, once identified, their records as output text.
struct Slot {
  std::vector<CsvRow> rows;
  std::size_t count = 0;
  std::string output;
  std::vector<std::size_t> recordEnds;  // where each row's record ends in the output
  long rejected = 0;
  std::vector<int> rejectedRows;  // the first few
  bool done = false;              // identified, not yet written
  bool skipped = false;           // passed over, the batch stopping: no records
};

// What each identifying thread keeps from row to row.
struct RowWork {
  Results results;
  IdentificationScratch scratch;
  IsolateRecord record;
};

void identifyRow(const BatchSetup& setup, const CsvRow& row, RowWork& work, Slot& slot) {
  IsolateRecord& record = work.record;
  record.row = row.row;
  record.error.clear();
  InputFault fault;
  const Database& database = setup.source->matrix->database;
  if (readIsolateRow(database, setup.columns, row, work.results, record.strain, fault)) {
    record.identification =
        identify(*setup.basis, work.results, record.strain.value_or(""), setup.settings, work.scratch);
  } else {
    record.error = placedMessage(setup, row.row, fault);
    if (slot.rejectedRows.size() < kNamedRefusedRows) slot.rejectedRows.push_back(row.row);
    ++slot.rejected;
  }
  keptCells(setup.columns, row, record.kept);
  appendRecord(slot.output, setup.format, *setup.source, record);
  slot.recordEnds.push_back(slot.output.size());
}

// Writes the text to the descriptor, or to the stream when there is none;
// gives how much of it went out, and the error number when not all did.
std::size_t writeOut(const BatchSetup& setup, std::ostream& out, const std::string& text, int& error) {
  if (setup.outputFd < 0) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (out) return text.size();
    error = errno;
    return 0;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t wrote = ::write(setup.outputFd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      error = wrote < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return done;
}

// The threads share a ring of slots, numbered in row order. The reading
// thread fills the next free slot and hands it on; the identifying threads
// take the filled slots in order; whichever thread finishes a slot writes
// every finished slot that is next in row order, one writer at a time, and
// flushes, so that a record goes out as soon as those before it have.
struct Pipeline {
  Pipeline(const BatchSetup& batchSetup, std::ostream& output, std::size_t slotCount)
      : setup(batchSetup), out(output), slots(slotCount) {}

  const BatchSetup& setup;
  std::ostream& out;
  std::vector<Slot> slots;
  std::mutex mutex;
  std::condition_variable workReady, slotWritten;
  std::deque<std::size_t> filled;  // sequence numbers of slots to identify, in row order
  std::size_t issued = 0;          // slots handed on
  std::size_t written = 0;         // slots written (or, after a failed write, passed over)
  bool inputEnded = false;
  bool writing = false;  // a thread is writing
  bool stopping = false;  // a write failed or a signal came: identify no more
  BatchOutcome outcome;  // the writer's tally

  Slot& slot(std::size_t sequence) { return slots[sequence % slots.size()]; }

  long recordsWritten() {
    std::lock_guard lock(mutex);
    return outcome.records;
  }

  void work() {
    RowWork rowWork;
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
      s.rejected = 0;
      s.rejectedRows.clear();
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
      bool failed;
      std::size_t whole = 0;  // records that went out whole
      int error = 0;
      {
        std::lock_guard lock(mutex);
        if (written == issued || !slot(written).done) {
          writing = false;
          return;
        }
        next = &slot(written);
        failed = outcome.outputFailed;
      }
      if (!failed && !next->output.empty()) {
        std::size_t wrote = writeOut(setup, out, next->output, error);
        failed = wrote < next->output.size();
        while (whole < next->recordEnds.size() && next->recordEnds[whole] <= wrote) ++whole;
      }
      {
        std::lock_guard lock(mutex);
        if (failed && !outcome.outputFailed) {
          outcome.outputFailed = stopping = true;
          outcome.outputError = error;
        }
        if (!next->skipped && whole > 0) {
          outcome.records += static_cast<long>(whole);
          outcome.lastRowWritten = next->rows[whole - 1].row;
        }
        if (!next->skipped) outcome.rejected += next->rejected;
        for (int row : next->rejectedRows)
          if (outcome.firstRejected.size() < kNamedRefusedRows) outcome.firstRejected.push_back(row);
        next->done = false;
        ++written;
      }
      slotWritten.notify_all();
    }
  }
};

// Reads up to a slot's worth of rows, skipping empty ones, and stops early
// when the input has no more at hand; false when the input has no more.
bool fillSlot(CsvReader& reader, Slot& slot) {
  if (slot.rows.size() < kRowsPerSlot) slot.rows.resize(kRowsPerSlot);
  slot.count = 0;
  while (slot.count < kRowsPerSlot) {
    if (slot.count > 0 && !csvInputAtHand(reader)) break;
    if (!readCsvRow(reader, slot.rows[slot.count])) break;
    if (!isEmptyRow(slot.rows[slot.count])) ++slot.count;
  }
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
        bytes > 0 ? shareLine(what + ", file", static_cast<double>(bytesRead) / static_cast<double>(bytes), seconds,
                              width)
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

std::string placedMessage(const BatchSetup& setup, int row, const InputFault& fault) {
  std::string message = setup.inputName + ", row " + std::to_string(row);
  if (fault.column > 0) {
    message += ", column " + std::to_string(fault.column);
    if (fault.column <= static_cast<int>(setup.columnNames.size()) &&
        !setup.columnNames[static_cast<std::size_t>(fault.column - 1)].empty())
      message += " (" + setup.columnNames[static_cast<std::size_t>(fault.column - 1)] + ")";
  }
  return message + ": " + fault.message;
}

std::string refusedRowsLine(const BatchOutcome& outcome) {
  if (outcome.rejected == 0) return "";
  std::string line = "zytaxa: " + groupedNumber(outcome.rejected) + " of " + groupedNumber(outcome.rows) +
                     (outcome.rows == 1 ? " row" : " rows") + " refused (";
  line += outcome.firstRejected.size() == 1 ? "row " : "rows ";
  for (std::size_t k = 0; k < outcome.firstRejected.size(); ++k) {
    if (k > 0) line += ", ";
    line += groupedNumber(outcome.firstRejected[k]);
  }
  if (static_cast<std::size_t>(outcome.rejected) > outcome.firstRejected.size()) line += ", ...";
  return line + "); their records say why\n";
}

BatchOutcome identifyBatch(CsvReader& reader, const BatchSetup& setup, std::ostream& out) {
  const int threadTotal = std::max(1, setup.threads);
  Pipeline pipeline(setup, out, static_cast<std::size_t>(threadTotal) * kSlotsPerThread);
  std::vector<std::thread> threads;
  for (int t = 0; t < threadTotal; ++t) threads.emplace_back([&pipeline] { pipeline.work(); });

  BatchProgress progress;
  if (setup.showProgress) progress.bar = startProgressBar("rows", 0);
  long rows = 0;
  long long bytesRead = 0;
  for (;;) {
    Slot* slot;
    {
      // Waits for the oldest slot of the ring to be written.
      std::unique_lock lock(pipeline.mutex);
      while (!pipeline.slotWritten.wait_for(lock, kWatchInterval, [&] {
        return pipeline.issued - pipeline.written < pipeline.slots.size();
      })) {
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
