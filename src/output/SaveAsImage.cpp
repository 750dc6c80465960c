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

#include "datasource/DataImport.h"
#include "datasource/Refresh.h"
#include "datasource/FieldLists.h"
#include "items/TellItemNotices.h"
#include "output/ImageWriter.h"
#include "output/PrinterMetrics.h"
#include "output/LabelRenderer.h"
#include "output/SheetRenderer.h"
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
// and tells the user, in the rows' order, what went wrong.
class ImageWorkers {
 public:
  // `tell` tells the user what became of one label's file, on the window's
  // thread; false ends the run.
  using Teller = std::function<bool(const ImageFileOutcome&)>;
  ImageWorkers(LabelRenderer& renderer, std::int32_t dpi, QString fileType, Teller tell)
      : dpi_(dpi), fileType_(std::move(fileType)), tell_(std::move(tell)) {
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
      if (!tellReady(lock)) return false;
      // The first label goes alone: a design that cannot be drawn at all
      // ends the run there, before other rows are listed or started.
      if (given_ - told_ < (told_ == 0 ? 1 : limit_)) return true;
      // Full: the oldest label is the next to be told.
      done_.wait(lock, [&] { return results_.count(told_) != 0; });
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

  // What the items of the labels told so far met (a refused font), each
  // once, for the window to tell when the run is over.
  std::vector<ItemNotice> takeNotices() { return std::exchange(notices_, {}); }

  // Waits for every queued label and tells what went wrong.
  void finish() {
    std::unique_lock lock(mutex_);
    while (told_ < given_) {
      done_.wait(lock, [&] { return results_.count(told_) != 0; });
      if (!tellReady(lock)) {
        // Labels after a failure are not written.
        jobs_.clear();
        done_.wait(lock, [&] { return busy_ == 0; });
        told_ = given_;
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

  // Tells the user about the finished labels next in order; false once one
  // failed. Called with the lock held, which it lets go while telling.
  bool tellReady(std::unique_lock<std::mutex>& lock) {
    while (!stopped_) {
      auto it = results_.find(told_);
      if (it == results_.end()) return true;
      Result result = std::move(it->second);
      results_.erase(it);
      ++told_;
      addItemNotices(notices_, std::move(result.notices));
      lock.unlock();
      if (result.failure) showFailure(*result.failure);
      const bool written = tell_(result.outcome);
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
  size_t told_ = 0;
  int busy_ = 0;
  bool closing_ = false;
  Teller tell_;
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

// Save as Image with the window busy. What the items met on the way is
// added to `notices`, for the caller to tell once the window is back.
void runSaveAsImage(Project& project, PrinterSystem& printers, QWidget* mainWindow, const SaveAsImageHooks& renderer,
                    std::vector<ItemNotice>& notices) {
  BusyWindow disabled(mainWindow);
  // The progress window of this export.
  ProgressRun progress;
  bool compiled = false;
  // The label compiler of this run: made by the first label, gone at the end.
  std::unique_ptr<LabelRenderer> compiler;
  // "Seq.txt" as this run leaves it: what it held, and a line for every label
  // listed. It replaces the file when the run ends, however it ends.
  std::unique_ptr<ReplacementFile> sequence;
  // A full disk is told once, whatever else of the run it stops.
  bool diskFullTold = false;
  const auto tellDiskFull = [&](const QString& folder) {
    if (!diskFullTold)
      showMessageBox(WriteFailureText(ENOSPC, folder), MessageButtons::OK, MessageIcon::Information);
    diskFullTold = true;
  };
  const auto isDiskFull = [](const ReplacementFile& file) {
    return file.errorCode() == ENOSPC || file.errorCode() == EDQUOT;
  };
  // What became of one image; false ends the run.
  const auto tellImage = [&](const ImageFileOutcome& outcome) {
    if (!outcome.diskFull) return tellImageFileOutcome(outcome);
    if (!diskFullTold) tellImageFileOutcome(outcome);
    diskFullTold = true;
    return false;
  };
  auto finishSequence = [&] {
    std::unique_ptr<ReplacementFile> list = std::move(sequence);
    if (!list || list->commit()) return;
    if (isDiskFull(*list)) return tellDiskFull(QFileInfo(list->target()).absolutePath());
    throw AppError(75, "Path/File access error: '" + list->target() + "' (" + list->errorString() + ")");
  };
  auto cleanUp = [&] {
    progress.endRun();
    if (compiler) addItemNotices(notices, compiler->takeNotices());
    compiler.reset();
    if (compiled && renderer.release) renderer.release();
  };
  try {
    ResolutionDialog dialog(printers, mainWindow);
    applyAppIcon(&dialog);
    if (!dialog.answerSettled()) runModal(dialog);
    if (dialog.result() != QDialog::Accepted) return;

    const QString fileName = dialog.fileName();
    const std::int32_t resolution = dialog.resolution();
    const QString fileType = dialog.fileType();
    if (fileType.isEmpty() || fileName.isEmpty() || resolution == 0) {
      cleanUp();
      return;
    }

    // What an earlier run killed in the middle left in the folder goes.
    RemoveAbandonedImageFiles(QFileInfo(fileName).path());
    showImportMessages(importRows(project.database(), ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told));

    const QString base = imageBaseName(fileName, fileType);
    const QString sequenceFile = QFileInfo(fileName).path() + QStringLiteral("/Seq.txt");
    // The design is read once for the whole run.
    auto startCompiler = [&] {
      if (compiler) return;
      compiler = std::make_unique<LabelRenderer>(project);
      compiler->beginRun();
    };
    auto render = [&](std::int32_t id, const LabelRow* row) {
      compiled = true;
      QString errDescription;
      if (renderer.render) return renderer.render(id, resolution, errDescription);
      startCompiler();
      const QImage picture = compiler->renderRow(false, row, errDescription, resolution);
      if (std::optional<Failure> failure = compiler->takeFailure()) showFailure(*failure);
      return picture;
    };

    Database* db = project.database();
    if (validDataExists(db) && db) {
      const QString table = db->tableName(QStringLiteral("DataSource"));
      const qint64 count = countMarkedRows(*db, table);
      if (count == 0) {
        showMessageBox(QStringLiteral("There is no data in your data source"), MessageButtons::OK, MessageIcon::Information);
      } else {
        // Sources read without a header row get generated column names;
        // their first column is listed in "Seq.txt".
        const QStringList columns = db->columns(table);
        const QString first = columns.size() > 1 ? columns.at(1) : QString();
        const bool listFirst = first == QLatin1String("F1") || first == QLatin1String("Field 1");
        if (listFirst) {
          sequence = std::make_unique<ReplacementFile>(sequenceFile);
          if (!sequence->open(true)) {
            if (sequence->targetIsLink()) {
              sequence.reset();
              cleanUp();
              showMessageBox(linkRefusal(sequenceFile), MessageButtons::OK, MessageIcon::Information);
              return;
            }
            throw AppError(errnum::kPathNotFound, "Path not found: " + sequenceFile);
          }
        }
        // False (and the user told) when the disk is full, which ends the run.
        auto listLine = [&](const QString& value) {
          if (sequence->write(value.toLocal8Bit() + "\r\n")) return true;
          if (isDiskFull(*sequence)) {
            tellDiskFull(QFileInfo(sequenceFile).absolutePath());
            return false;
          }
          throw AppError(61, "Disk full: " + sequenceFile + " (" + sequence->errorString() + ")");
        };
        QStringList shown;
        if (!renderer.render) {
          startCompiler();
          shown = compiler->dataColumns();
        }
        MarkedRows rows(*db, table, first, shown);
        if (renderer.render) {
          for (qint64 i = 0; i < count; ++i) {
            if (progress.setProgress(double(i), double(count),
                                         QStringLiteral("Saving Label %1 of %2").arg(i).arg(count))) {
              showMessageBox(QStringLiteral("Operation cancelled"), MessageButtons::OK, MessageIcon::Information);
              break;
            }
            const std::optional<MarkedRows::Row> row = rows.next();
            if (!row) break;
            if (listFirst && !listLine(row->first)) break;
            const QImage picture = render(static_cast<std::int32_t>(row->label.count), &row->label);
            const QString target = base + QString::number(row->label.count) + QStringLiteral(".") + fileType;
            if (!tellImage(writeImageFileQuietly(picture, target, fileType, resolution, resolution))) break;
          }
        } else {
          compiled = true;
          ImageWorkers workers(*compiler, resolution, fileType, tellImage);
          for (qint64 i = 0; i < count; ++i) {
            if (progress.setProgress(double(i), double(count),
                                         QStringLiteral("Saving Label %1 of %2").arg(i).arg(count))) {
              // The labels already under way are finished first.
              workers.finish();
              showMessageBox(QStringLiteral("Operation cancelled"), MessageButtons::OK, MessageIcon::Information);
              break;
            }
            if (!workers.ready()) break;
            std::optional<MarkedRows::Row> row = rows.next();
            if (!row) break;
            if (listFirst && !listLine(row->first)) break;
            const QString target = base + QString::number(row->label.count) + QStringLiteral(".") + fileType;
            workers.add(std::move(row->label), target);
          }
          workers.finish();
          addItemNotices(notices, workers.takeNotices());
        }
      }
    } else {
      const QImage picture = render(-1, nullptr);
      tellImage(writeImageFileQuietly(picture, base + QStringLiteral(".") + fileType, fileType, resolution, resolution));
    }
    finishSequence();
    cleanUp();
  } catch (...) {
    // The lines of the labels saved so far are kept.
    try {
      finishSequence();
    } catch (...) {
    }
    cleanUp();
    ReportError(QStringLiteral("saveAsImage"), QStringLiteral("MainWindow"));
  }
}

}  // namespace

void saveAsImage(Project& project, PrinterSystem& printers, QWidget* mainWindow, const SaveAsImageHooks& renderer) {
  std::vector<ItemNotice> notices;
  runSaveAsImage(project, printers, mainWindow, renderer, notices);
  // Told once the run is over and the window is back.
  tellItemNotices(notices);
}

}  // namespace lorvane
