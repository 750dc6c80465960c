/*
 * Holds one process-wide ConsentAsker pointer, null until set; setConsentAsker swaps it and
 * returns the previous one.
 */
#include "platform/Consent.h"

namespace lorvane {

namespace {
ConsentAsker*& installed() {
  static ConsentAsker* asker = nullptr;
  return asker;
}
}  // namespace

ConsentAsker* consentAsker() { return installed(); }

ConsentAsker* setConsentAsker(ConsentAsker* asker) {
  ConsentAsker* old = installed();
  installed() = asker;
  return old;
}

}  // namespace lorvane
