/*
 * Keeps a list of notices without repeats: addItemNotice appends a notice only when none already
 * held matches it, scanning the list, so notices stay in order of first arrival. addItemNotices
 * feeds a batch through it one by one.
 */
#include "drawing/ItemNotice.h"

#include <algorithm>

namespace lorvane {

namespace {

// Notices are equal when kind, path and these seven failure fields all match.
bool sameNotice(const ItemNotice& a, const ItemNotice& b) {
  const Failure& f = a.failure;
  const Failure& g = b.failure;
  return a.kind == b.kind && a.path == b.path && f.number == g.number && f.description == g.description &&
         f.procedure == g.procedure && f.module == g.module && f.message == g.message && f.icon == g.icon &&
         f.report == g.report;
}

}  // namespace

void addItemNotice(std::vector<ItemNotice>& notices, ItemNotice notice) {
  if (std::none_of(notices.begin(), notices.end(), [&](const ItemNotice& n) { return sameNotice(n, notice); }))
    notices.push_back(std::move(notice));
}

void addItemNotices(std::vector<ItemNotice>& notices, std::vector<ItemNotice> more) {
  // Repeats inside `more` are dropped too, since each is checked against those already added.
  for (ItemNotice& notice : more) addItemNotice(notices, std::move(notice));
}

}  // namespace lorvane
