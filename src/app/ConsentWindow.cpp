#include "app/ConsentWindow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

#include "Version.h"
#include "base/CommonUtils.h"
#include "windowkit/Prompt.h"
#include "store/Project.h"
#include "windowkit/WindowSetup.h"

namespace lorvane {

namespace {

QLabel* plainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Names and paths from a project are shown as they are, never as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

ConsentWindow::ConsentWindow(const ConsentRequest& request, QWidget* parent) : QDialog(parent) {
  setObjectName("ConsentWindow");
  setWindowTitle(QString(kAppTitle) + " - Allow This Data Source?");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(this);

  QString summary;
  switch (request.kind) {
    case ConsentRequest::Kind::File:
      summary = "This project reads its rows from a file that is not one of its own files. The rows it reads are "
                "saved with the project.";
      break;
    case ConsentRequest::Kind::Statement:
      summary = "This project connects to an ODBC data source and runs the statement below on it.";
      break;
    case ConsentRequest::Kind::Table:
      summary = "This project connects to an ODBC data source and reads every row of the table below.";
      break;
    case ConsentRequest::Kind::TableList:
      summary = "Connection Settings connects to an ODBC data source the project names, to list its tables.";
      break;
  }
  QLabel* what = plainLabel(summary, this);
  QFont bold = what->font();
  bold.setBold(true);
  what->setFont(bold);
  layout->addWidget(what);

  auto* form = new QFormLayout;
  for (const auto& [caption, value] : request.details)
    form->addRow(plainLabel(caption + ":", this), plainLabel(value.isEmpty() ? QStringLiteral("-") : value, this));
  layout->addLayout(form);

  if (!request.statement.isEmpty()) {
    layout->addWidget(plainLabel("Statement:", this));
    statementBox_ = new QPlainTextEdit(request.statement, this);
    statementBox_->setObjectName("statementBox");
    statementBox_->setReadOnly(true);
    statementBox_->setTabChangesFocus(true);
    // A tab four blanks wide, as editors show SQL: the run of blanks a
    // statement may hold then takes a few lines, not a page.
    statementBox_->setTabStopDistance(4 * statementBox_->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    // Scrolls past its end, so that its last line can be shown at the top.
    statementBox_->setCenterOnScroll(true);
    statementStart_ = request.statementStart;
    layout->addWidget(statementBox_);
  }

  QString kept;
  switch (request.kind) {
    case ConsentRequest::Kind::File:
      kept = "Allow it only if you expected this project to read this file. Your answer is kept on this computer for "
             "this file.";
      break;
    case ConsentRequest::Kind::TableList:
      kept = "Allow it only if you know where this project comes from and expected it to reach this source. Your "
             "answer is kept on this computer for this connection, and allows listing its tables; a table is read "
             "once you pick it. A project that changes the connection is asked about again.";
      break;
    case ConsentRequest::Kind::Statement:
    case ConsentRequest::Kind::Table:
      kept = "Allow it only if you know where this project comes from and expected it to reach this source. Your "
             "answer is kept on this computer for exactly this connection and statement; a project that changes "
             "either is asked about again.";
      break;
  }
  layout->addWidget(plainLabel(kept, this));

  auto* buttons = new QDialogButtonBox(this);
  allowButton_ = buttons->addButton("&Allow", QDialogButtonBox::AcceptRole);
  allowButton_->setObjectName("allowButton");
  allowButton_->setAutoDefault(false);
  dontAllowButton_ = buttons->addButton("Don't Allow", QDialogButtonBox::RejectRole);
  dontAllowButton_->setObjectName("dontAllowButton");
  dontAllowButton_->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  dontAllowButton_->setFocus();
  resize(std::max(sizeHint().width(), 560), sizeHint().height());
}

void ConsentWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!statementBox_) return;
  // However many lines of comments open the statement, what runs is in
  // sight: its first line at the top of the box.
  QTextDocument* text = statementBox_->document();
  QTextCursor start(text);
  start.setPosition(static_cast<int>(std::min<qsizetype>(statementStart_, text->characterCount() - 1)));
  statementBox_->setTextCursor(start);
  statementBox_->verticalScrollBar()->setValue(start.block().firstLineNumber());
}

bool ProgramWindows::allow(const ConsentRequest& request) {
  // Over the window the user works in, unless that one is busy (an import
  // of the connection dialog keeps it from taking input).
  QWidget* owner = QApplication::activeWindow();
  if (owner && !owner->isEnabled()) owner = nullptr;
  ConsentWindow window(request, owner);
  applyAppIcon(&window);
  runModal(window);
  return window.result() == QDialog::Accepted;
}

QString ProgramWindows::projectFile() const { return project_ ? project_->file() : QString(); }

}  // namespace lorvane
