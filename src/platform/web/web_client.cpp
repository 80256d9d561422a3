#include "platform/web/web_client.h"

#include <httplib.h>

#include <atomic>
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

SteadyClock::duration Seconds(double s) {
  return std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(Sane(s)));
}

void SetTimeout(double s, const std::function<void(time_t, time_t)>& set) {
  s = Sane(s);
  auto whole = static_cast<time_t>(s);
  set(whole, static_cast<time_t>((s - static_cast<double>(whole)) * 1e6));
}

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
  return "answer larger than " + std::to_string(lim.maxBodyBytes) + " bytes";
}

std::string TotalText(const WebLimits& lim) { return "no answer within " + SecondsText(lim.totalSeconds); }

// Shared by the main thread and the worker; the worker owns its client.
struct Flight {
  std::mutex m;
  std::condition_variable cv;
  bool finished = false;
  bool abandoned = false;
  httplib::ClientImpl* client = nullptr;  // live while the worker is in its request
  WebResponse result;
  std::atomic<bool> cancel{false};

  void Abandon() {
    std::lock_guard<std::mutex> lock(m);
    abandoned = true;
    cancel = true;
    if (client) client->stop();
  }
};

void RunRequest(std::shared_ptr<Flight> flight, WebUrl url, WebHeaders headers, WebLimits lim,
                SteadyClock::time_point deadline);

}  // namespace

struct WebClient::Request {
  int id = 0;
  WebUrl url;
  std::string urlError;  // set when the address was refused
  WebHeaders headers;
  WebLimits limits;
  Done done;
  int64_t askedFrame = 0;
  SteadyClock::time_point asked;
  std::shared_ptr<Flight> flight;  // set once started
  bool ended = false;              // result holds the answer, to hand over
  WebResponse result;
};

WebClient::WebClient(Engine& engine) : engine_(engine) {
  systemId_ = engine_.AddSystem(FramePhase::Input, [this] { Poll(); });
}

WebClient::~WebClient() {
  engine_.RemoveSystem(systemId_);
  // Workers still running are told to stop and left to end on their own; a
  // short wait lets most of them go before the process might exit.
  auto until = SteadyClock::now() + std::chrono::milliseconds(500);
  for (auto& r : requests_)
    if (r->flight) r->flight->Abandon();
  for (auto& r : requests_) {
    if (!r->flight) continue;
    std::unique_lock<std::mutex> lock(r->flight->m);
    r->flight->cv.wait_until(lock, until, [&] { return r->flight->finished; });
  }
}

WebClient* WebClient::current() {
  Engine* e = Engine::Current();
  return e ? &e->Service<WebClient>() : nullptr;
}

int WebClient::Get(const std::string& url, Done done, const WebHeaders& headers) {
  return Get(url, std::move(done), headers, limits);
}

int WebClient::Get(const std::string& url, Done done, const WebHeaders& headers, const WebLimits& lim) {
  auto r = std::make_unique<Request>();
  r->id = nextId_++;
  if (!ParseWebUrl(url, r->url, &r->urlError) && r->urlError.empty()) r->urlError = "bad address";
  for (auto& [k, v] : headers) {
    bool bad = k.empty();
    for (char c : k + v)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') bad = true;
    if (bad && r->urlError.empty()) r->urlError = "a request header has a control character or no name";
  }
  r->headers = headers;
  r->limits = lim;
  r->done = std::move(done);
  r->askedFrame = engine_.frameCount();
  r->asked = SteadyClock::now();
  int id = r->id;
  requests_.push_back(std::move(r));
  Start(*requests_.back());
  return id;
}

bool WebClient::Cancel(int id) {
  for (size_t i = 0; i < requests_.size(); ++i) {
    if (requests_[i]->id != id) continue;
    if (requests_[i]->flight) requests_[i]->flight->Abandon();
    requests_.erase(requests_.begin() + static_cast<long>(i));
    return true;
  }
  return false;
}

void WebClient::Start(Request& r) {
  if (r.flight || r.ended || !r.urlError.empty()) return;
  int running = 0;
  for (auto& q : requests_)
    if (q->flight) {
      std::lock_guard<std::mutex> lock(q->flight->m);
      running += !q->flight->finished;
    }
  if (running >= kMaxRunning) return;
  r.flight = std::make_shared<Flight>();
  try {
    std::thread(RunRequest, r.flight, r.url, r.headers, r.limits, r.asked + Seconds(r.limits.totalSeconds)).detach();
  } catch (const std::exception& e) {
    std::lock_guard<std::mutex> lock(r.flight->m);
    r.flight->finished = true;
    r.flight->result.error = std::string("could not start a worker: ") + e.what();
  }
}

void WebClient::Poll() {
  int64_t frame = engine_.frameCount();
  auto now = SteadyClock::now();
  std::vector<std::pair<Done, WebResponse>> ready;
  for (size_t i = 0; i < requests_.size();) {
    Request& r = *requests_[i];
    Start(r);
    if (!r.ended && !r.urlError.empty()) {
      r.result.error = r.urlError;
      r.ended = true;
    }
    if (!r.ended && r.flight) {
      std::lock_guard<std::mutex> lock(r.flight->m);
      if (r.flight->finished) {
        r.result = r.flight->result;
        r.ended = true;
      }
    }
    if (!r.ended && now - r.asked > Seconds(r.limits.totalSeconds)) {
      if (r.flight) r.flight->Abandon();
      r.result.error = TotalText(r.limits);
      r.ended = true;
    }
    if (r.ended && frame > r.askedFrame) {
      ready.emplace_back(std::move(r.done), std::move(r.result));
      requests_.erase(requests_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  for (auto& [fn, res] : ready) {
    if (!fn) continue;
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
  if (url.scheme == "https")
    cli = std::make_unique<httplib::SSLClient>(url.host, url.port);
  else
    cli = std::make_unique<httplib::ClientImpl>(url.host, url.port);
  SetTimeout(lim.connectSeconds, [&](time_t s, time_t us) { cli->set_connection_timeout(s, us); });
  SetTimeout(lim.readSeconds, [&](time_t s, time_t us) { cli->set_read_timeout(s, us); });
  SetTimeout(lim.writeSeconds, [&](time_t s, time_t us) { cli->set_write_timeout(s, us); });
  cli->set_keep_alive(false);
  cli->set_follow_location(false);
  {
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
  if (hs.find("User-Agent") == hs.end()) hs.emplace("User-Agent", "VoxelBuilder");
  bool oversize = false, late = false;
  int status = 0;
  std::string body;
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
        status = head.status;
        if (head.has_header("Content-Length")) {
          const std::string& n = head.get_header_value("Content-Length");
          if (n.size() > 18 || std::strtoull(n.c_str(), nullptr, 10) > lim.maxBodyBytes) {
            oversize = true;
            return false;
          }
        }
        return keepGoing();
      },
      [&](const char* data, size_t n) {
        if (body.size() + n > lim.maxBodyBytes) {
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
  if (oversize) {
    res.error = OversizeText(lim);
  } else if (late) {
    res.error = TotalText(lim);
  } else if (!got) {
    res.error = flight->cancel ? "cancelled" : ErrorText(got.error(), lim);
  } else if (res.status != 200) {
    res.body = std::move(body);
    res.error = "HTTP status " + std::to_string(res.status);
  } else {
    res.body = std::move(body);
    res.ok = true;
  }

  {
    std::lock_guard<std::mutex> lock(flight->m);
    flight->client = nullptr;
    flight->result = std::move(res);
    flight->finished = true;
  }
  flight->cv.notify_all();
}

}  // namespace

}  // namespace vb
