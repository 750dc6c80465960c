#pragma once

// A server for the server tests that asks whoever connects to log in and
// keeps what they sent for a password: enough of PostgreSQL's protocol to
// ask for the password in clear (or for a Kerberos login), or of MariaDB's
// to greet a client and read its answer. It then refuses the login, so a
// test sees exactly which password a driver sends to a host a project
// names. As a Kerberos KDC it notes who asks and answers nothing.

#include <sys/socket.h>

#include <QByteArray>
#include <QtEndian>
#include <optional>

#include "LoopbackListener.h"

namespace lorvane::test {

class LoginListener {
 public:
  // PostgreSQLKerberos asks for a Kerberos (GSSAPI) login in place of a
  // password; Kerberos is a KDC.
  enum class Protocol { PostgreSQL, PostgreSQLKerberos, MariaDB, Kerberos };

  // What one client sent.
  struct Login {
    QByteArray user;
    // PostgreSQL: the password in clear (for a Kerberos login, the token),
    // or none when the client sent none.
    // MariaDB: the client's answer to the greeting's challenge (20 bytes
    // from a password, empty without one).
    std::optional<QByteArray> password;
    // MariaDB: what the client answered when asked to log in with another
    // authentication plug-in; none when it did not answer.
    std::optional<QByteArray> switchedAnswer;
    // PostgreSQL: the client offered Kerberos encryption.
    bool askedKerberosEncryption = false;
  };

  // The challenge MariaDB's greeting sends.
  static QByteArray challenge() { return QByteArrayLiteral("abcdefgh" "ijklmnopqrst"); }

  // `switchTo`: MariaDB asks the client to log in again with this
  // authentication plug-in ("mysql_clear_password") after its first answer.
  explicit LoginListener(Protocol protocol, const QByteArray& switchTo = {})
      : protocol_(protocol), switchTo_(switchTo), server_([this](int client) { return login(client); }) {}

  int port() const { return server_.port(); }
  // Forgets the logins before.
  void forget() { server_.forget(); }
  // The last login a client tried since forget(), once the client is done
  // (a few seconds at most); none if no client connected.
  std::optional<Login> lastLogin() const { return server_.last(); }
  // The KDC: whether a client has asked it anything since forget(), at
  // once (a client that failed for want of an answer has been noted).
  bool asked() const { return server_.reached(); }

 private:
  Login login(int client) const {
    if (protocol_ == Protocol::MariaDB) return mariaDbLogin(client, switchTo_);
    if (protocol_ == Protocol::Kerberos) return {};
    return postgresLogin(client, protocol_ == Protocol::PostgreSQLKerberos);
  }

  static bool readExactly(int client, char* data, qsizetype size) {
    while (size > 0) {
      const ssize_t got = ::recv(client, data, static_cast<size_t>(size), 0);
      if (got <= 0) return false;
      data += got;
      size -= got;
    }
    return true;
  }
  static void send(int client, const QByteArray& bytes) {
    ::send(client, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
  }
  static QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
  }

  // Start-up, then "AuthenticationCleartextPassword" (or
  // "AuthenticationGSS"); a "PasswordMessage" (a Kerberos token) if one
  // comes, then an error.
  static Login postgresLogin(int client, bool kerberos) {
    Login login;
    for (;;) {
      char head[4];
      if (!readExactly(client, head, 4)) return login;
      const quint32 length = qFromBigEndian<quint32>(head);
      if (length < 8 || length > 10000) return login;
      QByteArray body(length - 4, '\0');
      if (!readExactly(client, body.data(), body.size())) return login;
      const quint32 code = qFromBigEndian<quint32>(body.constData());
      // Asked for SSL or GSS encryption: neither is offered.
      if (code == 80877103 || code == 80877104) {
        if (code == 80877104) login.askedKerberosEncryption = true;
        send(client, "N");
        continue;
      }
      // The start-up's "name\0value\0" pairs after the protocol number.
      const QList<QByteArray> fields = body.mid(4).split('\0');
      for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
        if (fields[i] == "user") login.user = fields[i + 1];
      break;
    }
    send(client, "R" + bigEndian(8) + bigEndian(kerberos ? 7 : 3));
    char type = 0;
    char head[4];
    if (!readExactly(client, &type, 1) || type != 'p' || !readExactly(client, head, 4)) return login;
    const quint32 length = qFromBigEndian<quint32>(head);
    if (length < 5 || length > 10000) return login;
    QByteArray password(length - 4, '\0');
    if (!readExactly(client, password.data(), password.size())) return login;
    login.password = kerberos ? password : password.left(password.indexOf('\0'));
    const QByteArray error = QByteArrayLiteral("SFATAL\0C28P01\0Mpassword authentication failed\0\0");
    send(client, "E" + bigEndian(static_cast<quint32>(error.size() + 4)) + error);
    return login;
  }

  static QByteArray packet(const QByteArray& payload, char sequence) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(static_cast<quint32>(payload.size()), bytes.data());
    bytes[3] = sequence;
    return bytes + payload;
  }

  // A greeting offering mysql_native_password, the client's answer (and,
  // asked to switch to another plug-in, its answer to that), then an error.
  static Login mariaDbLogin(int client, const QByteArray& switchTo) {
    Login login;
    // long password, long flag, with a database, protocol 4.1, transactions,
    // secure connection, multiple results, plug-in authentication with
    // long answers
    const quint32 capabilities = 0x1 | 0x4 | 0x8 | 0x200 | 0x2000 | 0x8000 | 0x20000 | 0x80000 | 0x200000;
    QByteArray greeting;
    greeting += '\x0a';
    greeting += QByteArrayLiteral("5.5.5-10.11.0-MariaDB");
    greeting += '\0';
    greeting += QByteArray("\x01\0\0\0", 4);  // connection
    greeting += challenge().left(8);
    greeting += '\0';
    char word[2];
    qToLittleEndian(static_cast<quint16>(capabilities & 0xFFFF), word);
    greeting += QByteArray(word, 2);
    greeting += '\x21';                  // utf8
    greeting += QByteArray("\x02\0", 2);  // autocommit
    qToLittleEndian(static_cast<quint16>(capabilities >> 16), word);
    greeting += QByteArray(word, 2);
    greeting += '\x15';  // 21 bytes of challenge
    greeting += QByteArray(10, '\0');
    greeting += challenge().mid(8);
    greeting += '\0';
    greeting += QByteArrayLiteral("mysql_native_password");
    greeting += '\0';
    send(client, packet(greeting, 0));

    char head[4];
    if (!readExactly(client, head, 4)) return login;
    const quint32 length = qFromLittleEndian<quint32>(head) & 0xFFFFFF;
    QByteArray answer(length, '\0');
    if (length < 33 || !readExactly(client, answer.data(), answer.size())) return login;
    const quint32 clientCapabilities = qFromLittleEndian<quint32>(answer.constData());
    qsizetype at = 32;
    const qsizetype userEnd = answer.indexOf('\0', at);
    if (userEnd < 0) return login;
    login.user = answer.mid(at, userEnd - at);
    at = userEnd + 1;
    if (at >= answer.size()) return login;
    // One length byte either way for an answer under 251 bytes.
    if (!(clientCapabilities & (0x200000 | 0x8000))) return login;
    const int size = static_cast<unsigned char>(answer[at]);
    login.password = answer.mid(at + 1, size);
    char sequence = static_cast<char>(head[3] + 1);
    if (!switchTo.isEmpty()) {
      send(client, packet("\xfe" + switchTo + '\0' + challenge() + '\0', sequence));
      if (readExactly(client, head, 4)) {
        QByteArray again(qFromLittleEndian<quint32>(head) & 0xFFFFFF, '\0');
        if (readExactly(client, again.data(), again.size())) login.switchedAnswer = again;
        sequence = static_cast<char>(head[3] + 1);
      }
    }
    send(client, packet(QByteArrayLiteral("\xff\x15\x04#28000Access denied"), sequence));
    return login;
  }

  const Protocol protocol_;
  const QByteArray switchTo_;
  LoopbackServer<Login> server_;  // last: it serves once the rest is made
};

}  // namespace lorvane::test
