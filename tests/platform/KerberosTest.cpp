// Whose Kerberos tickets the account holds, and a thread that logs in
// without them, on a credential cache as kinit leaves one: the account's
// principal with a ticket for its realm's ticket service, written by
// Kerberos' own library.
#include <gtest/gtest.h>
#include <gssapi/gssapi_krb5.h>
#include <krb5.h>

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/Kerberos.h"

namespace lorvane {
namespace {

// Writes a cache at `cache` holding `client`'s ticket for the ticket
// service of its realm, good for an hour.
void writeTicketCache(const QByteArray& cache, const char* client, const char* realm) {
  krb5_context context = nullptr;
  ASSERT_EQ(krb5_init_context(&context), 0);
  krb5_ccache ccache = nullptr;
  krb5_creds creds;
  std::memset(&creds, 0, sizeof creds);
  ASSERT_EQ(krb5_cc_resolve(context, cache.constData(), &ccache), 0);
  ASSERT_EQ(krb5_parse_name(context, client, &creds.client), 0);
  const unsigned int length = static_cast<unsigned int>(std::strlen(realm));
  ASSERT_EQ(krb5_build_principal(context, &creds.server, length, realm, "krbtgt", realm, nullptr), 0);
  ASSERT_EQ(krb5_cc_initialize(context, ccache, creds.client), 0);
  const krb5_timestamp now = static_cast<krb5_timestamp>(std::time(nullptr));
  creds.times.authtime = creds.times.starttime = now;
  creds.times.endtime = now + 3600;
  unsigned char key[32] = {};
  creds.keyblock.enctype = ENCTYPE_AES256_CTS_HMAC_SHA1_96;
  creds.keyblock.length = sizeof key;
  creds.keyblock.contents = key;
  char ticket[] = "ticket";
  creds.ticket.length = sizeof ticket - 1;
  creds.ticket.data = ticket;
  EXPECT_EQ(krb5_cc_store_cred(context, ccache, &creds), 0);
  krb5_free_principal(context, creds.client);
  krb5_free_principal(context, creds.server);
  krb5_cc_close(context, ccache);
  krb5_free_context(context);
}

// Whether the calling thread may log in with Kerberos: what PostgreSQL's
// library asks before it offers a server Kerberos encryption.
bool canLogIn() {
  OM_uint32 minor = 0;
  gss_cred_id_t credentials = GSS_C_NO_CREDENTIAL;
  const OM_uint32 major =
      gss_acquire_cred(&minor, GSS_C_NO_NAME, 0, GSS_C_NO_OID_SET, GSS_C_INITIATE, &credentials, nullptr, nullptr);
  if (credentials != GSS_C_NO_CREDENTIAL) gss_release_cred(&minor, &credentials);
  return major == GSS_S_COMPLETE;
}

TEST(Kerberos, AThreadLogsInWithoutTheAccountsTicketsWhenTold) {
  QTemporaryDir dir;
  const auto restore = qScopeGuard([cache = qgetenv("KRB5CCNAME"), config = qgetenv("KRB5_CONFIG"),
                                    hadCache = qEnvironmentVariableIsSet("KRB5CCNAME"),
                                    hadConfig = qEnvironmentVariableIsSet("KRB5_CONFIG")] {
    hadCache ? qputenv("KRB5CCNAME", cache) : qunsetenv("KRB5CCNAME");
    hadConfig ? qputenv("KRB5_CONFIG", config) : qunsetenv("KRB5_CONFIG");
  });
  QFile config(dir.filePath("krb5.conf"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write("[libdefaults]\n default_realm = LABELS.TEST\n");
  config.close();
  qputenv("KRB5_CONFIG", QFile::encodeName(config.fileName()));

  qputenv("KRB5CCNAME", "FILE:" + QFile::encodeName(dir.filePath("none")));
  EXPECT_EQ(KerberosTicketHolder(), "");
  EXPECT_FALSE(canLogIn());

  const QByteArray cache = "FILE:" + QFile::encodeName(dir.filePath("cache"));
  writeTicketCache(cache, "alice@LABELS.TEST", "LABELS.TEST");
  qputenv("KRB5CCNAME", cache);
  EXPECT_EQ(KerberosTicketHolder(), "alice@LABELS.TEST");
  ASSERT_TRUE(canLogIn());

  bool without = true, withAgain = false;
  std::thread([&] {
    UseKerberosTicketsOnThisThread(false);
    without = canLogIn();
    UseKerberosTicketsOnThisThread(true);
    withAgain = canLogIn();
  }).join();
  EXPECT_FALSE(without);
  EXPECT_TRUE(withAgain);
  // Another thread's setting leaves this one's as it was.
  bool other = false;
  std::thread([&] { UseKerberosTicketsOnThisThread(false); }).join();
  std::thread([&] { other = canLogIn(); }).join();
  EXPECT_TRUE(other);
  EXPECT_TRUE(canLogIn());
}

}  // namespace
}  // namespace lorvane
