#include "commands/identify_batch.h"

#include <pthread.h>

#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "text/quoted.h"

namespace {

// Rows handed to a thread at a time, and the slots in flight per thread:
// enough to keep every thread busy while the first thread reads and writes.
constexpr std::size_t kRowsPerSlot = 128;
constexpr int kSlotsPerThread = 4;

// A run of rows and, once identified, their records as output text.
struct Slot {
  std::vector<CsvRow> rows;
  std::size_t count = 0;
  std::string output;
  BatchOutcome outcome;
  bool done = false;  // identified, not yet written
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
    ++slot.outcome.rejected;
  }
  appendRecord(slot.output, setup.format, *setup.source, record);
}

void identifySlot(const BatchSetup& setup, Slot& slot, RowWork& work) {
  slot.output.clear();
  slot.outcome = BatchOutcome();
  for (std::size_t k = 0; k < slot.count; ++k) identifyRow(setup, slot.rows[k], work, slot);
}

// Reads up to a slot's worth of rows, skipping empty ones; false when the
// input has no more.
bool fillSlot(CsvReader& reader, Slot& slot) {
  if (slot.rows.size() < kRowsPerSlot) slot.rows.resize(kRowsPerSlot);
  slot.count = 0;
  while (slot.count < kRowsPerSlot && readCsvRow(reader, slot.rows[slot.count])) {
    if (!isEmptyRow(slot.rows[slot.count])) ++slot.count;
  }
  return slot.count > 0;
}

void writeSlot(Slot& slot, std::ostream& out, BatchOutcome& total) {
  out.write(slot.output.data(), static_cast<std::streamsize>(slot.output.size()));
  total.rejected += slot.outcome.rejected;
}

// The threads share a ring of slots. The calling thread reads rows into the
// next free slot and writes finished slots in order; the other threads take
// filled slots in order and identify their rows.
struct Pipeline {
  Pipeline(const BatchSetup& batchSetup, std::size_t slotCount) : setup(batchSetup), slots(slotCount) {}

  const BatchSetup& setup;
  std::vector<Slot> slots;
  std::deque<std::size_t> filled;  // slot numbers, in row order
  bool inputEnded = false;
  std::mutex mutex;
  std::condition_variable workReady, slotDone;

  void work() {
    RowWork rowWork;
    for (;;) {
      std::size_t index;
      {
        std::unique_lock lock(mutex);
        workReady.wait(lock, [&] { return !filled.empty() || inputEnded; });
        if (filled.empty()) return;
        index = filled.front();
        filled.pop_front();
      }
      identifySlot(setup, slots[index], rowWork);
      {
        std::lock_guard lock(mutex);
        slots[index].done = true;
      }
      slotDone.notify_all();
    }
  }

  void writeWhenDone(Slot& slot, std::ostream& out, BatchOutcome& total) {
    {
      std::unique_lock lock(mutex);
      slotDone.wait(lock, [&] { return slot.done; });
    }
    writeSlot(slot, out, total);
    slot.done = false;
  }
};

BatchOutcome identifyOnOneThread(CsvReader& reader, const BatchSetup& setup, std::ostream& out) {
  BatchOutcome total;
  Slot slot;
  RowWork work;
  while (fillSlot(reader, slot)) {
    identifySlot(setup, slot, work);
    writeSlot(slot, out, total);
  }
  return total;
}

}  // namespace

std::string placedMessage(const BatchSetup& setup, int row, const InputFault& fault) {
  std::string message = setup.inputName + ", row " + std::to_string(row);
  if (fault.column > 0) {
    message += ", column " + std::to_string(fault.column);
    if (fault.column <= static_cast<int>(setup.columnNames.size()))
      message += " (" + excerpt(setup.columnNames[static_cast<std::size_t>(fault.column - 1)]) + ")";
  }
  return message + ": " + fault.message;
}

BatchOutcome identifyBatch(CsvReader& reader, const BatchSetup& setup, std::ostream& out) {
  if (setup.threads <= 1) return identifyOnOneThread(reader, setup, out);
  Pipeline pipeline(setup, static_cast<std::size_t>(setup.threads) * kSlotsPerThread);
  std::vector<std::thread> threads;
  // The signals go to this thread, so that Ctrl+C ends a read that waits.
  sigset_t signals, former;
  sigemptyset(&signals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  pthread_sigmask(SIG_BLOCK, &signals, &former);
  for (int t = 0; t < setup.threads; ++t) threads.emplace_back([&pipeline] { pipeline.work(); });
  pthread_sigmask(SIG_SETMASK, &former, nullptr);

  BatchOutcome total;
  const std::size_t slotCount = pipeline.slots.size();
  std::size_t next = 0, written = 0;  // sequence numbers of the slots read and written
  for (;; ++next) {
    Slot& slot = pipeline.slots[next % slotCount];
    if (next - written == slotCount) pipeline.writeWhenDone(pipeline.slots[written++ % slotCount], out, total);
    if (!fillSlot(reader, slot)) break;
    {
      std::lock_guard lock(pipeline.mutex);
      pipeline.filled.push_back(next % slotCount);
    }
    pipeline.workReady.notify_one();
  }
  while (written < next) pipeline.writeWhenDone(pipeline.slots[written++ % slotCount], out, total);
  {
    std::lock_guard lock(pipeline.mutex);
    pipeline.inputEnded = true;
  }
  pipeline.workReady.notify_all();
  for (std::thread& thread : threads) thread.join();
  return total;
}
