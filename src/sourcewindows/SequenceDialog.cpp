/*
 * Writes a file of numbered lines from a start value to an end value, each line optionally wrapped
 * in a prefix and a suffix. Each prefix and suffix has a start box and an end box that copy each
 * other, and a grey placeholder text stands for "none". All the boxes save to the "Sequence"
 * settings section on every change. generateFile chooses between two ways of writing. When start
 * and end are typed with the same number of characters, it pads with zeros and writes in timed
 * steps through writeSomeLines, keeping the run's state in run_. Otherwise it writes every line at
 * once. Both ways write through SequenceFileWriter, which writes to a temporary file and then
 * renames it over the target. Cancel also renames, so the lines already written are kept.
 */
#include "sourcewindows/SequenceDialog.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <limits>
#include <memory>

#include "windowkit/ThemeColours.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "platform/Numbers.h"
#include "platform/Settings.h"
#include "base/ErrorReporter.h"
#include "windowkit/ScreenPointer.h"
#include "web/FormLayout.h"

namespace lorvane {

namespace {

// Text shown in an empty prefix or suffix box; generateFile treats a box holding exactly this text
// as having no prefix or suffix.
const QString kPrefix = QStringLiteral("(prefix)");
const QString kSuffix = QStringLiteral("(suffix)");
const char* const kSection = "Sequence";

// The numbers go to a new file next to "Sequence.txt" that then takes its
// name; whatever was there before (a file, or a link to one) is replaced,
// never written through.
class SequenceFileWriter {
 public:
  // QTemporaryFile fills in the XXXXXX with a unique name in the target's own folder. Auto-remove
  // deletes the temporary file when the writer is destroyed, unless finish has renamed it.
  explicit SequenceFileWriter(const QString& path) : path_(path), file_(path + ".XXXXXX") {
    file_.setAutoRemove(true);
    if (!file_.open()) throw AppError(errnum::kPathNotFound, "Path/File access error: " + file_.errorString());
  }
  ~SequenceFileWriter() { finish(); }
  SequenceFileWriter(const SequenceFileWriter&) = delete;
  SequenceFileWriter& operator=(const SequenceFileWriter&) = delete;

  void write(const QString& line) {
    // Every line ends in CR LF and is written as UTF-8; a failed write raises error 61.
    if (file_.write((line + "\r\n").toUtf8()) < 0) throw AppError(61, "Disk full: " + file_.errorString());
  }

  // Puts what was written under the file's name (also after a cancel or a
  // failure part way, as a file written in place would have been left).
  // False when the name could not be taken.
  bool finish() {
    // Only the first call does the work, so the destructor, cancel and error paths can all call
    // finish without renaming twice.
    if (done_) return true;
    done_ = true;
    file_.flush();
    file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                         QFileDevice::ReadOther);
    const QByteArray from = QFile::encodeName(file_.fileName());
    const QByteArray to = QFile::encodeName(path_);
    // Closed before the rename so that all written data is on disk under the temporary name.
    file_.close();
    // On failure auto-remove stays on, so the temporary file is deleted when the writer is
    // destroyed.
    if (std::rename(from.constData(), to.constData()) != 0) return false;
    file_.setAutoRemove(false);
    return true;
  }

 private:
  QString path_;
  QTemporaryFile file_;
  bool done_ = false;
};

// Placeholder and empty boxes are grey, anything typed is black.
void paintBox(QLineEdit* box, const QString& placeholder) {
  // A box counts as grey when it is empty or still shows its placeholder; both colours are picked
  // against the box's own base colour.
  const bool grey = box->text().isEmpty() || box->text() == placeholder;
  QPalette palette = box->palette();
  const QColor back = palette.color(QPalette::Base);
  palette.setColor(QPalette::Text, grey ? ReadableText(back, ColourFromBgr(0x808080), 2.5) : ReadableText(back, Qt::black));
  box->setPalette(palette);
}

QLineEdit* makeBox(QWidget* parent, const char* name, int maxLength) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  // The callers use 11 characters for the number boxes and 10 for the prefix and suffix boxes.
  box->setMaxLength(maxLength);
  return box;
}

// A bound of the run: the text's leading number, halves to even, which
// must fit a signed 32-bit number.
long long bound(const QString& text) {
  // Halves go to the even neighbour, e.g. 2.5 becomes 2 and 3.5 becomes 4.
  const double value = RoundHalfEven(leadingNumber(text));
  // A value beyond the qint32 range, e.g. 3000000000, is refused before it becomes a loop bound.
  if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
    throw AppError(6, "Overflow");
  return static_cast<long long>(value);
}

}  // namespace

SequenceDialog::SequenceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("SequenceDialog");
  setWindowTitle("Sequential Numbering");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  startBox_ = makeBox(this, "startBox", 11);
  endBox_ = makeBox(this, "endBox", 11);
  prefixStartBox_ = makeBox(this, "prefixStartBox", 10);
  prefixEndBox_ = makeBox(this, "prefixEndBox", 10);
  suffixStartBox_ = makeBox(this, "suffixStartBox", 10);
  suffixEndBox_ = makeBox(this, "suffixEndBox", 10);
  okButton_ = new QPushButton("Generate File", this);
  okButton_->setObjectName("okButton");
  okButton_->setDefault(true);
  cancelButton_ = new QPushButton("Cancel", this);
  cancelButton_->setObjectName("cancelButton");

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Sequence Start at : ", this), 0, 0);
  grid->addWidget(prefixStartBox_, 0, 1);
  grid->addWidget(startBox_, 0, 2);
  grid->addWidget(suffixStartBox_, 0, 3);
  grid->addWidget(new QLabel("Sequence End at :", this), 1, 0);
  grid->addWidget(prefixEndBox_, 1, 1);
  grid->addWidget(endBox_, 1, 2);
  grid->addWidget(suffixEndBox_, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // The filter handles the placeholder on focus changes, but only for the four prefix and suffix
  // boxes.
  for (QLineEdit* box : {prefixStartBox_, prefixEndBox_, suffixStartBox_, suffixEndBox_}) box->installEventFilter(this);
  connect(prefixStartBox_, &QLineEdit::textChanged, this, [this] { prefixFromChanged(); });
  // Typing in an end box goes through the start box's handler, which copies the text back,
  // repaints and saves it. Only the start box's text is saved.
  connect(prefixEndBox_, &QLineEdit::textChanged, this, [this] { prefixStartBox_->setText(prefixEndBox_->text()); });
  connect(suffixStartBox_, &QLineEdit::textChanged, this, [this] { suffixFromChanged(); });
  connect(suffixEndBox_, &QLineEdit::textChanged, this, [this] { suffixStartBox_->setText(suffixEndBox_->text()); });
  connect(startBox_, &QLineEdit::textChanged, this, [this] { writeSetting(kSection, "From", startBox_->text()); });
  connect(endBox_, &QLineEdit::textChanged, this, [this] { writeSetting(kSection, "To", endBox_->text()); });
  connect(okButton_, &QPushButton::clicked, this, [this] { generateFile(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { cancelDialog(); });

  restoreSettings();
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void SequenceDialog::restoreSettings() {
  // The answer stays Rejected until a file has been written to its end.
  setResult(QDialog::Rejected);
  // Each setText fires its handler, which copies the text into the end box and saves it back to
  // the same setting.
  suffixStartBox_->setText(readSetting(kSection, "Suf", kSuffix));
  prefixStartBox_->setText(readSetting(kSection, "Pre", kPrefix));
  startBox_->setText(readSetting(kSection, "From", "001"));
  endBox_->setText(readSetting(kSection, "To", "100"));
  // Boxes that start empty raised no change: colour them all once.
  for (QLineEdit* box : {prefixStartBox_, prefixEndBox_}) paintBox(box, kPrefix);
  for (QLineEdit* box : {suffixStartBox_, suffixEndBox_}) paintBox(box, kSuffix);
}

void SequenceDialog::prefixFromChanged() {
  prefixEndBox_->setText(prefixStartBox_->text());
  paintBox(prefixStartBox_, kPrefix);
  paintBox(prefixEndBox_, kPrefix);
  writeSetting(kSection, "Pre", prefixStartBox_->text());
}

void SequenceDialog::suffixFromChanged() {
  suffixEndBox_->setText(suffixStartBox_->text());
  paintBox(suffixStartBox_, kSuffix);
  paintBox(suffixEndBox_, kSuffix);
  writeSetting(kSection, "Suf", suffixStartBox_->text());
}

bool SequenceDialog::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (box && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    const bool prefix = box == prefixStartBox_ || box == prefixEndBox_;
    const QString& placeholder = prefix ? kPrefix : kSuffix;
    // Only the exact placeholder is cleared on focus. Text the user typed stays, even if it
    // resembles the placeholder.
    if (event->type() == QEvent::FocusIn && box->text() == placeholder) box->clear();
    if (event->type() == QEvent::FocusOut && box->text().isEmpty()) box->setText(placeholder);
  }
  // Always passes the event on, so the box still gets its focus events.
  return QDialog::eventFilter(watched, event);
}

QString SequenceDialog::zeroPadded(long long n, int width) {
  // Pads the magnitude and then adds the sign, e.g. 42 at width 5 is "00042". A number longer than
  // the width is not cut, e.g. 12345 at width 3 stays "12345".
  const QString digits = QString::number(n < 0 ? -n : n).rightJustified(width, '0');
  return n < 0 ? "-" + digits : digits;
}

// A masked run between its steps: what is left to write, and where.
struct SequenceDialog::Run {
  std::unique_ptr<SequenceFileWriter> file;
  // The next number to write; last is included in the run, direction is +1 or -1, and mask is the
  // pad width.
  long long next = 0;
  long long last = 0;
  int direction = 1;
  int mask = 0;
  QString prefix;
  QString suffix;
};

// Defined here, where Run is a complete type, so the unique_ptr can destroy it. A run still going
// at destruction finishes through the writer's destructor.
SequenceDialog::~SequenceDialog() = default;

void SequenceDialog::generateFile() {
  // A press while a run goes on is ignored: the run goes on.
  if (run_) return;
  std::unique_ptr<SequenceFileWriter> file;
  try {
    SetScreenMousePointer(MousePointer::Hourglass);
    startBox_->setText(startBox_->text().trimmed());
    endBox_->setText(endBox_->text().trimmed());
    const QString startText = startBox_->text();
    const QString endText = endBox_->text();
    // The direction compares the unrounded leading numbers; equal values count up.
    const int direction = leadingNumber(endText) >= leadingNumber(startText) ? 1 : -1;
    // Zero padding needs equal text lengths, e.g. "001" and "100" give width 3, while "1" and
    // "100" give 0, which means plain numbers.
    const int mask = endText.size() == startText.size() ? static_cast<int>(startText.size()) : 0;
    const QString prefix = prefixStartBox_->text() == kPrefix ? QString() : prefixStartBox_->text();
    const QString suffix = suffixStartBox_->text() == kSuffix ? QString() : suffixStartBox_->text();

    // The file is opened before the bounds are checked. An overflow still reaches the catch below,
    // which finishes the file, so the target is replaced by an empty file.
    file = std::make_unique<SequenceFileWriter>(AppPaths::sequenceFile());
    const long long first = bound(startText);
    const long long last = bound(endText);

    if (mask > 0) {
      // Written in steps from the dialog's own event loop, so Cancel and the
      // boxes stay live; what the run writes is fixed from here on.
      run_ = std::make_unique<Run>(Run{std::move(file), first, last, direction, mask, prefix, suffix});
      // From here file is empty and the run owns the writer; writeSomeLines reports its own
      // failures, so the catch below cannot finish it a second time.
      writeSomeLines();
      return;
    }
    // The unpadded path writes every line within this call, without giving events a turn.
    for (long long n = first; direction > 0 ? n <= last : n >= last; n += direction)
      file->write(prefix + QString::number(n) + suffix);
    if (!file->finish()) throw AppError(errnum::kPathNotFound, "Path/File access error: " + AppPaths::sequenceFile());
    SetScreenMousePointer(MousePointer::Default);
    done(QDialog::Accepted);
  } catch (...) {
    if (file) file->finish();
    SetScreenMousePointer(MousePointer::Default);
    ReportError("generateFile", "SequenceDialog");
  }
}

void SequenceDialog::writeSomeLines() {
  if (!run_) return;
  // One step writes for a few milliseconds, then lets events run: a click on
  // Cancel is seen before the next step.
  constexpr qint64 kStepMs = 10;
  try {
    Run& run = *run_;
    QElapsedTimer step;
    step.start();
    for (;;) {
      // The end test comes before writing, so last is written and the loop stops right after it.
      if (run.direction > 0 ? run.next > run.last : run.next < run.last) break;
      const QString line = run.prefix + zeroPadded(run.next, run.mask) + run.suffix;
      // Shows progress in the title on each multiple of 1000, e.g. the line for 3000.
      if (run.next % 1000 == 0) setWindowTitle(line);
      run.file->write(line);
      run.next += run.direction;
      if (step.elapsed() >= kStepMs) {
        // Schedules the next step through the event loop with run_ kept, so pending clicks and
        // typing are handled first.
        QTimer::singleShot(0, this, &SequenceDialog::writeSomeLines);
        return;
      }
    }
    const bool named = run.file->finish();
    // Cleared before the possible throw, so the catch does not call finish a second time on the
    // same run.
    run_.reset();
    if (!named) throw AppError(errnum::kPathNotFound, "Path/File access error: " + AppPaths::sequenceFile());
    SetScreenMousePointer(MousePointer::Default);
    done(QDialog::Accepted);
  } catch (...) {
    // A failed write part way still renames what was written so far.
    if (run_) run_->file->finish();
    run_.reset();
    SetScreenMousePointer(MousePointer::Default);
    ReportError("generateFile", "SequenceDialog");
  }
}

void SequenceDialog::cancelDialog() {
  if (run_) {
    // The run stops before its next line; the lines written so far stay.
    run_->file->finish();
    run_.reset();
    SetScreenMousePointer(MousePointer::Default);
  }
  // done hides the dialog and sets the answer to Rejected whether or not a run was going.
  done(QDialog::Rejected);
}

// Escape and the close button also go through cancelDialog, so they stop a run the same way Cancel
// does.
void SequenceDialog::reject() { cancelDialog(); }

}  // namespace lorvane
