/*
 * Collects a start and an end number plus an optional prefix and suffix, then writes one line per
 * number through SequenceFileWriter. The writer fills a temporary file and renames it onto the
 * sequence file. The two prefix boxes mirror each other, and so do the two suffix boxes. The event
 * filter puts grey placeholder text in them while they are empty. Every box change is saved to the
 * settings, and Form_Load reads the settings back. cmdApply_Click shares running_ and cancelled_
 * with cmdCancel_Click, so a padded run that lets events through can be stopped.
 */
#include "datasource/frmSequentialNumbering.h"

#include <QCoreApplication>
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
#include <QVBoxLayout>
#include <cstdio>
#include <limits>
#include <memory>

#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "platform/Numbers.h"
#include "platform/Settings.h"
#include "base/ErrorReporter.h"
#include "base/ScreenPointer.h"
#include "web/FormLayout.h"

namespace lorvane {

namespace {

const QString kPrefix = QStringLiteral("(prefix)");
const QString kSuffix = QStringLiteral("(suffix)");
const char* const kSection = "Sequence";

// The numbers go to a new file next to "Sequence.txt" that then takes its
// name; whatever was there before (a file, or a link to one) is replaced,
// never written through.
class SequenceFileWriter {
 public:
  // QTemporaryFile swaps the XXXXXX for a unique tail. With auto-removal on, the temporary file is
  // deleted if it never gets renamed.
  explicit SequenceFileWriter(const QString& path) : path_(path), file_(path + ".XXXXXX") {
    file_.setAutoRemove(true);
    if (!file_.open()) throw AppError(errnum::kPathNotFound, "Path/File access error: " + file_.errorString());
  }
  // Also renames on the way out of an exception, and ignores a failed rename here.
  ~SequenceFileWriter() { finish(); }
  SequenceFileWriter(const SequenceFileWriter&) = delete;
  SequenceFileWriter& operator=(const SequenceFileWriter&) = delete;

  void write(const QString& line) {
    // Each line is UTF-8 text ending in CR LF.
    if (file_.write((line + "\r\n").toUtf8()) < 0) throw AppError(61, "Disk full: " + file_.errorString());
  }

  // Puts what was written under the file's name (also after a cancel or a
  // failure part way, as a file written in place would have been left).
  // False when the name could not be taken.
  bool finish() {
    // Makes finish run once: a later call returns true without trying again.
    if (done_) return true;
    done_ = true;
    file_.flush();
    // The finished file is readable by all and writable by its owner, whatever mode the temporary
    // file was created with.
    file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                         QFileDevice::ReadOther);
    const QByteArray from = QFile::encodeName(file_.fileName());
    const QByteArray to = QFile::encodeName(path_);
    file_.close();
    // std::rename replaces whatever is at the path in one step. On failure auto-removal stays on,
    // so the temporary file is deleted when the writer goes.
    if (std::rename(from.constData(), to.constData()) != 0) return false;
    // The temporary name no longer exists after a rename, so nothing is left to remove.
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
  // Grey while the box is empty or still shows the placeholder, black otherwise.
  const bool grey = box->text().isEmpty() || box->text() == placeholder;
  QPalette palette = box->palette();
  palette.setColor(QPalette::Text, grey ? ColourFromBgr(0x808080) : QColor(Qt::black));
  box->setPalette(palette);
}

QLineEdit* makeBox(QWidget* parent, const char* name, int maxLength) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setMaxLength(maxLength);
  return box;
}

// A bound of the run: the text's leading number, halves to even, which
// must fit a signed 32-bit number.
long long bound(const QString& text) {
  // A leading number of 2.5 gives 2 and 3.5 gives 4. Values past the 32-bit range raise error 6.
  const double value = RoundHalfEven(leadingNumber(text));
  if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
    throw AppError(6, "Overflow");
  return static_cast<long long>(value);
}

}  // namespace

frmSequentialNumbering::frmSequentialNumbering(QWidget* parent) : QDialog(parent) {
  setObjectName("frmSequentialNumbering");
  setWindowTitle(" ");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  // Eleven characters fit "-2147483648", the lowest 32-bit value.
  txtStart_ = makeBox(this, "txtStart", 11);
  txtEnd_ = makeBox(this, "txtEnd", 11);
  txtPrefixFrom_ = makeBox(this, "txtPrefixFrom", 10);
  txtPrefixTo_ = makeBox(this, "txtPrefixTo", 10);
  txtSufixFrom_ = makeBox(this, "txtSufixFrom", 10);
  txtSufixTo_ = makeBox(this, "txtSufixTo", 10);
  cmdApply_ = new QPushButton("Generate File", this);
  cmdApply_->setObjectName("cmdApply");
  cmdApply_->setDefault(true);
  cmdCancel_ = new QPushButton("Cancel", this);
  cmdCancel_->setObjectName("cmdCancel");

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Sequence Start at : ", this), 0, 0);
  grid->addWidget(txtPrefixFrom_, 0, 1);
  grid->addWidget(txtStart_, 0, 2);
  grid->addWidget(txtSufixFrom_, 0, 3);
  grid->addWidget(new QLabel("Sequence End at :", this), 1, 0);
  grid->addWidget(txtPrefixTo_, 1, 1);
  grid->addWidget(txtEnd_, 1, 2);
  grid->addWidget(txtSufixTo_, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdApply_);
  buttons->addWidget(cmdCancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // Only the four prefix and suffix boxes swap their placeholder on focus.
  for (QLineEdit* box : {txtPrefixFrom_, txtPrefixTo_, txtSufixFrom_, txtSufixTo_}) box->installEventFilter(this);
  connect(txtPrefixFrom_, &QLineEdit::textChanged, this, [this] { prefixFromChanged(); });
  // A change in a To box is copied to its From box, whose handler paints both boxes and saves the
  // setting, so the From box is the only one saved.
  connect(txtPrefixTo_, &QLineEdit::textChanged, this, [this] { txtPrefixFrom_->setText(txtPrefixTo_->text()); });
  connect(txtSufixFrom_, &QLineEdit::textChanged, this, [this] { suffixFromChanged(); });
  connect(txtSufixTo_, &QLineEdit::textChanged, this, [this] { txtSufixFrom_->setText(txtSufixTo_->text()); });
  // Start and end are saved on each keystroke, not only on Generate File.
  connect(txtStart_, &QLineEdit::textChanged, this, [this] { SaveSetting(kSection, "From", txtStart_->text()); });
  connect(txtEnd_, &QLineEdit::textChanged, this, [this] { SaveSetting(kSection, "To", txtEnd_->text()); });
  connect(cmdApply_, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  // Runs after the connects, so the loaded texts pass through the handlers: the To boxes get
  // copies and the boxes are painted.
  Form_Load();
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void frmSequentialNumbering::Form_Load() {
  tag_.clear();
  txtSufixFrom_->setText(GetSetting(kSection, "Suf", kSuffix));
  txtPrefixFrom_->setText(GetSetting(kSection, "Pre", kPrefix));
  // The defaults have the same length, so they produce zero-padded lines from 001 to 100.
  txtStart_->setText(GetSetting(kSection, "From", "001"));
  txtEnd_->setText(GetSetting(kSection, "To", "100"));
  // Boxes that start empty raised no change: colour them all once.
  for (QLineEdit* box : {txtPrefixFrom_, txtPrefixTo_}) paintBox(box, kPrefix);
  for (QLineEdit* box : {txtSufixFrom_, txtSufixTo_}) paintBox(box, kSuffix);
}

void frmSequentialNumbering::prefixFromChanged() {
  txtPrefixTo_->setText(txtPrefixFrom_->text());
  paintBox(txtPrefixFrom_, kPrefix);
  paintBox(txtPrefixTo_, kPrefix);
  SaveSetting(kSection, "Pre", txtPrefixFrom_->text());
}

void frmSequentialNumbering::suffixFromChanged() {
  txtSufixTo_->setText(txtSufixFrom_->text());
  paintBox(txtSufixFrom_, kSuffix);
  paintBox(txtSufixTo_, kSuffix);
  SaveSetting(kSection, "Suf", txtSufixFrom_->text());
}

bool frmSequentialNumbering::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (box && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    const bool prefix = box == txtPrefixFrom_ || box == txtPrefixTo_;
    const QString& placeholder = prefix ? kPrefix : kSuffix;
    // Clearing the box on focus raises textChanged, so the mirror box empties and an empty setting
    // is saved until focus leaves.
    if (event->type() == QEvent::FocusIn && box->text() == placeholder) box->clear();
    if (event->type() == QEvent::FocusOut && box->text().isEmpty()) box->setText(placeholder);
  }
  return QDialog::eventFilter(watched, event);
}

QString frmSequentialNumbering::MaskedNumber(long long n, int width) {
  // Widths are minimums and nothing is cut: 1234 at width 3 stays "1234".
  const QString digits = QString::number(n < 0 ? -n : n).rightJustified(width, '0');
  return n < 0 ? "-" + digits : digits;
}

void frmSequentialNumbering::cmdApply_Click() {
  // A press while a run lets events through is ignored: the run goes on.
  if (running_) return;
  std::unique_ptr<SequenceFileWriter> file;
  try {
    cancelled_ = false;
    SetScreenMousePointer(MousePointer::Hourglass);
    // The trimmed text is written back, so the settings store it trimmed as well.
    txtStart_->setText(txtStart_->text().trimmed());
    txtEnd_->setText(txtEnd_->text().trimmed());
    const QString startText = txtStart_->text();
    const QString endText = txtEnd_->text();
    // Counts down when the end's number is lower: a start of "010" and an end of "001" give 010,
    // 009, down to 001. Equal numbers give a single line.
    const int direction = leadingNumber(endText) >= leadingNumber(startText) ? 1 : -1;
    // Padding applies only when both texts have the same character count. "001" with "100" gives
    // width 3, while "1" with "100" gives 0 and plain numbers.
    const int mask = endText.size() == startText.size() ? static_cast<int>(startText.size()) : 0;
    // Text still equal to the placeholder means no prefix or suffix.
    const QString prefix = txtPrefixFrom_->text() == kPrefix ? QString() : txtPrefixFrom_->text();
    const QString suffix = txtSufixFrom_->text() == kSuffix ? QString() : txtSufixFrom_->text();

    file = std::make_unique<SequenceFileWriter>(AppPaths::sequenceFile());
    const long long first = bound(startText);
    const long long last = bound(endText);
    auto write = [&file](const QString& line) { file->write(line); };

    // Only the padded run yields to the event loop after each line, so only it can see Cancel. The
    // plain run below cannot be stopped.
    if (mask > 0) {
      running_ = true;
      for (long long n = first; direction > 0 ? n <= last : n >= last; n += direction) {
        // Cancel sets this flag during processEvents. The lines written so far still replace the
        // file, and Tag stays empty.
        if (cancelled_) {
          running_ = false;
          file->finish();
          SetScreenMousePointer(MousePointer::Default);
          return;
        }
        const QString line = prefix + MaskedNumber(n, mask) + suffix;
        // Every thousandth number shows its whole line in the title bar as progress.
        if (n % 1000 == 0) setWindowTitle(line);
        write(line);
        QCoreApplication::processEvents();
      }
      running_ = false;
    } else {
      for (long long n = first; direction > 0 ? n <= last : n >= last; n += direction)
        write(prefix + QString::number(n) + suffix);
    }
    if (!file->finish()) throw AppError(errnum::kPathNotFound, "Path/File access error: " + AppPaths::sequenceFile());
    SetScreenMousePointer(MousePointer::Default);
    // "1" is set only after the rename succeeded.
    tag_ = QStringLiteral("1");
    hide();
  } catch (...) {
    // Resets the guard so the next press starts a new run. The lines already written still replace
    // the file.
    running_ = false;
    if (file) file->finish();
    SetScreenMousePointer(MousePointer::Default);
    ReportError("cmdApply_Click", "frmSequentialNumbering");
  }
}

void frmSequentialNumbering::cmdCancel_Click() {
  // Read by a running padded loop at its next number.
  cancelled_ = true;
  tag_.clear();
  hide();
}

// Escape and the close button go through Cancel, so they also stop a run and clear the Tag.
void frmSequentialNumbering::reject() { cmdCancel_Click(); }

}  // namespace lorvane
