#pragma once

// Kerberos as an account holds it after kinit, for tests: a credential
// cache with a ticket for the realm's ticket service, written by Kerberos'
// own library, and the settings that name the realm's KDC.

#include <krb5.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstring>
#include <ctime>

namespace lorvane::test {

// `content` under the DER tag `tag`.
inline QByteArray der(unsigned char tag, const QByteArray& content) {
  QByteArray out(1, static_cast<char>(tag));
  if (content.size() < 0x80) {
    out += static_cast<char>(content.size());
  } else {
    out += static_cast<char>(0x82);
    out += static_cast<char>(content.size() >> 8);
    out += static_cast<char>(content.size() & 0xFF);
  }
  return out + content;
}

// A ticket for `realm`'s ticket service as a KDC encodes one; its
// encrypted part is not a real one, which only the KDC would see.
inline QByteArray ticketForRealm(const QByteArray& realm) {
  const QByteArray integer5 = der(0x02, QByteArray(1, 5));
  const QByteArray name = der(0x30, der(0xA0, der(0x02, QByteArray(1, 2))) +
                                        der(0xA1, der(0x30, der(0x1B, "krbtgt") + der(0x1B, realm))));
  const QByteArray encrypted =
      der(0x30, der(0xA0, der(0x02, QByteArray(1, 18))) + der(0xA2, der(0x04, QByteArray(64, 'x'))));
  return der(0x61, der(0x30, der(0xA0, integer5) + der(0xA1, der(0x1B, realm)) + der(0xA2, name) + der(0xA3, encrypted)));
}

// Writes a cache at `cache` ("FILE:/path") holding the ticket of `client`
// ("alice@LABELS.TEST") for the ticket service of `realm`, good for an
// hour. False when Kerberos' library would not write it.
inline bool writeTicketCache(const QByteArray& cache, const char* client, const QByteArray& realm) {
  krb5_context context = nullptr;
  if (krb5_init_context(&context) != 0) return false;
  krb5_ccache ccache = nullptr;
  krb5_creds creds;
  std::memset(&creds, 0, sizeof creds);
  unsigned char key[32] = {};
  QByteArray ticket = ticketForRealm(realm);
  const krb5_timestamp now = static_cast<krb5_timestamp>(std::time(nullptr));
  bool written = krb5_cc_resolve(context, cache.constData(), &ccache) == 0 &&
                 krb5_parse_name(context, client, &creds.client) == 0 &&
                 krb5_build_principal(context, &creds.server, static_cast<unsigned int>(realm.size()),
                                      realm.constData(), "krbtgt", realm.constData(), nullptr) == 0 &&
                 krb5_cc_initialize(context, ccache, creds.client) == 0;
  if (written) {
    creds.times.authtime = creds.times.starttime = now;
    creds.times.endtime = now + 3600;
    creds.keyblock.enctype = ENCTYPE_AES256_CTS_HMAC_SHA1_96;
    creds.keyblock.length = sizeof key;
    creds.keyblock.contents = key;
    creds.ticket.length = static_cast<unsigned int>(ticket.size());
    creds.ticket.data = ticket.data();
    written = krb5_cc_store_cred(context, ccache, &creds) == 0;
  }
  if (creds.client) krb5_free_principal(context, creds.client);
  if (creds.server) krb5_free_principal(context, creds.server);
  if (ccache) krb5_cc_close(context, ccache);
  krb5_free_context(context);
  return written;
}

// Writes Kerberos' settings to `path`: `realm` is the default realm, and
// its KDC listens on 127.0.0.1 at `kdcPort` over TCP; no name is looked up
// in the DNS.
inline bool writeKerberosSettings(const QString& path, const QByteArray& realm, int kdcPort) {
  QFile settings(path);
  if (!settings.open(QIODevice::WriteOnly)) return false;
  settings.write("[libdefaults]\n default_realm = " + realm +
                 "\n dns_lookup_kdc = false\n dns_lookup_realm = false\n rdns = false\n"
                 " dns_canonicalize_hostname = false\n udp_preference_limit = 1\n"
                 "[realms]\n " + realm + " = {\n  kdc = 127.0.0.1:" + QByteArray::number(kdcPort) +
                 "\n }\n[domain_realm]\n 127.0.0.1 = " + realm + "\n");
  return true;
}

}  // namespace lorvane::test
