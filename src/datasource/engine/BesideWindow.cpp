#include "datasource/engine/BesideWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "datasource/engine/ImportThreads.h"
#include "datasource/engine/SourceRecords.h"
#include "platform/Database.h"
#include "platform/UserWindows.h"

namespace lorvane {

namespace {

// Whether a run beside the window is under way: one inside it runs where
// it is asked for. A guard against re-entry only; each run keeps its own
// stop request and progress window.
bool runningBeside = false;

// The status line and the progress window are brought up to date this
// often, whatever the number of rows in between.
constexpr int kStatusMs = 50;
// A shorter import shows no progress window.
constexpr int kProgressWindowMs = 500;

// Whether a thread of its own can open a connection of its own to the
// project's file: not to a database held only in memory, nor while the
// project's connection is inside a transaction that the new rows would
// have to wait for.
bool canOpenBeside(Database& db) {
  const QString path = db.path();
  return !path.isEmpty() && !path.startsWith(':') && !path.startsWith("file:") && !db.inTransaction() &&
         QFileInfo(path).isFile();
}

// Shows `status` on the connection dialog's status line, when it shows the
// import's progress.
void showStatus(bool toDialog, const StatusLine& line, const QString& status) {
  if (toDialog && line) line(status);
}

// Runs `body` on a thread of its own while the window's thread waits for
// it with its events running: the windows keep painting, the connection
// dialog's status line counts the rows, and the progress window the window
// layer shows may stop the run: `body` is handed the run's stop request.
// Exceptions of `body` come out here.
ImportResult runWatched(bool toDialog, const StatusLine& line, const std::function<ImportResult(ImportStop&)>& body) {
  ImportStop stop;
  struct Running {
    Running() { runningBeside = true; }
    ~Running() { runningBeside = false; }
  } running;
  ImportResult result = ImportResult::Failed;
  std::exception_ptr error;
  QEventLoop loop;
  // A thread that cannot be had ends the run here, before anything waits
  // for it.
  std::thread worker = startImportThread([&] {
    try {
      result = body(stop);
    } catch (...) {
      error = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  struct Joined {
    std::thread& thread;
    ~Joined() {
      if (thread.joinable()) thread.join();
    }
  } joined{worker};
  // What the user sees of this run: its progress window, the only one that
  // takes input until the run ends. Nothing without windows.
  UserWindows* windows = userWindows();
  std::unique_ptr<UserWindows::Watch> watch = windows ? windows->watch() : nullptr;
  QElapsedTimer age;
  age.start();
  QTimer tick;
  tick.setInterval(kStatusMs);
  qint64 shown = -1;
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    const qint64 rows = stop.rows();
    const QString status = "Reading row: " + QString::number(rows);
    if (toDialog && rows > 0 && rows != shown) showStatus(true, line, status);
    shown = rows;
    if (watch && age.elapsed() >= kProgressWindowMs && !stop.requested() && watch->showStatus(status)) stop.request();
  });
  tick.start();
  loop.exec();
  worker.join();
  tick.stop();
  watch.reset();
  if (error) std::rethrow_exception(error);
  return result;
}

// Whether work can go to a thread of its own: only from the window's
// thread of an application, and not inside a run that already has one.
bool canRunBeside() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread() && !runningBeside;
}

}  // namespace

ImportResult runBesideWindow(Database& project, bool toDialog, const StatusLine& line,
                             const std::function<ImportResult(Database&, ImportStop*)>& body) {
  if (!canRunBeside() || !canOpenBeside(project)) return body(project, nullptr);
  const QString path = project.path();
  // The import writes to the project's file for it, with the same care and
  // within the same bounds.
  const qint64 pageLimit = project.scalar("PRAGMA max_page_count").toLongLong();
  const qint64 synchronous = project.scalar("PRAGMA synchronous").toLongLong();
  return runWatched(toDialog, line, [&](ImportStop& stop) {
    Database own;
    own.open(path, Database::Mode::ReadWrite, Database::Role::Worker);
    // Room for a part of the rows (they are committed a part at a time) and
    // the pages above them.
    own.execute("PRAGMA cache_size = -8192");
    own.execute("PRAGMA temp_store = MEMORY");
    own.execute("PRAGMA max_page_count = " + QString::number(pageLimit));
    own.execute("PRAGMA synchronous = " + QString::number(synchronous));
    return body(own, &stop);
  });
}

namespace {

// Runs `work` on a thread of its own and waits for it, until `stop` (when
// given) is asked for: then ImportStopped comes out at once and the thread
// is left to end by itself.
void runAbandonable(std::function<void()> work, const ImportStop* stop) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::exception_ptr error;
  };
  auto shared = std::make_shared<Shared>();
  startImportThread([shared, work = std::move(work)] {
    std::exception_ptr error;
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(shared->mutex);
    shared->error = error;
    shared->finished = true;
    shared->done.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(shared->mutex);
  while (!shared->finished) {
    shared->done.wait_for(lock, std::chrono::milliseconds(40));
    if (shared->finished) break;
    if (stop && stop->requested()) throw ImportStopped{};
  }
  if (shared->error) std::rethrow_exception(shared->error);
}

}  // namespace

void runBesideWindow(std::function<void()> work) {
  if (canRunBeside()) {
    runWatched(false, {}, [&work](ImportStop& stop) {
      runAbandonable(std::move(work), &stop);
      return ImportResult::Imported;
    });
  } else {
    runAbandonable(std::move(work), nullptr);
  }
}

}  // namespace lorvane
