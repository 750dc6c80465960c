#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <ostream>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace lorvane::test {

// A small HTTP server on 127.0.0.1 for the web tests. It runs on its own
// thread, records every request it receives and answers each with the reply
// the test set (one connection per request).
class LocalHttpServer {
 public:
  enum class Behaviour { Answer, CloseWithoutAnswer, NeverAnswer, StreamForever };
  struct Reply {
    int status = 200;
    QByteArray body;
    Behaviour behaviour = Behaviour::Answer;
  };
  struct Request {
    QByteArray method;
    QByteArray target;  // the path and query of the request line
    QByteArray version;
    QList<std::pair<QByteArray, QByteArray>> headers;  // in the order sent
    QByteArray body;
    QByteArray header(const QByteArray& name) const;  // "" when absent
    bool hasHeader(const QByteArray& name) const;
  };

  explicit LocalHttpServer(Reply reply);
  ~LocalHttpServer();

  void setReply(Reply reply);
  // "http://127.0.0.1:<port>"
  QString address() const;
  // Every request received so far.
  std::vector<Request> requests();

  // An address on which nothing listens.
  static QString deadAddress();

 private:
  void run();
  void serve(int connection);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> connection_{-1};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  Reply reply_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace lorvane::test
