/*
 * Builds the fixed-size help window in twips: a read-only page of text that always shows its
 * scroll bar across the top, and a default Close button at the bottom right.
 */
#include "web/HelpDialog.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "windowkit/ThemeColours.h"
#include "web/FormLayout.h"

namespace lorvane {

HelpDialog::HelpDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("HelpDialog");
  setWindowTitle("Help");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetBackColour(this, ColourFromBgr(0x00EEEAE9));
  // In twips, the text page takes the top 3945 of the 4485 height, and the Close button's bottom,
  // 4050 + 345 = 4395, leaves 90 below it.
  setFixedSize(ScreenPixels(6405), ScreenPixels(4485));

  helpTextBox = new QPlainTextEdit(this);
  helpTextBox->setObjectName("helpTextBox");
  helpTextBox->setReadOnly(true);
  helpTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette page = helpTextBox->palette();
  SetSurface(page, QPalette::Base, SurfaceColour(Qt::white, QPalette::Base));
  helpTextBox->setPalette(page);
  SetFont(helpTextBox, "MS Sans Serif", 12);
  PlaceInTwips(helpTextBox, 0, 0, 6405, 3945);

  closeButton = new QPushButton("Close", this);
  closeButton->setObjectName("closeButton");
  closeButton->setDefault(true);
  // Right edge 5010 + 1305 = 6315, which is 90 twips in from the 6405 width, the same margin as
  // below.
  PlaceInTwips(closeButton, 5010, 4050, 1305, 345);
  // Esc closes through reject(), Enter through the default button; both only hide.
  connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace lorvane
