#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <span>

#include "datasource/engine/DataImport.h"

class QWidget;

namespace lorvane {

class DataSourceDialog;

// One page of the connection dialog's source-type tabs: it builds its
// widgets, reads the connection row from them and shows a stored row on
// them. A kind's row (SourceKinds) names its page. The page is the context
// of its widgets' handlers, so none runs once it is gone.
class SourceTab : public QObject {
 public:
  explicit SourceTab(DataSourceDialog& dialog) : dialog_(dialog) {}

  // Builds the widgets on `page` and connects their handlers.
  virtual void build(QWidget* page) = 0;
  // Fills the kind's fields of `row` from the widgets; false, with the
  // message in `errorText`, when a choice is missing or refused.
  virtual bool save(DBConnectionRow& row, QString& errorText) = 0;
  // Shows the stored `row`, of this page's kind.
  virtual void load(const DBConnectionRow& row) = 0;
  // Enter pressed in `focus`: true when the page used the key itself.
  virtual bool enterPressed(QWidget* focus) {
    (void)focus;
    return false;
  }
  // The focus left `watched`.
  virtual void focusLeft(QObject* watched) { (void)watched; }
  // Before the page's source is read (a preview, a list, OK): what the
  // user typed or picked on it counts as allowed (SourceConsent).
  virtual void noteUsersChoice() {}

 protected:
  DataSourceDialog& dialog_;
};

using SourceTabMaker = std::unique_ptr<SourceTab> (*)(DataSourceDialog& dialog);

template <typename Tab>
std::unique_ptr<SourceTab> makeSourceTab(DataSourceDialog& dialog) {
  return std::make_unique<Tab>(dialog);
}

// The connection dialog's page of one source kind (SourceKinds).
struct SourceTabRow {
  ConnectionKind kind;
  const char* title;    // the tab's caption
  SourceTabMaker make;
};

// Every kind's page, in the order of the tabs (SourceTabs.cpp).
std::span<const SourceTabRow> sourceTabs();

}  // namespace lorvane
