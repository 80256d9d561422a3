/*
 * Runs HTTP and HTTPS GET requests on detached worker threads and hands their answers back from
 * Poll, which the engine calls in its input phase. Get queues a request and tries to start it;
 * Poll starts those still waiting for a slot, gathers finished or overdue ones, then runs the
 * callbacks. Main thread and worker meet in a shared Flight, whose mutex covers everything but the
 * atomic cancel flag. Each worker builds its own httplib client, whose stream counts the incoming
 * bytes against the answer limit.
 */
#include "platform/web/web_client.h"

#include <httplib.h>
#include <netdb.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/web/web_url.h"

namespace vb {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Network limits are real time whatever clock the engine runs on: a server
// does not wait for a manual clock.
// Limits from settings may be anything: NaN and negatives are 0, huge ones a day.
double Sane(double s) { return s > 0 ? (s < 86400 ? s : 86400) : 0; }

// Sane runs first because casting NaN or a huge double to the clock's integer ticks would be
// undefined.
SteadyClock::duration Seconds(double s) {
  return std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(Sane(s)));
}

// Splits seconds into the whole seconds and microseconds httplib takes: 2.5 becomes 2 and 500000.
void SetTimeout(double s, const std::function<void(time_t, time_t)>& set) {
  s = Sane(s);
  auto whole = static_cast<time_t>(s);
  set(whole, static_cast<time_t>((s - static_cast<double>(whole)) * 1e6));
}

// %g drops trailing zeros, so 3.0 reads "3 s" and 0.5 reads "0.5 s"; a negative limit reads "0 s",
// the value really applied.
std::string SecondsText(double s) {
  char buf[32];
  snprintf(buf, sizeof buf, "%g s", Sane(s));
  return buf;
}

std::string ErrorText(httplib::Error e, const WebLimits& lim) {
  switch (e) {
    case httplib::Error::Connection:
      return "could not connect";
    case httplib::Error::ConnectionTimeout:
      return "no connection within " + SecondsText(lim.connectSeconds);
    case httplib::Error::Read:
      return "reading the answer failed or waited beyond " + SecondsText(lim.readSeconds);
    case httplib::Error::Write:
      return "sending the request failed or waited beyond " + SecondsText(lim.writeSeconds);
    case httplib::Error::SSLConnection:
      return "the secure connection failed";
    case httplib::Error::SSLLoadingCerts:
      return "the trusted certificates could not be loaded";
    case httplib::Error::SSLServerVerification:
      return "the server's certificate is not trusted";
    case httplib::Error::Compression:
      return "the compressed answer is broken";
    default:
      return "request failed (" + httplib::to_string(e) + ")";
  }
}

std::string OversizeText(const WebLimits& lim) {
  return "answer larger than " + std::to_string(lim.maxAnswerBytes) + " bytes";
}

// Used by both the worker and Poll, so the total limit reads the same whichever of them notices
// it.
std::string TotalText(const WebLimits& lim) { return "no answer within " + SecondsText(lim.totalSeconds); }

// The answer as it comes over the connection, counted: status line, headers
// and body all go through read, so a server cannot fill memory with header
// lines the body's cap never sees. Past the cap a read fails and `over` says why.
class CountingStream : public httplib::Stream {
 public:
  CountingStream(httplib::Stream& inner, size_t cap, bool& over) : inner_(inner), cap_(cap), over_(over) {}
  bool is_readable() const override { return inner_.is_readable(); }
  bool is_writable() const override { return inner_.is_writable(); }
  ssize_t read(char* ptr, size_t size) override {
    // Once over, later reads fail too; without this the size asked for below would come to 0.
    if (read_ > cap_) return -1;
    // Asks for at most one byte past the cap, which tells a full answer from an oversized one.
    // With cap 100 and 100 bytes read, one more byte may come: if it does, read_ is 101 and the
    // answer is over; if the stream ends, it fits.
    ssize_t n = inner_.read(ptr, std::min(size, cap_ + 1 - read_));
    if (n > 0) read_ += static_cast<size_t>(n);
    if (read_ > cap_) {
      over_ = true;
      return -1;
    }
    return n;
  }
  ssize_t write(const char* ptr, size_t size) override { return inner_.write(ptr, size); }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { inner_.get_remote_ip_and_port(ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { inner_.get_local_ip_and_port(ip, port); }
  socket_t socket() const override { return inner_.socket(); }

 private:
  httplib::Stream& inner_;
  size_t cap_;
  size_t read_ = 0;
  // Refers to the client's flag, because this stream is gone by the time RunRequest asks why the
  // request failed.
  bool& over_;
};

// Waits up to the timeout for the socket; true when it is ready.
bool WaitFor(socket_t sock, short events, time_t sec, time_t usec) {
  pollfd p{sock, events, 0};
  // poll takes milliseconds: 2 s and 500000 us give 2500. The cap of a day below keeps the value
  // within an int.
  const long long ms = static_cast<long long>(sec) * 1000 + usec / 1000;
  int r;
  // A signal can interrupt poll; that is no timeout, so the wait starts again.
  while ((r = ::poll(&p, 1, static_cast<int>(std::min<long long>(ms, 86400000)))) < 0 && errno == EINTR) {
  }
  // 0 is a timeout and a negative value an error. A hangup also counts as ready, and the read or
  // write that follows reports it.
  return r > 0;
}

// A TLS connection as a stream, with the read and write waits of a plain one;
// the library's own is not reachable from outside it.
class SslStream : public httplib::Stream {
 public:
  SslStream(socket_t sock, SSL* ssl, time_t rs, time_t rus, time_t ws, time_t wus)
      : sock_(sock), ssl_(ssl), rs_(rs), rus_(rus), ws_(ws), wus_(wus) {}
  bool is_readable() const override { return WaitFor(sock_, POLLIN, rs_, rus_); }
  bool is_writable() const override { return WaitFor(sock_, POLLOUT, ws_, wus_); }
  ssize_t read(char* ptr, size_t size) override {
    // SSL_read takes an int length, so a larger size_t is cut to one that fits; the caller sees a
    // short read.
    const int n = static_cast<int>(std::min<size_t>(size, 1 << 30));
    for (;;) {
      // OpenSSL may already hold decrypted bytes from an earlier record. The socket would not turn
      // readable for those, so waiting on it could time out with data at hand.
      if (SSL_pending(ssl_) <= 0 && !is_readable()) return -1;
      const int got = SSL_read(ssl_, ptr, n);
      if (got > 0) return got;
      // A record that was not whole yet: wait for the rest.
      const int err = SSL_get_error(ssl_, got);
      // Only the two "want" results go round again. Otherwise 0 passes on as the end of the stream
      // and a negative result becomes -1.
      if (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE) return got == 0 ? 0 : -1;
    }
  }
  ssize_t write(const char* ptr, size_t size) override {
    const int n = static_cast<int>(std::min<size_t>(size, 1 << 30));
    for (;;) {
      if (!is_writable()) return -1;
      const int put = SSL_write(ssl_, ptr, n);
      if (put > 0) return put;
      const int err = SSL_get_error(ssl_, put);
      if (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE) return -1;
    }
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
  socket_t socket() const override { return sock_; }

 private:
  // On failure ip and port keep what the caller put in them. The numeric flags stop getnameinfo
  // from making a name lookup, which could block.
  void Address(bool remote, std::string& ip, int& port) const {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    auto* sa = reinterpret_cast<sockaddr*>(&a);
    if ((remote ? ::getpeername(sock_, sa, &len) : ::getsockname(sock_, sa, &len)) != 0) return;
    char host[NI_MAXHOST], serv[NI_MAXSERV];
    if (::getnameinfo(sa, len, host, sizeof host, serv, sizeof serv, NI_NUMERICHOST | NI_NUMERICSERV) != 0) return;
    ip = host;
    port = std::atoi(serv);
  }
  socket_t sock_;
  // Borrowed from the client's socket; this class never frees it.
  SSL* ssl_;
  time_t rs_, rus_, ws_, wus_;
};

// The library's clients with their connection's stream counted.
class CappedClient : public httplib::ClientImpl {
 public:
  CappedClient(const std::string& host, int port, size_t cap) : httplib::ClientImpl(host, port), cap_(cap) {}
  bool over() const { return over_; }

 private:
  // httplib calls this to run a request over an open connection. Its own helper makes the plain
  // stream, and the callback gets the counting one wrapped around it, so all that it reads is
  // counted.
  bool process_socket(const Socket& socket, std::function<bool(httplib::Stream&)> callback) override {
    return httplib::detail::process_client_socket(socket.sock, read_timeout_sec_, read_timeout_usec_,
                                                  write_timeout_sec_, write_timeout_usec_,
                                                  [&](httplib::Stream& plain) {
                                                    CountingStream counted(plain, cap_, over_);
                                                    return callback(counted);
                                                  });
  }
  size_t cap_;
  // Never goes back to false, so a client serves one request; RunRequest makes a new one each
  // time.
  bool over_ = false;
};

class CappedSslClient : public httplib::SSLClient {
 public:
  CappedSslClient(const std::string& host, int port, size_t cap) : httplib::SSLClient(host, port), cap_(cap) {}
  bool over() const { return over_; }

 private:
  bool process_socket(const Socket& socket, std::function<bool(httplib::Stream&)> callback) override {
    // The timeouts are copied from the client here, so they must be set before the request begins.
    SslStream tls(socket.sock, socket.ssl, read_timeout_sec_, read_timeout_usec_, write_timeout_sec_,
                  write_timeout_usec_);
    CountingStream counted(tls, cap_, over_);
    return callback(counted);
  }
  size_t cap_;
  bool over_ = false;
};

// Shared by the main thread and the worker; the worker owns its client.
struct Flight {
  // Guards finished, abandoned, client and result. cancel is atomic because the worker reads it
  // during the transfer without this lock.
  std::mutex m;
  std::condition_variable cv;
  bool finished = false;
  bool abandoned = false;
  httplib::ClientImpl* client = nullptr;  // live while the worker is in its request
  WebResponse result;
  std::atomic<bool> cancel{false};

  // stop is called under the lock so that the worker cannot clear and destroy its client
  // meanwhile. With no client set yet, the worker finds abandoned before it sends anything.
  void Abandon() {
    std::lock_guard<std::mutex> lock(m);
    abandoned = true;
    cancel = true;
    if (client) client->stop();
  }
};

// Everything is passed by value: the detached worker can outlive both the Request and the
// WebClient.
void RunRequest(std::shared_ptr<Flight> flight, WebUrl url, WebHeaders headers, WebLimits lim,
                SteadyClock::time_point deadline);

}  // namespace

// A request waits while flight is null, runs once it is set, and has its outcome in result when
// ended is true. Poll then hands it over and erases it.
struct WebClient::Request {
  int id = 0;
  WebUrl url;
  std::string urlError;  // set when the address was refused
  WebHeaders headers;
  WebLimits limits;
  Done done;
  int64_t askedFrame = 0;
  // The total limit counts from here, so time spent waiting for a free slot is included.
  SteadyClock::time_point asked;
  std::shared_ptr<Flight> flight;  // set once started
  bool ended = false;              // result holds the answer, to hand over
  WebResponse result;
};

WebClient::WebClient(Engine& engine) : engine_(engine) {
  systemId_ = engine_.AddSystem(FramePhase::Input, [this] { Poll(); });
}

WebClient::~WebClient() {
  // The system's callback holds this, so it must go before the members do.
  engine_.RemoveSystem(systemId_);
  // Workers still running are told to stop and left to end on their own; a
  // short wait lets most of them go before the process might exit.
  auto until = SteadyClock::now() + std::chrono::milliseconds(500);
  // All are told to stop before any is waited for, so they wind down side by side. The waits below
  // share one end time, which keeps them to about half a second together, not for each request.
  // Callbacks still pending are dropped.
  for (auto& r : requests_)
    if (r->flight) r->flight->Abandon();
  for (auto& r : requests_) {
    if (!r->flight) continue;
    std::unique_lock<std::mutex> lock(r->flight->m);
    r->flight->cv.wait_until(lock, until, [&] { return r->flight->finished; });
  }
}

// Null when there is no current engine.
WebClient* WebClient::current() {
  Engine* e = Engine::Current();
  return e ? &e->Service<WebClient>() : nullptr;
}

int WebClient::Get(const std::string& url, Done done, const WebHeaders& headers) {
  return Get(url, std::move(done), headers, limits);
}

// Does not report a refused address or header here: the caller still gets an id, and the error
// reaches done through Poll in a later frame.
int WebClient::Get(const std::string& url, Done done, const WebHeaders& headers, const WebLimits& lim) {
  auto r = std::make_unique<Request>();
  r->id = nextId_++;
  // A non-empty urlError is what marks a request as refused, so a failed parse must always leave
  // some text.
  if (!ParseWebUrl(url, r->url, &r->urlError) && r->urlError.empty()) r->urlError = "bad address";
  for (auto& [k, v] : headers) {
    bool bad = k.empty();
    // Refusing CR and LF keeps a value from starting a header line of its own. The cast matters
    // where char is signed: UTF-8 bytes would be negative and count as control characters.
    for (char c : k + v)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') bad = true;
    if (bad && r->urlError.empty()) r->urlError = "a request header has a control character or no name";
  }
  r->headers = headers;
  r->limits = lim;
  r->done = std::move(done);
  r->askedFrame = engine_.frameCount();
  r->asked = SteadyClock::now();
  // Saved now because r is null after the move below.
  int id = r->id;
  requests_.push_back(std::move(r));
  // Tried at once to save waiting for the next Poll; if all slots are taken, Poll tries again.
  Start(*requests_.back());
  return id;
}

// The callback is not called after a successful cancel. False means the id is unknown or Poll has
// already taken the request out, which includes those whose callbacks are just being run.
bool WebClient::Cancel(int id) {
  for (size_t i = 0; i < requests_.size(); ++i) {
    if (requests_[i]->id != id) continue;
    if (requests_[i]->flight) requests_[i]->flight->Abandon();
    requests_.erase(requests_.begin() + static_cast<long>(i));
    return true;
  }
  return false;
}

// Does nothing for a request that is started, ended or refused, so Poll can call it on each pass.
void WebClient::Start(Request& r) {
  if (r.flight || r.ended || !r.urlError.empty()) return;
  int running = 0;
  for (auto& q : requests_)
    if (q->flight) {
      std::lock_guard<std::mutex> lock(q->flight->m);
      // Finished flights whose answers are not yet handed over do not take up a slot.
      running += !q->flight->finished;
    }
  if (running >= kMaxRunning) return;
  r.flight = std::make_shared<Flight>();
  try {
    // The deadline runs from the asking: with a total of 10 s, a request that waited 4 s has 6 s
    // left.
    std::thread(RunRequest, r.flight, r.url, r.headers, r.limits, r.asked + Seconds(r.limits.totalSeconds)).detach();
  } catch (const std::exception& e) {
    // Marking the flight finished sends this error down the same path in Poll as a worker's own
    // result.
    std::lock_guard<std::mutex> lock(r.flight->m);
    r.flight->finished = true;
    r.flight->result.error = std::string("could not start a worker: ") + e.what();
  }
}

void WebClient::Poll() {
  int64_t frame = engine_.frameCount();
  auto now = SteadyClock::now();
  // Callbacks are collected first and run after the loop, because one may call Get or Cancel and
  // so change requests_ while it is being walked.
  std::vector<std::pair<Done, WebResponse>> ready;
  for (size_t i = 0; i < requests_.size();) {
    Request& r = *requests_[i];
    Start(r);
    if (!r.ended && !r.urlError.empty()) {
      r.result.error = r.urlError;
      r.ended = true;
    }
    // Looked at before the time limit, so an answer that is already in wins over a timeout found
    // in the same pass.
    if (!r.ended && r.flight) {
      std::lock_guard<std::mutex> lock(r.flight->m);
      if (r.flight->finished) {
        r.result = r.flight->result;
        r.ended = true;
      }
    }
    // Applies to requests still waiting for a slot as well. Once ended is set, whatever the
    // abandoned worker stores later is ignored.
    if (!r.ended && now - r.asked > Seconds(r.limits.totalSeconds)) {
      if (r.flight) r.flight->Abandon();
      r.result.error = TotalText(r.limits);
      r.ended = true;
    }
    // A request made in frame 7 is answered in frame 8 at the earliest, even if refused at once,
    // so done never runs inside Get.
    if (r.ended && frame > r.askedFrame) {
      ready.emplace_back(std::move(r.done), std::move(r.result));
      requests_.erase(requests_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  for (auto& [fn, res] : ready) {
    if (!fn) continue;
    // An exception is logged and goes no further, so the remaining callbacks still run.
    try {
      fn(res);
    } catch (const std::exception& e) {
      Debug::LogException(std::string("web request callback: ") + e.what());
    } catch (...) {
      Debug::LogException("web request callback: unknown exception");
    }
  }
}

namespace {

void RunRequest(std::shared_ptr<Flight> flight, WebUrl url, WebHeaders headers, WebLimits lim,
                SteadyClock::time_point deadline) {
  WebResponse res;
  std::unique_ptr<httplib::ClientImpl> cli;
  // cli has the base type, which lacks over(), so this keeps a pointer to the derived client. It
  // stays valid through the move below, for as long as cli lives.
  std::function<bool()> answerOver;
  if (url.scheme == "https") {
    auto tls = std::make_unique<CappedSslClient>(url.host, url.port, lim.maxAnswerBytes);
    answerOver = [c = tls.get()] { return c->over(); };
    cli = std::move(tls);
  } else {
    auto plain = std::make_unique<CappedClient>(url.host, url.port, lim.maxAnswerBytes);
    answerOver = [c = plain.get()] { return c->over(); };
    cli = std::move(plain);
  }
  SetTimeout(lim.connectSeconds, [&](time_t s, time_t us) { cli->set_connection_timeout(s, us); });
  SetTimeout(lim.readSeconds, [&](time_t s, time_t us) { cli->set_read_timeout(s, us); });
  SetTimeout(lim.writeSeconds, [&](time_t s, time_t us) { cli->set_write_timeout(s, us); });
  cli->set_keep_alive(false);
  // A redirect is not followed: a 302 ends as "HTTP status 302", and no address is asked other
  // than the one Get checked.
  cli->set_follow_location(false);
  {
    // The check and the publishing of client share one lock, so an Abandon either is seen here or
    // finds the client to stop.
    std::lock_guard<std::mutex> lock(flight->m);
    if (flight->abandoned) {
      flight->finished = true;
      flight->cv.notify_all();
      return;
    }
    flight->client = cli.get();
  }

  httplib::Headers hs;
  for (auto& [k, v] : headers) hs.emplace(k, v);
  // httplib compares header names without regard to case, so a caller's "user-agent" also replaces
  // the default.
  if (hs.find("User-Agent") == hs.end()) hs.emplace("User-Agent", "VoxelBuilder");
  bool oversize = false, late = false;
  int status = 0;
  std::string body;
  // Asked after the headers and after each piece of the body. A server sending a byte each second
  // never breaks a read limit of 3 s, but it does meet the deadline here.
  auto keepGoing = [&] {
    if (flight->cancel) return false;
    if (SteadyClock::now() > deadline) {
      late = true;
      return false;
    }
    return true;
  };
  httplib::Result got = cli->Get(
      url.target, hs,
      [&](const httplib::Response& head) {
        // Kept because a request broken off later yields no response to read the status from.
        status = head.status;
        if (head.has_header("Content-Length")) {
          const std::string& n = head.get_header_value("Content-Length");
          // Refuses a declared size before any body is read. Up to 18 digits fit in 64 bits;
          // longer values are refused unparsed.
          if (n.size() > 18 || std::strtoull(n.c_str(), nullptr, 10) > lim.maxAnswerBytes) {
            oversize = true;
            return false;
          }
        }
        return keepGoing();
      },
      [&](const char* data, size_t n) {
        // httplib hands over the body already decompressed, so it can outgrow the bytes counted on
        // the connection. This also covers answers without a Content-Length; a body of exactly the
        // limit passes.
        if (body.size() + n > lim.maxAnswerBytes) {
          oversize = true;
          return false;
        }
        body.append(data, n);
        return keepGoing();
      });

  // A failure past the deadline is the total limit's, whichever wait gave up
  // first: the error must not depend on whether this thread or the main
  // thread's poll looked first.
  if (!got && SteadyClock::now() > deadline) late = true;
  res.status = got ? got->status : status;
  // The specific causes come first, since breaking off for size or time also leaves got empty,
  // with only a general error.
  if (oversize || answerOver()) {
    res.error = OversizeText(lim);
  } else if (late) {
    res.error = TotalText(lim);
  } else if (!got) {
    res.error = flight->cancel ? "cancelled" : ErrorText(got.error(), lim);
  } else if (res.status != 200) {
    // The body is kept for the caller to look at, but ok stays false: any status other than 200 is
    // an error, 204 included.
    res.body = std::move(body);
    res.error = "HTTP status " + std::to_string(res.status);
  } else {
    res.body = std::move(body);
    res.ok = true;
  }

  {
    std::lock_guard<std::mutex> lock(flight->m);
    // Must happen before cli is destroyed at the end of this function, or Abandon could call stop
    // on a dead client.
    flight->client = nullptr;
    flight->result = std::move(res);
    flight->finished = true;
  }
  // Wakes a destructor waiting for this worker; the worker's own shared_ptr keeps the flight alive
  // even if the WebClient is gone.
  flight->cv.notify_all();
}

}  // namespace

}  // namespace vb
