#include "web/FormPost.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <atomic>
#include <thread>
#include <QUrl>
#include <mutex>

#include "Version.h"
#include "base/ErrorReporter.h"
#include "web/WebAddress.h"

namespace lorvane {

namespace {

const char* const kModule = "FormPost";

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The answer as it arrives, up to its limit, and whether the waiting side
// gave up on it.
struct Transfer {
  QByteArray answer;
  qint64 limit = 0;
  bool tooLong = false;
  std::atomic<bool> cancelled{false};
};

size_t appendAnswer(char* data, size_t size, size_t count, void* userData) {
  auto* transfer = static_cast<Transfer*>(userData);
  const qint64 bytes = static_cast<qint64>(size * count);
  if (transfer->answer.size() + bytes > transfer->limit) {
    transfer->tooLong = true;
    return 0;  // ends the transfer
  }
  transfer->answer.append(data, static_cast<qsizetype>(bytes));
  return size * count;
}

int keepGoing(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(userData)->cancelled ? 1 : 0;
}

// Runs `work` on a thread of its own. On the window thread, while its event
// loop runs, the events go on meanwhile; when the program is asked to end,
// `cancel` is raised and the work is awaited (the transfer checks it several
// times a second). With no loop running yet there is nothing to keep going,
// and a loop started here would carry out deletions meant for later.
void runOffWindowThread(const std::function<void()>& work, std::atomic<bool>& cancel) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread() || QThread::currentThread()->loopLevel() == 0) {
    work();
    return;
  }
  QEventLoop loop;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    work();
    done = true;
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  if (!done) loop.exec();
  if (!done) cancel = true;
  worker.join();
  // The quit posted by the worker may still be queued for the loop that is
  // about to go: take it out.
  QCoreApplication::removePostedEvents(&loop);
}

bool isUnreserved(unsigned byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

// A verb is a plain word of letters; anything else cannot go on a request line.
bool isVerb(const QString& verb) {
  if (verb.isEmpty()) return false;
  for (QChar c : verb) {
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

struct HeaderList {
  curl_slist* list = nullptr;
  void add(const char* line) {
    curl_slist* grown = curl_slist_append(list, line);
    if (grown) list = grown;
  }
  ~HeaderList() { curl_slist_free_all(list); }
};

}  // namespace

FormPost::FormPost() { fields_.reserve(11); }

FormPost::~FormPost() { closeConnection(); }

void FormPost::addField(const QString& name, const QString& value) {
  guarded("addField", kModule, [&] {
    const int row = fieldIndex(name, true);
    if (row >= 0) fields_[static_cast<size_t>(row)].value = value;
  });
}

int FormPost::fieldIndex(const QString& name, bool add) {
  return guarded("fieldIndex", kModule, 0, [&] {
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (QString::compare(fields_[i].name, name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    }
    if (!add) return -1;
    if (fields_.size() == fields_.capacity()) fields_.reserve(fields_.size() + 10);
    fields_.push_back({name, QString()});
    return static_cast<int>(fields_.size() - 1);
  });
}

QString FormPost::buildRequest() const {
  return guarded("buildRequest", kModule, QString(), [&] {
    QString body;
    for (const Field& f : fields_) {
      if (!body.isEmpty()) body += '&';
      body += urlEncode(f.name) + '=' + urlEncode(f.value);
    }
    return body;
  });
}

QString FormPost::urlEncode(const QString& text) {
  return guarded("urlEncode", kModule, QString(), [&] {
    static const char kHex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() * 3);
    for (QChar c : text) {
      const unsigned byte = c.unicode() & 0xFFu;
      if (isUnreserved(byte)) {
        out += QChar(byte);
      } else {
        out += '%';
        out += QChar(kHex[byte >> 4]);
        out += QChar(kHex[byte & 0xFu]);
      }
    }
    return out;
  });
}

void FormPost::setTimeouts(long connectMs, long totalMs) {
  connectTimeoutMs_ = connectMs;
  totalTimeoutMs_ = totalMs;
}

bool FormPost::connectTo(const QString& server, const QString& userName, const QString& password) {
  return guarded("connectTo", kModule, false, [&] {
    closeConnection();
    // Only web addresses: the address comes from the settings file.
    const QUrl url(server.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) return false;
    initCurlOnce();
    handle_ = curl_easy_init();
    if (!handle_) return false;
    server_ = server.trimmed();
    while (server_.endsWith('/')) server_.chop(1);
    userName_ = userName;
    password_ = password;
    return true;
  });
}

void FormPost::closeConnection() {
  guarded("closeConnection", kModule, [&] {
    if (handle_) curl_easy_cleanup(static_cast<CURL*>(handle_));
    handle_ = nullptr;
    server_.clear();
  });
}

QString FormPost::sendRequest(const QString& file, const QString& method, bool reload) {
  return guarded("sendRequest", kModule, QString(), [&] {
    lastStatus_ = 0;
    if (!handle_) return QString();
    const QString verb = method.toUpper();
    if (!isVerb(verb)) return QString();

    const QByteArray body = buildRequest().toLatin1();
    QString object = file;
    HeaderList headers;
    // No header of our own unless asked for: no accepted types, no
    // 100-continue round trip, no content type on an empty post.
    headers.add("Accept:");
    headers.add("Expect:");
    const bool post = verb == "POST";
    if (post && !body.isEmpty()) {
      headers.add("Content-Type: application/x-www-form-urlencoded");
    } else {
      headers.add("Content-Type:");
      if (!body.isEmpty()) object += '?' + QString::fromLatin1(body);
    }
    if (reload) {
      headers.add("Pragma: no-cache");
      headers.add("Cache-Control: no-cache");
    }
    const QByteArray address = (server_ + (object.startsWith('/') ? "" : "/") + object).toUtf8();
    const QByteArray agent =
        QStringLiteral("%1 %2 %3 %4").arg(kAppTitle, kProductWord, kVersionMark, kVersionString).toUtf8();
    const QByteArray user = userName_.toUtf8();
    const QByteArray pass = password_.toUtf8();

    CURL* curl = static_cast<CURL*>(handle_);
    curl_easy_reset(curl);  // keeps the open connection
    Transfer transfer;
    transfer.limit = answerLimit_;
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(curl, CURLOPT_PROXY, "");  // straight to the server, whatever the environment says
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs_);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalTimeoutMs_);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendAnswer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, keepGoing);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    if (!user.isEmpty()) curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    if (!pass.isEmpty()) curl_easy_setopt(curl, CURLOPT_PASSWORD, pass.constData());
    if (post) {
      curl_easy_setopt(curl, CURLOPT_POST, 1L);
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    } else if (verb == "GET") {
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (verb == "HEAD") {
      curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, verb.toLatin1().constData());
    }

    // A failed transfer still returns what arrived before it failed; one cut
    // off for its length or given up returns nothing.
    CURLcode result = CURLE_OK;
    runOffWindowThread([&] { result = curl_easy_perform(curl); }, transfer.cancelled);
    if (result == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
      lastStatus_ = status;
    }
    // Drop our pointers into this frame's buffers before they go.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
    if (transfer.tooLong || transfer.cancelled) return QString();
    return QString::fromLocal8Bit(transfer.answer);
  });
}

}  // namespace lorvane
