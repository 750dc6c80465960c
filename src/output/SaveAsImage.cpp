#include "output/SaveAsImage.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

#include "datasource/DataImport.h"
#include "datasource/FieldLists.h"
#include "output/ImageWriter.h"
#include "output/PrinterMetrics.h"
#include "output/LabelRenderer.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/Prompt.h"
#include "base/OkCancelRow.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"
#include "base/CommonUtils.h"
#include "base/ProgressPopup.h"

namespace lorvane {

namespace {

const QString kModule = QStringLiteral("ResolutionDialog");
const QString kCancelled = QStringLiteral("-999");
const QString kTypeList = QStringLiteral("*.png;;*.gif;;*.bmp;;*.wmf;;*.pcx;;*.tiff;;*.tga");

// Enables the main window again however the command ends.
class DisabledWhileRunning {
 public:
  explicit DisabledWhileRunning(QWidget* window) : window_(window) {
    if (window_) window_->setEnabled(false);
  }
  ~DisabledWhileRunning() {
    if (window_) window_->setEnabled(true);
  }
  DisabledWhileRunning(const DisabledWhileRunning&) = delete;
  DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

 private:
  QWidget* window_;
};

}  // namespace

ResolutionDialog::ResolutionDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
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

void ResolutionDialog::askForFile() {
  guarded(QStringLiteral("askForFile"), kModule, [&] {
    setResult(QDialog::Rejected);
    QString chosenType;
    QString name =
        prompt().saveFileName(this, QStringLiteral("Save as Image"), AppPaths::dataFolder(), kTypeList, &chosenType);
    if (!name.isEmpty()) {
      // A name typed without an ending takes the type chosen in the list
      // ("*.tiff" gives ".tiff"); an ending typed with the name stays.
      if (QFileInfo(name).suffix().isEmpty()) name += imageEnding(chosenType);
      fileName_ = name;
      fileType_ = name.mid(name.lastIndexOf('.') + 1).left(10).toUpper();
    } else {
      fileType_ = kCancelled;
    }

    const std::int32_t screen = screenResolution();
    const std::int32_t printer = GetPrinterDPI();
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

SaveAsImageHooks& saveAsImageHooks() {
  static SaveAsImageHooks hooks;
  return hooks;
}

QString imageBaseName(const QString& fileName, const QString& fileType) {
  // Only the file's own name loses the ending: a folder that happens to
  // carry it stays the folder that was chosen.
  const QFileInfo info(fileName);
  QString base = info.fileName();
  base.remove(QStringLiteral(".") + fileType, Qt::CaseInsensitive);
  return info.path() + QStringLiteral("/") + base;
}

void saveAsImage(QWidget* mainWindow) {
  DisabledWhileRunning disabled(mainWindow);
  bool compiled = false;
  // The label compiler of this run: made by the first label, gone at the end.
  std::unique_ptr<LabelRenderer> compiler;
  auto cleanUp = [&] {
    ProgressPopup::endRun();
    compiler.reset();
    if (compiled && saveAsImageHooks().release) saveAsImageHooks().release();
  };
  try {
    ResolutionDialog dialog(mainWindow);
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

    QString message;
    importRows(ImportProgress::Hidden, message, true, false);

    const QString base = imageBaseName(fileName, fileType);
    const QString sequenceFile = QFileInfo(fileName).path() + QStringLiteral("/Seq.txt");
    // The design is read once for the whole run.
    auto startCompiler = [&] {
      if (compiler) return;
      compiler = std::make_unique<LabelRenderer>();
      compiler->beginRun();
    };
    auto render = [&](std::int32_t id, const LabelRow* row) {
      compiled = true;
      QString errDescription;
      if (saveAsImageHooks().render) return saveAsImageHooks().render(id, resolution, errDescription);
      startCompiler();
      return compiler->renderRow(false, row, errDescription, resolution);
    };

    Database* db = ProjectDatabase();
    if (validDataExists() && db) {
      const QString table = db->tableName(QStringLiteral("DataSource"));
      const Recordset rows = db->query(QStringLiteral("SELECT * FROM ") + Database::quoteIdentifier(table) +
                                       QStringLiteral(" WHERE \"Print Label\" <> 0 ORDER BY \"Count\", rowid"));
      if (rows.recordCount() == 0) {
        showMessageBox(QStringLiteral("There is no data in your data source"), MessageButtons::OK, MessageIcon::Information);
      } else {
        // Sources read without a header row get generated column names;
        // their first column is listed in "Seq.txt".
        const QString first = rows.columnCount() > 1 ? rows.columns().at(1) : QString();
        const bool listFirst = first == QLatin1String("F1") || first == QLatin1String("Field 1");
        const int count = rows.recordCount();
        // The columns the design shows, by their place in the rows read.
        std::vector<int> shown;
        if (!saveAsImageHooks().render) {
          startCompiler();
          for (const QString& column : compiler->dataColumns()) shown.push_back(rows.columnIndex(column));
        }
        LabelRow row;
        for (int i = 0; i < count; ++i) {
          if (ProgressPopup::setProgress(i, count,
                                       QStringLiteral("Saving Label %1 of %2").arg(i).arg(count))) {
            showMessageBox(QStringLiteral("Operation cancelled"), MessageButtons::OK, MessageIcon::Information);
            break;
          }
          if (listFirst) AppendTextToFile(sequenceFile, rows.at(i, 1).toString());
          // "Count" is a whole number; read as one it cannot bend the path.
          const qint64 id = rows.at(i, QStringLiteral("Count")).toLongLong();
          row.count = static_cast<long>(id);
          row.values.clear();
          for (int c : shown) row.values << (c < 0 ? QString() : rows.at(i, c).toString());
          const QImage picture = render(static_cast<std::int32_t>(id), &row);
          const QString target = base + QString::number(id) + QStringLiteral(".") + fileType;
          if (!writeImageFile(picture, target, fileType, resolution, resolution)) break;
        }
      }
    } else {
      const QImage picture = render(-1, nullptr);
      writeImageFile(picture, base + QStringLiteral(".") + fileType, fileType, resolution, resolution);
    }
    cleanUp();
  } catch (...) {
    cleanUp();
    ReportError(QStringLiteral("saveAsImage"), QStringLiteral("MainWindow"));
  }
}

}  // namespace lorvane
