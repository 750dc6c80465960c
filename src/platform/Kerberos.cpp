#include "platform/Kerberos.h"

#include <gssapi/gssapi_krb5.h>
#include <krb5.h>

namespace lorvane {

QString KerberosTicketHolder() {
  krb5_context context = nullptr;
  if (krb5_init_context(&context) != 0) return {};
  QString holder;
  krb5_ccache cache = nullptr;
  krb5_principal principal = nullptr;
  char* name = nullptr;
  if (krb5_cc_default(context, &cache) == 0) {
    if (krb5_cc_get_principal(context, cache, &principal) == 0 &&
        krb5_unparse_name(context, principal, &name) == 0) {
      holder = QString::fromUtf8(name);
      krb5_free_unparsed_name(context, name);
    }
    if (principal) krb5_free_principal(context, principal);
    krb5_cc_close(context, cache);
  }
  krb5_free_context(context);
  return holder;
}

void UseKerberosTicketsOnThisThread(bool accountTickets) {
  OM_uint32 minor = 0;
  // GSSAPI keeps this name for the calling thread alone; null is the
  // account's own default again. A file below /dev/null cannot be made.
  gss_krb5_ccache_name(&minor, accountTickets ? nullptr : "FILE:/dev/null/none", nullptr);
}

}  // namespace lorvane
