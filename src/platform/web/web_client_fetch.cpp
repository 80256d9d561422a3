// The web client in the browser, over the page's own requests (emscripten's
// fetch, an XMLHttpRequest underneath). The browser owns the connection, so
// the limits are kept the way it lets us see them:
// - connect: no status and headers within connectSeconds of the start;
// - read: no new bytes within readSeconds once the headers came;
// - write: a GET sends nothing worth a limit of its own;
// - total: the request's own timeout, and checked at each frame;
// - the cap: the status line and the headers the browser shows (for another
//   origin only those it exposes) plus the body so far, checked as the
//   answer comes; over it the request is aborted.
// The browser follows redirects itself and has no way to refuse them here,
// so an answer from another address than the one asked is a failure.
// Headers the browser keeps for itself (User-Agent, Host, Cookie, ...) are
// left out rather than refused by it with an error on the console.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/web/web_client.h"
#include "platform/web/web_url.h"

namespace vb {
namespace {

// clang-format off
// The answer came from another address than the one asked (a redirect the browser followed).
EM_JS(int, vb_fetch_redirected, (int id), {
  var x = typeof Fetch !== 'undefined' && Fetch.xhrs ? Fetch.xhrs[id - 1] : null;
  if (!x || !x.responseURL || !x.url_) return 0;
  try {
    var base = typeof location !== 'undefined' ? location.href : undefined;
    var asked = new URL(x.url_, base);
    asked.hash = "";
    return asked.href !== new URL(x.responseURL, base).href ? 1 : 0;
  } catch (e) {
    return 0;
  }
});

// Stops the browser's request: this emscripten's close frees the C side only,
// and the request's handlers would go on writing into it.
EM_JS(void, vb_fetch_abort, (int id), {
  var x = typeof Fetch !== 'undefined' && Fetch.xhrs ? Fetch.xhrs[id - 1] : null;
  if (!x) return;
  x.onload = x.onerror = x.ontimeout = x.onprogress = x.onreadystatechange = null;
  try { x.abort(); } catch (e) {}
});
// clang-format on

double Sane(double s) { return s > 0 ? (s < 86400 ? s : 86400) : 0; }

std::string SecondsText(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g s", Sane(s));
  return buf;
}

std::string OversizeText(const WebLimits& lim) {
  return "answer larger than " + std::to_string(lim.maxAnswerBytes) + " bytes";
}

std::string TotalText(const WebLimits& lim) { return "no answer within " + SecondsText(lim.totalSeconds); }

bool BrowserKeeps(const std::string& name) {
  std::string n;
  for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const char* kKept[] = {"accept-charset", "accept-encoding", "access-control-request-headers",
                                "access-control-request-method", "connection", "content-length", "cookie",
                                "cookie2", "date", "dnt", "expect", "host", "keep-alive", "origin", "referer",
                                "te", "trailer", "transfer-encoding", "upgrade", "user-agent", "via"};
  for (const char* k : kKept)
    if (n == k) return true;
  return n.rfind("proxy-", 0) == 0 || n.rfind("sec-", 0) == 0;
}

std::string UrlText(const WebUrl& u) {
  const bool v6 = u.host.find(':') != std::string::npos;
  const bool usual = (u.scheme == "http" && u.port == 80) || (u.scheme == "https" && u.port == 443);
  return u.scheme + "://" + (v6 ? "[" + u.host + "]" : u.host) + (usual ? "" : ":" + std::to_string(u.port)) +
         u.target;
}

}  // namespace

namespace {

// A request's state; the callbacks from the browser see it through the fetch's user data.
struct Flight {
  int id = 0;
  std::string url;       // as sent
  std::string urlError;  // set when the address was refused
  std::vector<std::string> headerText;
  std::vector<const char*> headerPtrs;  // name, value, ..., nullptr
  WebLimits limits;
  WebClient::Done done;
  int64_t askedFrame = 0;
  double askedMs = 0;
  emscripten_fetch_t* fetch = nullptr;  // while it runs
  double startedMs = 0;
  double lastDataMs = 0;  // the headers' or the latest bytes' arrival
  bool headers = false;
  uint64_t headerBytes = 0;
  uint64_t seen = 0;  // body bytes so far
  bool ended = false;
  WebResponse result;
};

}  // namespace

// The client's private name for it.
struct WebClient::Request : Flight {};

namespace {

Flight* Of(emscripten_fetch_t* f) { return static_cast<Flight*>(f->userData); }

// Ends a running request with `res`; the browser's side is stopped and freed.
void Finish(Flight& r, WebResponse res) {
  if (r.fetch) {
    emscripten_fetch_t* f = r.fetch;
    r.fetch = nullptr;
    f->__attributes.onsuccess = f->__attributes.onerror = nullptr;
    f->__attributes.onprogress = f->__attributes.onreadystatechange = nullptr;
    if (f->readyState != 4) vb_fetch_abort(static_cast<int>(f->id));
    emscripten_fetch_close(f);
  }
  if (r.ended) return;
  r.result = std::move(res);
  r.ended = true;
}

void Fail(Flight& r, std::string why, int status = 0) {
  WebResponse res;
  res.status = status;
  res.error = std::move(why);
  Finish(r, std::move(res));
}

bool Over(const Flight& r, uint64_t body) { return r.headerBytes + body > r.limits.maxAnswerBytes; }

void OnHeaders(emscripten_fetch_t* f) {
  Flight& r = *Of(f);
  if (r.headers || f->readyState < 2) return;
  r.headers = true;
  r.lastDataMs = emscripten_get_now();
  if (vb_fetch_redirected(static_cast<int>(f->id)))
    return Fail(r, "the server sent the request to another address; redirects are not followed");
  // "HTTP/1.1 200 OK\r\n", the headers as the browser gives them, the blank line.
  r.headerBytes = 13 + std::strlen(f->statusText) + emscripten_fetch_get_response_headers_length(f) + 2;
  if (Over(r, 0) || (f->totalBytes > 0 && Over(r, f->totalBytes)))
    return Fail(r, OversizeText(r.limits), f->status);
}

void OnReadyState(emscripten_fetch_t* f) {
  if (f->readyState >= 2) OnHeaders(f);
}

void OnProgress(emscripten_fetch_t* f) {
  OnHeaders(f);
  Flight& r = *Of(f);
  if (!r.fetch) return;
  const uint64_t got = f->dataOffset + f->numBytes;
  if (got > r.seen) {
    r.seen = got;
    r.lastDataMs = emscripten_get_now();
  }
  if (Over(r, r.seen) || (f->totalBytes > 0 && Over(r, f->totalBytes)))
    Fail(r, OversizeText(r.limits), f->status);
}

void OnDone(emscripten_fetch_t* f) {
  OnHeaders(f);
  Flight& r = *Of(f);
  if (!r.fetch) return;
  WebResponse res;
  res.status = f->status;
  const bool answered = f->readyState == 4 && f->status > 0 && f->status != 0xffff;
  if (!answered) {
    const bool late = emscripten_get_now() - r.askedMs >= Sane(r.limits.totalSeconds) * 1000 - 1;
    res.status = 0;
    res.error = late ? TotalText(r.limits) : "could not connect";
  } else if (Over(r, f->numBytes)) {
    res.error = OversizeText(r.limits);
  } else {
    res.body.assign(f->data ? f->data : "", f->data ? f->numBytes : 0);
    if (f->status == 200)
      res.ok = true;
    else
      res.error = "HTTP status " + std::to_string(f->status);
  }
  Finish(r, std::move(res));
}

}  // namespace

WebClient::WebClient(Engine& engine) : engine_(engine) {
  systemId_ = engine_.AddSystem(FramePhase::Input, [this] { Poll(); });
}

WebClient::~WebClient() {
  engine_.RemoveSystem(systemId_);
  for (auto& r : requests_) {
    r->ended = true;
    Finish(*r, {});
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
  WebUrl parsed;
  if (!ParseWebUrl(url, parsed, &r->urlError) && r->urlError.empty()) r->urlError = "bad address";
  if (r->urlError.empty()) r->url = UrlText(parsed);
  for (auto& [k, v] : headers) {
    bool bad = k.empty();
    for (char c : k + v)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') bad = true;
    if (bad && r->urlError.empty()) r->urlError = "a request header has a control character or no name";
    if (bad || BrowserKeeps(k)) continue;
    r->headerText.push_back(k);
    r->headerText.push_back(v);
  }
  for (const std::string& s : r->headerText) r->headerPtrs.push_back(s.c_str());
  r->headerPtrs.push_back(nullptr);
  r->limits = lim;
  r->done = std::move(done);
  r->askedFrame = engine_.frameCount();
  r->askedMs = emscripten_get_now();
  int id = r->id;
  requests_.push_back(std::move(r));
  Start(*requests_.back());
  return id;
}

bool WebClient::Cancel(int id) {
  for (size_t i = 0; i < requests_.size(); ++i) {
    if (requests_[i]->id != id) continue;
    requests_[i]->ended = true;
    Finish(*requests_[i], {});
    requests_.erase(requests_.begin() + static_cast<long>(i));
    return true;
  }
  return false;
}

void WebClient::Start(Request& r) {
  if (r.fetch || r.ended || !r.urlError.empty()) return;
  int running = 0;
  for (auto& q : requests_) running += q->fetch != nullptr;
  if (running >= kMaxRunning) return;
  const double left = Sane(r.limits.totalSeconds) * 1000 - (emscripten_get_now() - r.askedMs);
  if (left <= 0) return Fail(r, TotalText(r.limits));
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  // Straight to the network: no answer from emscripten's own IndexedDB cache.
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
  attr.timeoutMSecs = static_cast<unsigned long>(std::max(1.0, left));
  attr.requestHeaders = r.headerPtrs.data();
  attr.userData = static_cast<Flight*>(&r);
  attr.onsuccess = OnDone;
  attr.onerror = OnDone;
  attr.onprogress = OnProgress;
  attr.onreadystatechange = OnReadyState;
  r.startedMs = emscripten_get_now();
  // The browser's events come later, never inside this call.
  emscripten_fetch_t* f = emscripten_fetch(&attr, r.url.c_str());
  r.fetch = f;
  if (!f) Fail(r, "the browser refused the request");
}

void WebClient::Poll() {
  const int64_t frame = engine_.frameCount();
  const double now = emscripten_get_now();
  std::vector<std::pair<Done, WebResponse>> ready;
  for (size_t i = 0; i < requests_.size();) {
    Request& r = *requests_[i];
    Start(r);
    if (!r.ended && !r.urlError.empty()) Fail(r, r.urlError);
    if (!r.ended && now - r.askedMs > Sane(r.limits.totalSeconds) * 1000) Fail(r, TotalText(r.limits));
    if (!r.ended && r.fetch && !r.headers && now - r.startedMs > Sane(r.limits.connectSeconds) * 1000)
      Fail(r, "no connection within " + SecondsText(r.limits.connectSeconds));
    if (!r.ended && r.fetch && r.headers && now - r.lastDataMs > Sane(r.limits.readSeconds) * 1000)
      Fail(r, "reading the answer failed or waited beyond " + SecondsText(r.limits.readSeconds));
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

}  // namespace vb
