#pragma once

#include <QString>
#include <vector>

namespace lorvane {

// Sends one HTML-form request to a web server and returns the body of the
// answer as text. Fill the fields, connectTo, then sendRequest; the fields
// stay until the client is released. Nothing here throws or shows a message:
// a network failure gives false or "", anything unexpected is reported.
class FormPost {
 public:
  FormPost();
  ~FormPost();
  FormPost(const FormPost&) = delete;
  FormPost& operator=(const FormPost&) = delete;

  // Sets a form field. A field of the same name, case ignored, keeps its
  // place and its first spelling and takes the new value.
  void addField(const QString& name, const QString& value);

  // `server` is an http or https address ("https://host" or
  // "http://127.0.0.1:8080"). True when a connection to it can be made.
  bool connectTo(const QString& server, const QString& userName = QString(), const QString& password = QString());

  // Sends the fields to `file` on the open server with the verb `method`
  // (a form body for POST, a query for the others) and returns the answer's
  // body, whatever its status; "" when the request cannot be made. `reload`
  // asks every cache on the way for a fresh answer. The transfer runs on a
  // thread of its own; called on the window thread, the windows keep
  // painting meanwhile, and a program that is asked to end ends the request.
  QString sendRequest(const QString& file, const QString& method, bool reload);

  void closeConnection();

  // Row of the field `name`, case ignored; with `add` a missing field is
  // appended. -1 when missing and not added.
  int fieldIndex(const QString& name, bool add);
  // name=value pairs joined by "&", each side URL-encoded.
  QString buildRequest() const;
  // Letters and digits stay; every other character becomes "%" and two
  // upper-case hex digits of the low byte of its code.
  static QString urlEncode(const QString& text);

  // HTTP status of the last answer; 0 when none arrived.
  long lastStatus() const { return lastStatus_; }
  bool isOpen() const { return handle_ != nullptr; }

  // How long a request may take to connect, and in all. Short by default:
  // the update check runs before any window shows.
  void setTimeouts(long connectMs, long totalMs);
  // The longest answer taken; a longer one is cut off and the answer is "".
  void setAnswerLimit(qint64 bytes) { answerLimit_ = bytes; }

 private:
  struct Field {
    QString name;
    QString value;
  };
  std::vector<Field> fields_;
  void* handle_ = nullptr;  // the transfer handle; its connection is kept between requests
  QString server_;
  QString userName_;
  QString password_;
  long lastStatus_ = 0;
  long connectTimeoutMs_ = 5000;
  long totalTimeoutMs_ = 10000;
  qint64 answerLimit_ = 64 * 1024;
};

}  // namespace lorvane
