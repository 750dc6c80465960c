#pragma once

// A server for the server tests that speaks enough of PostgreSQL's protocol
// to take a client's request for an encrypted connection, answers it with
// TLS and asks the client for its certificate, then refuses the login: a
// test sees whether a driver presents the account's certificate to a host.
// Its own certificate is made for it by the openssl command.

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QtEndian>
#include <optional>

#include "LoopbackListener.h"

namespace lorvane::test {

// Makes a certificate for `subject` ("/CN=label user") and its key, as the
// files `certificate` and `key` (the key readable by its owner only).
inline bool makeCertificate(const QString& subject, const QString& certificate, const QString& key) {
  QProcess openssl;
  openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                            "-subj", subject, "-days", "2", "-keyout", key, "-out", certificate});
  return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0 &&
         QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner);
}

class CertificateListener {
 public:
  // What one client did.
  struct Client {
    bool encrypted = false;  // the TLS handshake was made
    // The subject of the certificate the client presented; none without.
    std::optional<QString> certificate;
    QByteArray user;  // from its start-up message
  };

  // Serves with the certificate and key in these files.
  CertificateListener(const QString& certificate, const QString& key) {
    context_ = SSL_CTX_new(TLS_server_method());
    if (!context_ || SSL_CTX_use_certificate_file(context_, certificate.toUtf8().constData(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(context_, key.toUtf8().constData(), SSL_FILETYPE_PEM) != 1)
      return;
    // Asks for the client's certificate and takes whichever comes, or none.
    SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, [](int, X509_STORE_CTX*) { return 1; });
    server_.emplace([this](int client) { return serveClient(client); });
  }
  ~CertificateListener() {
    server_.reset();
    if (context_) SSL_CTX_free(context_);
  }
  CertificateListener(const CertificateListener&) = delete;
  CertificateListener& operator=(const CertificateListener&) = delete;

  int port() const { return server_ ? server_->port() : 0; }
  void forget() { server_->forget(); }
  // The last client since forget(), once it is done (a few seconds at
  // most); none if no client connected.
  std::optional<Client> lastClient() const { return server_->last(); }

 private:
  static bool readExactly(int client, char* data, int size) {
    while (size > 0) {
      const ssize_t got = ::recv(client, data, static_cast<size_t>(size), 0);
      if (got <= 0) return false;
      data += got;
      size -= static_cast<int>(got);
    }
    return true;
  }

  // The request for TLS ("SSLRequest"), answered 'S', the handshake, then
  // the start-up message over TLS, answered with an error. A request for
  // Kerberos encryption is answered 'N'.
  Client serveClient(int client) {
    Client seen;
    for (;;) {
      char request[8];
      if (!readExactly(client, request, 8) || qFromBigEndian<quint32>(request) != 8) return seen;
      const quint32 code = qFromBigEndian<quint32>(request + 4);
      if (code == 80877104) {
        ::send(client, "N", 1, MSG_NOSIGNAL);
        continue;
      }
      if (code != 80877103) return seen;
      ::send(client, "S", 1, MSG_NOSIGNAL);
      break;
    }
    SSL* tls = SSL_new(context_);
    SSL_set_fd(tls, client);
    if (SSL_accept(tls) == 1) {
      seen.encrypted = true;
      if (X509* certificate = SSL_get1_peer_certificate(tls)) {
        char subject[512] = {};
        X509_NAME_oneline(X509_get_subject_name(certificate), subject, sizeof subject);
        seen.certificate = QString::fromUtf8(subject);
        X509_free(certificate);
      }
      char head[4];
      if (SSL_read(tls, head, 4) == 4) {
        const quint32 length = qFromBigEndian<quint32>(head);
        if (length >= 8 && length < 10000) {
          QByteArray body(static_cast<qsizetype>(length - 4), '\0');
          int at = 0;
          while (at < body.size()) {
            const int got = SSL_read(tls, body.data() + at, static_cast<int>(body.size() - at));
            if (got <= 0) break;
            at += got;
          }
          const QList<QByteArray> fields = body.mid(4).split('\0');
          for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
            if (fields[i] == "user") seen.user = fields[i + 1];
        }
      }
      const QByteArray error = QByteArrayLiteral("SFATAL\0C28000\0Mno login here\0\0");
      QByteArray message = "E" + QByteArray(4, '\0') + error;
      qToBigEndian(static_cast<quint32>(error.size() + 4), message.data() + 1);
      SSL_write(tls, message.constData(), static_cast<int>(message.size()));
      SSL_shutdown(tls);
    }
    SSL_free(tls);
    ERR_clear_error();
    return seen;
  }

  SSL_CTX* context_ = nullptr;
  std::optional<LoopbackServer<Client>> server_;
};

}  // namespace lorvane::test
