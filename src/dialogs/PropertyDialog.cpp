/*
 * Implements the shared base of the property dialogs: the OK and Cancel row, closing as Accepted
 * only when the subclass's saveChanges returns true, optional Enter handling through an event
 * filter on the children, remembering the current tab in the settings, and the "Appearance" frame
 * of style boxes. OK, Enter and Esc all end in applyChanges or discardChanges, which call done.
 */
#include "dialogs/PropertyDialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

#include "dialogs/DialogSupport.h"
#include "platform/Numbers.h"
#include "platform/Settings.h"
#include "base/CommonUtils.h"
#include "base/ErrorReporter.h"
#include "windowkit/WindowSetup.h"

namespace lorvane {

PropertyDialog::PropertyDialog(const char* moduleName, QWidget* parent) : QDialog(parent), module_(moduleName) {
  setObjectName(moduleName);
}

void PropertyDialog::addButtonRow(QBoxLayout* outer, EnterKey enter) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  if (enter == EnterKey::DefaultButton) {
    okButton_ = named(new QPushButton("OK", this), "okButton");
    // As the default button, it is pressed by QDialog's own Enter handling.
    okButton_->setDefault(true);
  } else {
    okButton_ = dialogButton("OK", "okButton", this);
  }
  cancelButton_ = dialogButton("Cancel", "cancelButton", this);
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  outer->addLayout(buttons);
  // OK goes through applyChanges, which closes the dialog only when saveChanges succeeds.
  connect(okButton_, &QPushButton::clicked, this, [this] { applyChanges(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { discardChanges(); });
}

void PropertyDialog::watchEnterKey() {
  watchingEnter_ = true;
  // Only widgets that exist at this call are watched, so it must run after every control is built.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void PropertyDialog::rememberTabsIn(QTabWidget* tabs, const char* settingsSection) {
  tabs_ = tabs;
  tabSection_ = QString::fromLatin1(settingsSection);
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { rememberCurrentTab(); });
}

void PropertyDialog::restoreRememberedTab(int lastTab) {
  // The stored text is rounded and clamped: "7" with lastTab 3 shows tab 3, and "-2" shows tab 0.
  const long tab = std::clamp(static_cast<long>(RoundToLong(leadingNumber(readSetting(tabSection_, "TAB", "0")))), 0L,
                              static_cast<long>(lastTab));
  // Setting the tab already shown emits no currentChanged, so the save is made directly.
  if (tabs_->currentIndex() == static_cast<int>(tab))
    rememberCurrentTab();
  else
    tabs_->setCurrentIndex(static_cast<int>(tab));
}

void PropertyDialog::rememberCurrentTab() { writeSetting(tabSection_, "TAB", QString::number(tabs_->currentIndex())); }

QGroupBox* PropertyDialog::newAppearanceFrame(QWidget* page, std::function<void(FontStyle)> toggled) {
  auto* appearance = named(new QGroupBox("Appearance", page), "appearanceFrame");
  auto* layout = new QVBoxLayout(appearance);
  const char* const captions[] = {"Bold", "Italic", "Stri&kethrough", "&Underline"};
  // styleBoxes_ has four slots, matching the four captions and FontStyle's order.
  for (size_t i = 0; i < styleBoxes_.size(); ++i) {
    styleBoxes_[i] = named(new QCheckBox(captions[i], appearance), "styleBox");
    layout->addWidget(styleBoxes_[i]);
    const auto style = static_cast<FontStyle>(i);
    connect(styleBoxes_[i], &QCheckBox::toggled, this, [toggled, style] { toggled(style); });
  }
  return appearance;
}

void PropertyDialog::applyChanges() {
  guarded("applyChanges", module_, [&] {
    if (saveChanges()) done(Accepted);
  });
}

void PropertyDialog::discardChanges() { done(Rejected); }

// Esc and closing the window come here too, so they also close as Rejected.
void PropertyDialog::reject() { discardChanges(); }

void PropertyDialog::handleEnterKey() {
  guarded("handleEnterKey", module_, [&] {
    if (enterActsAsDefault(QApplication::focusWidget())) applyChanges();
  });
}

bool PropertyDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watchingEnter_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Unhandled keys pass on to parent widgets, which are watched too, so acting only for the
    // focus widget presses OK once.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == QApplication::focusWidget()) handleEnterKey();
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace lorvane
