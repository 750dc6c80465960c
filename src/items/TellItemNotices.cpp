/*
 * Passes each gathered notice, in order, to the routine that tells its kind on screen: the picture
 * item, the text item's font check or the error reporter.
 */
#include "items/TellItemNotices.h"

#include "base/ErrorReporter.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"

namespace lorvane {

void tellItemNotices(const std::vector<ItemNotice>& notices) {
  for (const ItemNotice& notice : notices) {
    switch (notice.kind) {
      case ItemNotice::Kind::RefusedPicture: PictureItem::tellRefusedPicture(notice.path, notice.failure.message); break;
      case ItemNotice::Kind::RefusedFont: TextItem::fontRefused(); break;
      case ItemNotice::Kind::Failure: showFailure(notice.failure); break;
    }
  }
}

}  // namespace lorvane
