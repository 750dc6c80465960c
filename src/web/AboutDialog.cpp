/*
 * Builds the fixed-size about box: a banner, four caption labels placed from a table, and a Close
 * button. It then fills the labels in a guarded block and sizes them to their text. Two labels act
 * as links through the dialog's own event filter, which opens the web site or a mail to the shown
 * address.
 */
#include "web/AboutDialog.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "windowkit/ThemeColours.h"
#include "Version.h"
#include "windowkit/Prompt.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "web/FormLayout.h"
#include "web/LaunchURL.h"
#include "web/LogoBanner.h"
#include "web/WebAddress.h"
#include "windowkit/WindowSetup.h"

namespace lorvane {

namespace {
const char* const kModule = "AboutDialog";
}  // namespace

QString AboutDialog::versionLine() {
  // The same number as --version and the package, so a user reporting a
  // fault quotes the version that is installed.
  return QStringLiteral("%1 (Version : %2)").arg(kAppTitle, kVersionNumber);
}

AboutDialog::AboutDialog(QWidget* parent, QDate today) : QDialog(parent) {
  setObjectName("AboutDialog");
  setWindowTitle(QString("About ") + kAppTitle);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetFont(this, "MS Sans Serif", 9.75);
  setFixedSize(ScreenPixels(6120), ScreenPixels(4395));

  logoBanner = new LogoBanner(this);
  logoBanner->setObjectName("logoBanner");
  // Across the window, not past its edge.
  logoBanner->setGeometry(0, 0, width(), ScreenPixels(1200));

  // Each entry gives the captions_ slot, its position for MoveInTwips, and whether it is a link;
  // slots 1 to 3 stay null.
  const struct {
    int index;
    double left;
    double top;
    bool link;
  } places[] = {{0, 180, 1410, false}, {5, 255, 3345, false}, {6, 255, 3630, true}, {4, 255, 3930, true}};
  for (const auto& place : places) {
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("captionLabel%1").arg(place.index));
    MoveInTwips(label, place.left, place.top);
    if (place.link) {
      SetFont(label, "MS Sans Serif", 9.75, false, false, true);
      QPalette palette = label->palette();
      // The link colour is picked against the surface of the same back colour that SetBackColour
      // applies later, so it stays readable before and after that call.
      palette.setColor(QPalette::WindowText,
                       ReadableText(SurfaceColour(ColourFromBgr(0x00DDCCC4)), ColourFromBgr(0x00C00000)));
      label->setPalette(palette);
      label->setCursor(Qt::PointingHandCursor);
      label->installEventFilter(this);
    }
    captions_[place.index] = label;
  }

  closeButton = new QPushButton("Close", this);
  closeButton->setObjectName("closeButton");
  closeButton->setDefault(true);
  PlaceInTwips(closeButton, 4665, 3900, 1305, 345);
  // Enter presses the default button and Esc rejects: both only hide the box.
  connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

  // A failing step leaves the remaining labels empty.
  guarded("AboutDialog", kModule, [&] {
    captions_[0]->setText(versionLine());
    SetBackColour(this, ColourFromBgr(0x00DDCCC4));
    captions_[5]->setText(QStringLiteral("Copyright \u00A9 %1").arg(today.year(), 4, 10, QChar('0')));
    captions_[6]->setText(SupportMailAddress());
    captions_[4]->setText(WebSiteText());
  });
  // Runs after the guarded block whether or not it finished, so labels left empty are sized too;
  // null slots are skipped.
  for (QLabel* label : captions_) {
    if (label) label->adjustSize();
  }
}

QLabel* AboutDialog::captionLabel(int index) const { return index >= 0 && index < 7 ? captions_[index] : nullptr; }

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    try {
      if (watched == captions_[4]) {
        // Opens the server address, not the label's text, while the mail link uses the text it
        // shows.
        LaunchURLInNewWindow(WebServerAddress());
        return true;
      }
      if (watched == captions_[6]) {
        OpenMailTo(captions_[6]->text());
        return true;
      }
    } catch (...) {
      // A failed launch is reported, and the press then goes on to the base filter.
      ReportError("openAddress", kModule);
    }
  }
  return QDialog::eventFilter(watched, event);
}

void showAbout(QWidget* parent) {
  // On the stack, so the box is destroyed once runModal returns.
  AboutDialog about(parent);
  applyAppIcon(&about);
  runModal(about);
}

}  // namespace lorvane
