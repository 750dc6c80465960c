/*
 * Serves one connection at a time on a background thread: run accepts, serve parses the request
 * line, headers and a Content-Length body, records the request under the mutex and then answers
 * according to the current Reply. The test thread reads requests and changes the reply through the
 * same mutex, so a setReply between requests applies to the next one. connection_ publishes the
 * connection being served so the destructor can shut it down, waking a serve blocked in a read or
 * send, before joining the thread.
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace lorvane::test {

namespace {

// Binds port 0 on loopback so the kernel picks a free port, then reads it back with getsockname
// into the out-parameter; throws std::runtime_error on failure, closing the socket first once it
// exists.
int listenOnLoopback(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("bind");
  }
  // sockaddr_in holds the port in network byte order, hence ntohs.
  port = ntohs(addr.sin_port);
  return fd;
}

// Appends at most 4096 bytes from one recv; false means the peer closed (0) or an error
// (negative), which ends every read loop in this file.
bool readMore(int fd, QByteArray& buffer) {
  char chunk[4096];
  const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
  if (n <= 0) return false;
  buffer.append(chunk, n);
  return true;
}

bool sendAll(int fd, const QByteArray& data) {
  qsizetype sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL makes a send to a closed client fail instead of raising SIGPIPE; send may write
    // only part, so the loop resumes at the offset already sent.
    const ssize_t n = ::send(fd, data.constData() + sent, static_cast<size_t>(data.size() - sent), MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}

}  // namespace

// Returns the value of the first header whose name matches ignoring case.
QByteArray LocalHttpServer::Request::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

bool LocalHttpServer::Request::hasHeader(const QByteArray& name) const {
  for (const auto& h : headers) {
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// The socket is listening before the thread starts, so address() works and connections queue as
// soon as the constructor returns.
LocalHttpServer::LocalHttpServer(Reply reply) : reply_(std::move(reply)) {
  listener_ = listenOnLoopback(port_);
  thread_ = std::thread([this] { run(); });
}

LocalHttpServer::~LocalHttpServer() {
  // stopping_ is set before the shutdowns so the woken accept or send loop sees it and returns
  // instead of retrying.
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);  // wakes the blocked accept
  const int open = connection_.load();
  if (open >= 0) ::shutdown(open, SHUT_RDWR);  // and a connection still held
  thread_.join();
  ::close(listener_);
}

void LocalHttpServer::setReply(Reply reply) {
  std::lock_guard lock(mutex_);
  reply_ = std::move(reply);
}

QString LocalHttpServer::address() const { return "http://127.0.0.1:" + QString::number(port_); }

std::vector<LocalHttpServer::Request> LocalHttpServer::requests() {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Binds a free loopback port and closes it at once, leaving a port number with no listener.
QString LocalHttpServer::deadAddress() {
  int port = 0;
  ::close(listenOnLoopback(port));
  return "http://127.0.0.1:" + QString::number(port);
}

void LocalHttpServer::run() {
  while (!stopping_) {
    // A failed accept is retried unless the server is stopping.
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (stopping_) return;
      continue;
    }
    connection_ = connection;
    serve(connection);
    connection_ = -1;
    ::close(connection);
  }
}

void LocalHttpServer::serve(int connection) {
  QByteArray buffer;
  qsizetype headerEnd = -1;
  // Reads until the blank line that ends the headers; a client that closes first leaves no request
  // recorded.
  while ((headerEnd = buffer.indexOf("\r\n\r\n")) < 0) {
    if (!readMore(connection, buffer)) return;
  }
  Request request;
  const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
  // value() yields an empty array for a missing part, so a short request line leaves method,
  // target or version empty instead of failing.
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  request.method = requestLine.value(0);
  request.target = requestLine.value(1);
  request.version = requestLine.value(2);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    // Lines without a colon, or with it first, are skipped; the split on \n left each \r, which
    // trimmed() removed.
    if (colon > 0) request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
  }
  // A missing or non-numeric Content-Length gives 0, so only bytes already past the headers are
  // kept.
  const qsizetype length = request.header("Content-Length").toLongLong();
  request.body = buffer.mid(headerEnd + 4);
  // Reads on until the declared length; a peer that closes early leaves a shorter body.
  while (request.body.size() < length) {
    if (!readMore(connection, request.body)) break;
  }

  Reply reply;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    // The reply is copied under the lock so a setReply while answering cannot change it halfway.
    reply = reply_;
  }
  // The request was recorded before any behaviour is applied, so unanswered requests count too.
  if (reply.behaviour == Behaviour::CloseWithoutAnswer) return;
  if (reply.behaviour == Behaviour::NeverAnswer) {
    // Hold the connection until the client gives up on it.
    QByteArray ignored;
    while (readMore(connection, ignored)) {
    }
    return;
  }
  if (reply.behaviour == Behaviour::StreamForever) {
    // An answer without a length that never ends, until the client leaves.
    if (!sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n")) return;
    const QByteArray piece(64 * 1024, '9');
    // Stops once the destructor sets stopping_ or a send fails because the client left.
    while (!stopping_ && sendAll(connection, piece)) {
    }
    return;
  }
  // Every status gets the reason text Status; the Content-Length and Connection: close headers
  // both let the client find where the answer ends.
  QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
  answer += "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
  answer += "Connection: close\r\n\r\n";
  answer += reply.body;
  sendAll(connection, answer);
}

}  // namespace lorvane::test
