// The browser's web client against a scripted XMLHttpRequest (fake_xhr.js):
// answers come in a later frame, and every limit and status rule of the
// desktop client holds, as far as the browser lets it be seen.
// sources: src/platform/web/web_client_fetch.cpp src/platform/web/web_url.cpp src/platform/engine/*.cpp
// needs: coroutine
// flags: -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0 -sEXIT_RUNTIME=0 --pre-js tests/web/fake_xhr.js
#include <emscripten.h>

#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/web/web_client.h"
#include "web_check.h"

namespace {

using namespace vb;

// The fake's list of requests is shared by every test here and never emptied by them, so a test
// reads this count before asking: the value is the index its next request will get.
int Sent() { return EM_ASM_INT({ return vbFake.sent.length; }); }
bool Aborted(int i) { return EM_ASM_INT({ return vbFake.sent[$0].aborted ? 1 : 0; }, i); }
// A header that was never set comes back as an empty string, not as "undefined". The copy is cut
// to 255 bytes and a terminator.
std::string SentHeader(int i, const char* name) {
  char buf[256] = {0};
  EM_ASM({ stringToUTF8(String(vbFake.sent[$0].sentHeaders[UTF8ToString($1)] || ""), $2, 256); }, i, name, buf);
  return buf;
}
std::string SentUrl(int i) {
  char buf[256] = {0};
  EM_ASM({ stringToUTF8(vbFake.sent[$0].url, $1, 256); }, i, buf);
  return buf;
}
void Head(int i, int status, const std::string& headers = "content-type: text/plain\r\n", const char* url = "") {
  EM_ASM({ vbFake.head($0, $1, UTF8ToString($2), UTF8ToString($3)); }, i, status, headers.c_str(), url);
}
void Body(int i, const std::string& text, int total = 0) {
  EM_ASM({ vbFake.body($0, UTF8ToString($1), $2); }, i, text.c_str(), total);
}
void End(int i) { EM_ASM({ vbFake.end($0); }, i); }
void Fail(int i, const char* event = "onerror") { EM_ASM({ vbFake.fail($0, UTF8ToString($1)); }, i, event); }
// Moves only the fake's time, in milliseconds. The tests follow it with an engine step or a
// browser event so that the client can notice.
void Later(double ms) { EM_ASM({ vbFake.now += $0; }, ms); }

// The order of the members matters: the engine is built on the clock and the client on the engine,
// and destruction runs in reverse, so the client goes while both still exist.
struct Fixture {
  ManualClock clock{1.0 / 60};
  Engine engine{&clock};
  WebClient web{engine};
  // The answer to one request, or nothing yet.
  std::optional<WebResponse> got;
  int calls = 0;
  // Clears the last answer first, so an earlier one can't pass for this one. The callback holds
  // this fixture's address, so the fixture must not move while a request is open.
  int Ask(const std::string& url, const WebLimits& lim = {}, const WebHeaders& h = {}) {
    got.reset();
    return web.Get(url, [this](const WebResponse& r) { got = r, ++calls; }, h, lim);
  }
};

void AnswersComeInALaterFrame() {
  Fixture f;
  const int first = Sent();
  // The "#part" fragment must be missing from the address sent.
  f.Ask("http://127.0.0.1:8080/ok#part", {}, {{"X-Probe", "p1"}, {"User-Agent", "VoxelBuilder"}});
  CHECK_EQ(Sent(), first + 1);
  CHECK_EQ(SentUrl(first), std::string("http://127.0.0.1:8080/ok"));
  CHECK_EQ(SentHeader(first, "X-Probe"), std::string("p1"));
  CHECK_EQ(SentHeader(first, "User-Agent"), std::string());  // the browser's own
  Head(first, 200);
  Body(first, "RU\n");
  End(first);
  CHECK(!f.got);  // never inside the browser's event
  f.engine.Step();
  CHECK(f.got && f.got->ok && f.got->status == 200 && f.got->body == "RU\n" && f.got->error.empty());
  CHECK_EQ(f.web.pendingCount(), 0u);
}

// Each case: the answer the server plays, and what the caller gets.
void StatusRulesAndCaps() {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas capture nothing and get the request's index as
    // their argument.
    void (*play)(int);
    bool ok;
    int status;
    // Null means the body is not compared.
    const char* body;
    // An empty text is found in any string, so such a row makes no demand on the error.
    const char* error;  // a part of it
    bool aborted;
  };
  // The limit is 1000 bytes. Two bodies of 600 make 1200, so the second one breaks it; the
  // announced case sends one byte but gives a total of 5000. "At the cap" has empty headers and a
  // body of 983. Rows that expect an abort play no End, because the client must stop those
  // requests itself.
  static const Case kCases[] = {
      {"404", [](int i) { Head(i, 404); Body(i, "nope"); End(i); }, false, 404, "nope", "HTTP status 404", false},
      {"204", [](int i) { Head(i, 204); End(i); }, false, 204, "", "HTTP status 204", false},
      {"redirect", [](int i) { Head(i, 200, "", "http://127.0.0.1:8080/elsewhere"); }, false, 0, "",
       "redirects are not followed", true},
      {"headers over the cap", [](int i) { Head(i, 200, std::string(2000, 'h')); }, false, 200, "",
       "answer larger than 1000 bytes", true},
      {"body over the cap", [](int i) { Head(i, 200); Body(i, std::string(600, 'x')); Body(i, std::string(600, 'x')); },
       false, 200, "", "answer larger than 1000 bytes", true},
      {"announced over the cap", [](int i) { Head(i, 200); Body(i, "x", 5000); }, false, 200, "",
       "answer larger than 1000 bytes", true},
      {"at the cap", [](int i) { Head(i, 200, ""); Body(i, std::string(1000 - 17, 'y')); End(i); }, true, 200, nullptr,
       "", false},
      {"no connection", [](int i) { Fail(i); }, false, 0, "", "could not connect", false},
  };
  for (const Case& c : kCases) {
    Fixture f;
    WebLimits lim;
    lim.maxAnswerBytes = 1000;
    const int i = Sent();
    f.Ask("http://127.0.0.1:8080/case", lim);
    c.play(i);
    f.engine.Step();
    const bool right = f.got && f.got->ok == c.ok && f.got->status == c.status &&
                       (!c.body || f.got->body == c.body) && f.got->error.find(c.error) != std::string::npos &&
                       Aborted(i) == c.aborted;
    // CHECK prints only the expression, which would not tell which row failed or what came back.
    if (!right)
      std::printf("case %s: ok %d status %d error '%s' body %zu aborted %d\n", c.name, f.got ? f.got->ok : -1,
                  f.got ? f.got->status : -1, f.got ? f.got->error.c_str() : "", f.got ? f.got->body.size() : 0,
                  Aborted(i));
    CHECK(right);
  }
}

void TimeLimits() {
  WebLimits lim;  // connect and read 3 s, total 10 s
  {
    Fixture f;
    const int i = Sent();
    f.Ask("http://127.0.0.1:8080/slow", lim);
    // 2900 ms is still inside the 3 s connect limit; the 200 ms below make it 3100.
    Later(2900);
    f.engine.Step();
    CHECK(!f.got);
    Later(200);
    f.engine.Step();
    CHECK(f.got && f.got->error == "no connection within 3 s" && Aborted(i));
  }
  {
    Fixture f;
    const int i = Sent();
    f.Ask("http://127.0.0.1:8080/stalls", lim);
    Head(i, 200);
    // Data after 2000 ms restarts the read wait, so at 4000 ms only 2000 have been spent waiting.
    // Another 1100 make 3100 without data and end it.
    Later(2000);
    Body(i, "part");
    Later(2000);
    f.engine.Step();
    CHECK(!f.got);  // each wait for data within its limit
    Later(1100);
    f.engine.Step();
    CHECK(f.got && f.got->error.find("waited beyond 3 s") != std::string::npos && Aborted(i));
  }
  {
    Fixture f;
    const int i = Sent();
    f.Ask("http://127.0.0.1:8080/trickle", lim);
    Head(i, 200);
    // Each gap of 1900 ms is within the read limit, but six make 11400 ms, past the total of 10 s.
    // Steady data must not extend the total.
    for (int n = 0; n < 6; ++n) {
      Later(1900);
      Body(i, "x");
      f.engine.Step();
    }
    CHECK(f.got && f.got->error == "no answer within 10 s" && Aborted(i));
  }
  {
    Fixture f;
    const int i = Sent();
    f.Ask("http://127.0.0.1:8080/timeout", lim);
    // No engine step comes between, so the client meets the browser's timeout event before its own
    // check of the time.
    Later(10000);
    Fail(i, "ontimeout");  // the browser's own timeout
    f.engine.Step();
    CHECK(f.got && f.got->error == "no answer within 10 s" && f.got->status == 0);
  }
}

void QueueCancelAndBadAddresses() {
  Fixture f;
  const int base = Sent();
  // One request more than may run at once, so the last has to wait in the queue.
  int ids[WebClient::kMaxRunning + 1];
  int answered = 0;
  for (int& id : ids) id = f.web.Get("http://127.0.0.1:8080/q", [&](const WebResponse&) { ++answered; });
  CHECK_EQ(Sent(), base + WebClient::kMaxRunning);
  CHECK(f.web.Cancel(ids[1]));
  CHECK(Aborted(base + 1));
  // An id can be cancelled once; the second try reports false.
  CHECK(!f.web.Cancel(ids[1]));
  f.engine.Step();  // the one that waited starts
  CHECK_EQ(Sent(), base + WebClient::kMaxRunning + 1);
  // Index 1 was cancelled and index 4 is the request that had waited. The list fits a kMaxRunning
  // of 4 and has to change with it.
  for (int i : {0, 2, 3, 4}) {
    Head(base + i, 200);
    End(base + i);
  }
  Head(base + 1, 200);  // cancelled: its events go nowhere
  End(base + 1);
  f.engine.Step();
  // Five were asked and one cancelled, which leaves as many answers as may run at once.
  CHECK_EQ(answered, WebClient::kMaxRunning);

  const int before = Sent();
  // A wrong scheme, a login in the address and plain text are each refused with an error and
  // status 0. The count taken above shows at the end that none reached the browser.
  for (const char* bad : {"ftp://127.0.0.1/x", "http://user:pw@127.0.0.1/", "not a url"}) {
    f.Ask(bad);
    f.engine.Step();
    CHECK(f.got && !f.got->ok && !f.got->error.empty() && f.got->status == 0);
  }
  f.Ask("http://127.0.0.1:8080/", {}, {{"X-Bad", "a\nb"}});
  f.engine.Step();
  CHECK(f.got && f.got->error.find("control character") != std::string::npos);
  CHECK_EQ(Sent(), before);
}

void GoingAwayStopsTheRequests() {
  int i = Sent();
  // Declared outside the inner scope because the callback refers to it and the fixture is
  // destroyed first, with its request still open.
  int calls = 0;
  {
    Fixture f;
    f.web.Get("http://127.0.0.1:8080/left", [&](const WebResponse&) { ++calls; });
  }
  CHECK(Aborted(i));
  CHECK_EQ(calls, 0);
}

}  // namespace

int main() {
  AnswersComeInALaterFrame();
  StatusRulesAndCaps();
  TimeLimits();
  QueueCancelAndBadAddresses();
  GoingAwayStopsTheRequests();
  WebCheckDone();
}
