/*
 * Builds the fixed-size help dialog: a read-only text area across its top and a default Close
 * button below it, each placed in twips and converted to screen pixels.
 */
#include "web/frmHelp.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "web/FormLayout.h"

namespace lorvane {

frmHelp::frmHelp(QWidget* parent) : QDialog(parent) {
  setObjectName("frmHelp");
  setWindowTitle("Help");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetBackColour(this, ColourFromBgr(0x00EEEAE9));
  setFixedSize(ScreenPixels(6405), ScreenPixels(4485));

  txtHelp = new QPlainTextEdit(this);
  txtHelp->setObjectName("txtHelp");
  txtHelp->setReadOnly(true);
  txtHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtHelp->setStyleSheet("background: white;");
  SetFont(txtHelp, "MS Sans Serif", 12);
  // The text spans the full 6405-twip width and 3945 of the window's 4485 twips of height, leaving
  // a strip for the button.
  PlaceInTwips(txtHelp, 0, 0, 6405, 3945);

  cmdClose = new QPushButton("Close", this);
  cmdClose->setObjectName("cmdClose");
  cmdClose->setDefault(true);
  // The button runs from 4050 to 4395 twips down, below the text and inside the window, with its
  // right edge at 6315.
  PlaceInTwips(cmdClose, 5010, 4050, 1305, 345);
  // Esc closes through reject(), Enter through the default button; both only hide.
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace lorvane
