#include "output/SaveAsImage.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "datasource/engine/DataImport.h"
#include "datasource/engine/Refresh.h"
#include "datasource/engine/FieldLists.h"
#include "items/TellItemNotices.h"
#include "output/TellImageFile.h"
#include "output/PrinterMetrics.h"
#include "drawing/LabelRenderer.h"
#include "drawing/SheetRenderer.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/AppError.h"
#include "platform/Log.h"
#include "windowkit/Prompt.h"
#include "platform/SafeFiles.h"
#include "platform/Settings.h"
#include "windowkit/OkCancelRow.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "windowkit/ProgressPopup.h"
#include "windowkit/BusyWindow.h"
#include "store/Project.h"
#include "windowkit/WindowSetup.h"

namespace lorvane {

namespace {

const QString kModule = QStringLiteral("ResolutionDialog");
const QString kCancelled = QStringLiteral("-999");
const QString kTypeList = QStringLiteral("*.png;;*.gif;;*.bmp;;*.wmf;;*.pcx;;*.tiff;;*.tga");

// Renders and writes the images of a run on every core: each worker draws
// with its own copy of the design. The window's thread hands out the rows
// and takes, in the rows' order, what became of each label.
class ImageWorkers {
 public:
  // `take` takes what became of one label (why it could not be drawn, if
  // so, and its file), on the window's thread; false ends the run.
  using Taker = std::function<bool(std::optional<Failure>, ImageFileOutcome)>;
  ImageWorkers(LabelRenderer& renderer, std::int32_t dpi, QString fileType, Taker take)
      : dpi_(dpi), fileType_(std::move(fileType)), take_(std::move(take)) {
    const int n = std::max(1, QThread::idealThreadCount());
    // A few labels per worker keep every core busy while the window's
    // thread reads the next rows; more would only hold images in memory.
    limit_ = static_cast<size_t>(2 * n);
    for (int i = 0; i < n; ++i) {
      std::shared_ptr<LabelRenderer> copy = renderer.copyForThread();
      threads_.emplace_back([this, copy] { work(*copy); });
    }
  }
  ~ImageWorkers() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  ImageWorkers(const ImageWorkers&) = delete;
  ImageWorkers& operator=(const ImageWorkers&) = delete;

  // Waits until another label may be queued; false once an earlier label
  // failed, which ends the run.
  bool ready() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!takeReady(lock)) return false;
      // The first label goes alone: a design that cannot be drawn at all
      // ends the run there, before other rows are listed or started.
      if (given_ - taken_ < (taken_ == 0 ? 1 : limit_)) return true;
      // Full: the oldest label is the next to be taken.
      done_.wait(lock, [&] { return results_.count(taken_) != 0; });
    }
  }

  // Queues one label (after ready()).
  void add(LabelRow row, const QString& target) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back({given_++, std::move(row), target});
    }
    wake_.notify_one();
  }

  // What the items of the labels taken so far met (a refused font), each
  // once, for the window to tell when the run is over.
  std::vector<ItemNotice> takeNotices() { return std::exchange(notices_, {}); }

  // Waits for every queued label and takes what became of it.
  void finish() {
    std::unique_lock lock(mutex_);
    while (taken_ < given_) {
      done_.wait(lock, [&] { return results_.count(taken_) != 0; });
      if (!takeReady(lock)) {
        // Labels after a failure are not written.
        jobs_.clear();
        done_.wait(lock, [&] { return busy_ == 0; });
        taken_ = given_;
        results_.clear();
      }
    }
  }

 private:
  struct Job {
    size_t index;
    LabelRow row;
    QString target;
  };
  struct Result {
    ImageFileOutcome outcome;
    std::optional<Failure> failure;
    std::vector<ItemNotice> notices;
  };

  void work(LabelRenderer& renderer) {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return closing_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
        ++busy_;
      }
      Result result;
      // Labels after one that failed are not drawn, as far as they have not
      // been started yet.
      if (!stopped_ && job.index < failedAt_.load()) {
        QString missing;
        const QImage picture = renderer.renderRow(false, &job.row, missing, dpi_);
        result.failure = renderer.takeFailure();
        result.notices = renderer.takeNotices();
        result.outcome = writeImageFileQuietly(picture, job.target, fileType_, dpi_, dpi_);
        if (!result.outcome.written) {
          size_t failed = failedAt_.load();
          while (job.index < failed && !failedAt_.compare_exchange_weak(failed, job.index)) {
          }
        }
      }
      {
        std::lock_guard lock(mutex_);
        results_.emplace(job.index, std::move(result));
        --busy_;
      }
      done_.notify_all();
    }
  }

  // Takes the finished labels next in order; false once one failed. Called
  // with the lock held, which it lets go while the label is taken.
  bool takeReady(std::unique_lock<std::mutex>& lock) {
    while (!stopped_) {
      auto it = results_.find(taken_);
      if (it == results_.end()) return true;
      Result result = std::move(it->second);
      results_.erase(it);
      ++taken_;
      addItemNotices(notices_, std::move(result.notices));
      lock.unlock();
      const bool written = take_(std::move(result.failure), std::move(result.outcome));
      lock.lock();
      if (!written) stopped_ = true;
    }
    return false;
  }

  std::int32_t dpi_;
  QString fileType_;
  size_t limit_ = 1;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<Job> jobs_;
  std::map<size_t, Result> results_;
  size_t given_ = 0;
  size_t taken_ = 0;
  int busy_ = 0;
  bool closing_ = false;
  Taker take_;
  std::vector<ItemNotice> notices_;  // the window's thread's
  std::atomic<bool> stopped_{false};
  std::atomic<size_t> failedAt_{SIZE_MAX};
  std::vector<std::thread> threads_;
};

}  // namespace

ResolutionDialog::ResolutionDialog(PrinterSystem& printers, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      printers_(printers) {
  setObjectName("ResolutionDialog");
  setWindowTitle("Resolution");
  setModal(true);
  auto* column = new QVBoxLayout(this);
  resolutionBox_ = new QComboBox(this);
  resolutionBox_->setObjectName("resolutionBox");
  resolutionBox_->setEditable(false);
  column->addWidget(resolutionBox_);
  const OkCancelRow buttons = makeOkCancelRow(this);
  okButton_ = buttons.ok;
  cancelButton_ = buttons.cancel;
  connect(okButton_, &QPushButton::clicked, this, [this] { applyChoices(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { cancelDialog(); });
  column->addLayout(buttons.layout);
  column->setSizeConstraint(QLayout::SetFixedSize);
  askForFile();
}

std::int32_t ResolutionDialog::screenResolution() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
  return static_cast<std::int32_t>(RoundToLong(dpi));
}

QString ResolutionDialog::startFolder() {
  const QString last = readSetting(QStringLiteral("Dir"), QStringLiteral("Images"));
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
  return QDir::homePath();
}

void ResolutionDialog::askForFile() {
  guarded(QStringLiteral("askForFile"), kModule, [&] {
    setResult(QDialog::Rejected);
    QString chosenType;
    QString name =
        prompt().saveFileName(this, QStringLiteral("Save as Image"), startFolder(), kTypeList, &chosenType);
    if (!name.isEmpty()) {
      // The next Save as Image starts where this one went.
      writeSetting(QStringLiteral("Dir"), QStringLiteral("Images"), QFileInfo(name).absolutePath());
      // A name typed without an ending takes the type chosen in the list
      // ("*.tiff" gives ".tiff"); an ending typed with the name stays.
      if (QFileInfo(name).suffix().isEmpty()) name += imageEnding(chosenType);
      fileName_ = name;
      fileType_ = name.mid(name.lastIndexOf('.') + 1).left(10).toUpper();
    } else {
      fileType_ = kCancelled;
    }

    const std::int32_t screen = screenResolution();
    const std::int32_t printer = GetPrinterDPI(printers_);
    int marked = -1;
    for (const std::int32_t dpi : kResolutions) {
      QString text = QString::number(dpi) + QStringLiteral("DPI");
      if (dpi == screen) {
        text += QStringLiteral(" (Current Screen Resolution)");
        marked = resolutionBox_->count();
      } else if (dpi == printer) {
        text += QStringLiteral(" (Current Printer Resolution)");
        marked = resolutionBox_->count();
      }
      resolutionBox_->addItem(text, dpi);
    }
    resolutionBox_->setCurrentIndex(marked >= 0 ? marked : 0);
  });
}

bool ResolutionDialog::answerSettled() {
  return guarded(QStringLiteral("answerSettled"), kModule, false, [&] {
    if (fileType_ == kCancelled) {
      noResolutionNeeded_ = false;
      done(QDialog::Rejected);
      return true;
    }
    if (fileType_ == QLatin1String("WMF") || fileType_ == QLatin1String("GIF")) {
      noResolutionNeeded_ = true;
      done(QDialog::Accepted);
      return true;
    }
    noResolutionNeeded_ = false;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->geometry().center());
      move(frame.topLeft());
    }
    return false;
  });
}

void ResolutionDialog::applyChoices() {
  guarded(QStringLiteral("applyChoices"), kModule, [&] {
    if (resolutionBox_->currentIndex() < 0) {
      showMessageBox(QStringLiteral("Please Select a valid Resolution from the dropdown List"), MessageButtons::OK,
             MessageIcon::Information);
      return;
    }
    done(QDialog::Accepted);
  });
}

void ResolutionDialog::cancelDialog() { done(QDialog::Rejected); }

QString ResolutionDialog::fileName() const { return fileName_; }

QString ResolutionDialog::fileType() const { return fileType_; }

std::int32_t ResolutionDialog::resolution() const {
  return guarded(QStringLiteral("resolution"), kModule, 0, [&] {
    if (noResolutionNeeded_) return screenResolution();
    return resolutionBox_->currentData().toInt();
  });
}

QString imageEnding(const QString& chosenType) {
  for (const QString& entry : kTypeList.split(QStringLiteral(";;")))
    if (entry == chosenType.trimmed()) return entry.mid(1);  // "*.tiff" -> ".tiff"
  return QStringLiteral(".png");
}

QString imageBaseName(const QString& fileName, const QString& fileType) {
  // Only the file's own name loses the ending: a folder that happens to
  // carry it stays the folder that was chosen.
  const QFileInfo info(fileName);
  QString base = info.fileName();
  base.remove(QStringLiteral(".") + fileType, Qt::CaseInsensitive);
  return info.path() + QStringLiteral("/") + base;
}

int RemoveAbandonedImageFiles(const QString& folder) {
  // The names the program writes there: images ("<name><row>.<TYPE>", the
  // type in capitals) and "Seq.txt".
  static const QRegularExpression image(QStringLiteral(R"(^.+\.[A-Z0-9]{1,10}$)"));
  const int removed = RemoveAbandonedReplacements(
      folder, [](const QString& target) { return target == QLatin1String("Seq.txt") || image.match(target).hasMatch(); });
  if (removed > 0)
    qCInfo(logOutput).noquote() << "removed" << removed << "half-written images left in" << folder << "by a run that was stopped";
  return removed;
}

namespace {

// One Save as Image run: the files it writes, and what it has to tell,
// gathered in the order it met it. It asks and tells nothing itself.
class ImageRun {
 public:
  ImageRun(Project& project, const ImageExportPlan& plan, const SaveAsImageHooks& renderer)
      : project_(project),
        plan_(plan),
        renderer_(renderer),
        base_(imageBaseName(plan.fileName, plan.fileType)),
        sequenceFile_(QFileInfo(plan.fileName).path() + QStringLiteral("/Seq.txt")) {}

  // One image per row marked for printing, in order, until the last, a
  // cancel or a label that fails.
  void saveRows(Database& db) {
    const QString table = db.tableName(QStringLiteral("DataSource"));
    const qint64 count = countMarkedRows(db, table);
    if (count == 0) return tell(QStringLiteral("There is no data in your data source"));
    // Sources read without a header row get generated column names;
    // their first column is listed in "Seq.txt".
    const QStringList columns = db.columns(table);
    const QString first = columns.size() > 1 ? columns.at(1) : QString();
    listFirst_ = first == QLatin1String("F1") || first == QLatin1String("Field 1");
    if (listFirst_ && !openSequence()) return;
    QStringList shown;
    if (!renderer_.render) {
      startCompiler();
      shown = compiler_->dataColumns();
    }
    MarkedRows rows(db, table, first, shown);
    if (renderer_.render)
      saveOneByOne(rows, count);
    else
      saveOnEveryCore(rows, count);
  }

  // The one image of a label without data.
  void saveLabelWithoutData() {
    std::optional<Failure> failure;
    const QImage picture = render(-1, nullptr, failure);
    takeLabel(std::move(failure), writeImageFileQuietly(picture, base_ + QStringLiteral(".") + plan_.fileType,
                                                        plan_.fileType, plan_.resolution, plan_.resolution));
  }

  // "Seq.txt" put in place with the lines listed so far.
  void finishSequence() {
    std::unique_ptr<ReplacementFile> list = std::move(sequence_);
    if (!list || list->commit()) return;
    if (isDiskFull(*list)) return tellDiskFull(QFileInfo(list->target()).absolutePath());
    throw AppError(75, "Path/File access error: '" + list->target() + "' (" + list->errorString() + ")");
  }

  // Ends the run on the error being handled: the lines of the labels saved
  // so far are kept, and the error is told after the rest.
  void endWithCurrentError() {
    Failure error = failureFromCurrentException(QStringLiteral("saveAsImage"), QStringLiteral("MainWindow"));
    try {
      finishSequence();
    } catch (...) {
    }
    outcome_.told.emplace_back(std::move(error));
  }

  // Closes the progress window and lets go of the design.
  ImageRunOutcome finish() {
    progress_.endRun();
    if (compiler_) addItemNotices(outcome_.notices, compiler_->takeNotices());
    compiler_.reset();
    if (compiled_ && renderer_.release) renderer_.release();
    return std::move(outcome_);
  }

 private:
  void tell(const QString& text) { outcome_.told.emplace_back(messageFailure(text)); }

  // A full disk is told once, whatever else of the run it stops.
  void tellDiskFull(const QString& folder) {
    if (!diskFullTold_) tell(WriteFailureText(ENOSPC, folder));
    diskFullTold_ = true;
  }

  static bool isDiskFull(const ReplacementFile& file) {
    return file.errorCode() == ENOSPC || file.errorCode() == EDQUOT;
  }

  // What became of one label; false ends the run.
  bool takeLabel(std::optional<Failure> failure, ImageFileOutcome image) {
    if (failure) outcome_.told.emplace_back(std::move(*failure));
    if (image.diskFull) {
      if (!diskFullTold_) outcome_.told.emplace_back(std::move(image));
      diskFullTold_ = true;
      return false;
    }
    const bool written = image.written && !image.error;
    if (!image.messages.isEmpty() || image.error) outcome_.told.emplace_back(std::move(image));
    return written;
  }

  // "Seq.txt" as this run leaves it: what it held, and a line for every
  // label listed. False (and the refusal told) when the name is a link.
  bool openSequence() {
    sequence_ = std::make_unique<ReplacementFile>(sequenceFile_);
    if (sequence_->open(true)) return true;
    if (sequence_->targetIsLink()) {
      sequence_.reset();
      tell(linkRefusal(sequenceFile_));
      return false;
    }
    throw AppError(errnum::kPathNotFound, "Path not found: " + sequenceFile_);
  }

  // Lists a row's first column; false (and the full disk told) when the
  // disk is full, which ends the run.
  bool listLine(const QString& value) {
    if (!listFirst_) return true;
    if (sequence_->write(value.toLocal8Bit() + "\r\n")) return true;
    if (isDiskFull(*sequence_)) {
      tellDiskFull(QFileInfo(sequenceFile_).absolutePath());
      return false;
    }
    throw AppError(61, "Disk full: " + sequenceFile_ + " (" + sequence_->errorString() + ")");
  }

  bool cancelled(qint64 done, qint64 count) {
    return progress_.setProgress(double(done), double(count),
                                 QStringLiteral("Saving Label %1 of %2").arg(done).arg(count));
  }

  // The design is read once for the whole run.
  void startCompiler() {
    if (compiler_) return;
    compiler_ = std::make_unique<LabelRenderer>(project_);
    compiler_->beginRun();
  }

  QImage render(std::int32_t id, const LabelRow* row, std::optional<Failure>& failure) {
    compiled_ = true;
    QString errDescription;
    if (renderer_.render) return renderer_.render(id, plan_.resolution, errDescription);
    startCompiler();
    const QImage picture = compiler_->renderRow(false, row, errDescription, plan_.resolution);
    failure = compiler_->takeFailure();
    return picture;
  }

  QString imageFile(const LabelRow& row) const {
    return base_ + QString::number(row.count) + QStringLiteral(".") + plan_.fileType;
  }

  // The labels drawn by the renderer handed in, one after the other.
  void saveOneByOne(MarkedRows& rows, qint64 count) {
    for (qint64 i = 0; i < count; ++i) {
      if (cancelled(i, count)) return tell(QStringLiteral("Operation cancelled"));
      const std::optional<MarkedRows::Row> row = rows.next();
      if (!row || !listLine(row->first)) return;
      std::optional<Failure> failure;
      const QImage picture = render(static_cast<std::int32_t>(row->label.count), &row->label, failure);
      if (!takeLabel(std::move(failure), writeImageFileQuietly(picture, imageFile(row->label), plan_.fileType,
                                                               plan_.resolution, plan_.resolution)))
        return;
    }
  }

  // The labels drawn by the label compiler, on every core.
  void saveOnEveryCore(MarkedRows& rows, qint64 count) {
    compiled_ = true;
    ImageWorkers workers(*compiler_, plan_.resolution, plan_.fileType,
                         [this](std::optional<Failure> failure, ImageFileOutcome image) {
                           return takeLabel(std::move(failure), std::move(image));
                         });
    for (qint64 i = 0; i < count; ++i) {
      if (cancelled(i, count)) {
        // The labels already under way are finished first.
        workers.finish();
        tell(QStringLiteral("Operation cancelled"));
        break;
      }
      if (!workers.ready()) break;
      std::optional<MarkedRows::Row> row = rows.next();
      if (!row || !listLine(row->first)) break;
      const QString target = imageFile(row->label);
      workers.add(std::move(row->label), target);
    }
    workers.finish();
    addItemNotices(outcome_.notices, workers.takeNotices());
  }

  Project& project_;
  const ImageExportPlan& plan_;
  const SaveAsImageHooks& renderer_;
  const QString base_;
  const QString sequenceFile_;
  ImageRunOutcome outcome_;
  // The progress window of this export.
  ProgressRun progress_;
  bool compiled_ = false;
  // The label compiler of this run: made by the first label, gone at the end.
  std::unique_ptr<LabelRenderer> compiler_;
  // Replaces "Seq.txt" when the run ends, however it ends.
  std::unique_ptr<ReplacementFile> sequence_;
  bool listFirst_ = false;
  bool diskFullTold_ = false;
};

}  // namespace

std::optional<ImageExportPlan> planSaveAsImage(Project& project, PrinterSystem& printers, QWidget* mainWindow) {
  try {
    ResolutionDialog dialog(printers, mainWindow);
    applyAppIcon(&dialog);
    if (!dialog.answerSettled()) runModal(dialog);
    if (dialog.result() != QDialog::Accepted) return std::nullopt;

    ImageExportPlan plan;
    plan.fileName = dialog.fileName();
    plan.resolution = dialog.resolution();
    plan.fileType = dialog.fileType();
    if (plan.fileType.isEmpty() || plan.fileName.isEmpty() || plan.resolution == 0) return std::nullopt;

    // What an earlier run killed in the middle left in the folder goes.
    RemoveAbandonedImageFiles(QFileInfo(plan.fileName).path());
    showImportMessages(importRows(project.database(), ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told));
    Database* db = project.database();
    plan.perRow = validDataExists(db) && db;
    return plan;
  } catch (...) {
    ReportError(QStringLiteral("saveAsImage"), QStringLiteral("MainWindow"));
    return std::nullopt;
  }
}

ImageRunOutcome runSaveAsImage(Project& project, const ImageExportPlan& plan, QWidget* mainWindow,
                               const SaveAsImageHooks& renderer) {
  BusyWindow disabled(mainWindow);
  ImageRun run(project, plan, renderer);
  try {
    if (plan.perRow)
      run.saveRows(*project.database());
    else
      run.saveLabelWithoutData();
    run.finishSequence();
  } catch (...) {
    run.endWithCurrentError();
  }
  return run.finish();
}

void tellSaveAsImage(const ImageRunOutcome& outcome) {
  for (const ImageRunNotice& notice : outcome.told) {
    if (const Failure* failure = std::get_if<Failure>(&notice))
      showFailure(*failure);
    else
      tellImageFileOutcome(std::get<ImageFileOutcome>(notice));
  }
  tellItemNotices(outcome.notices);
}

void saveAsImage(Project& project, PrinterSystem& printers, QWidget* mainWindow, const SaveAsImageHooks& renderer) {
  ImageRunOutcome outcome;
  {
    // Busy from the dialog to the end of the run, as one command.
    BusyWindow disabled(mainWindow);
    const std::optional<ImageExportPlan> plan = planSaveAsImage(project, printers, mainWindow);
    if (!plan) return;
    outcome = runSaveAsImage(project, *plan, mainWindow, renderer);
  }
  // Told once the run is over and the window is back.
  tellSaveAsImage(outcome);
}

}  // namespace lorvane
