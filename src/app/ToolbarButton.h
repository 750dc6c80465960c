#pragma once

#include <QIcon>
#include <QString>

class QAbstractButton;
class QWidget;

namespace lorvane {

// Every toolbar button of the main window is made here, so the button
// control can change without touching the window: a picture above a small
// caption. The toolbars' table gives each its place and size.
QAbstractButton* makeToolbarButton(QWidget* parent, const QString& objectName, const QString& caption,
                                   const QIcon& icon);

// The caption under a toolbar button's picture.
QString toolbarCaption(const QAbstractButton* button);
void setToolbarCaption(QAbstractButton* button, const QString& caption);

// A small square button that shows only a picture (zoom and page buttons).
QAbstractButton* makePictureButton(QWidget* parent, const QString& objectName, const QIcon& icon,
                                   const QString& toolTip = QString());

// Pictures of the toolbar buttons, drawn at run time: "new", "open", "save",
// "refresh", "picture", "text", "barcode", "preview", "image", "print",
// "pagesetup", "close", "zoomin", "zoomout", "actualsize", "first", "prev",
// "next", "last", "custom".
QIcon toolbarIcon(const QString& name);

}  // namespace lorvane
