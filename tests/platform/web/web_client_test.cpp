// The web client against its own server on 127.0.0.1: answers come back on
// the main thread in a later frame, and every way a request can go wrong is
// a failure with a readable reason, never a stuck frame.
#include "platform/web/web_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include "engine_fixture.h"
#include "platform/engine/log.h"
#include "platform/web/local_http_server.h"
#include "platform/web/local_https_server.h"

namespace vb {
namespace {

// The routes run on the server's threads while the tests step frames on their own. srv belongs to
// this derived fixture, so it is destroyed before the EngineTest base: its destructor releases any
// handler still in Hang and joins the server thread.
class WebClientTest : public EngineTest {
 protected:
  void SetUp() override {
    srv.http.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("RU\n", "text/plain"); });
    srv.http.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("X-Probe"), "text/plain");
    });
    srv.http.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      srv.Hang();
      res.set_content("late", "text/plain");
    });
    // 100000 bytes is over the 65536 that the tests allow, and set_content sends a length, so the
    // size is announced before the body.
    srv.http.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(100000, 'x'), "text/plain");
    });
    // Header lines, each well within any line limit, that add up past the cap; alone, or with a body.
    for (auto [path, body] : {std::pair{"/bigheaders", size_t{10}}, std::pair{"/halfandhalf", size_t{40000}}})
      srv.http.Get(path, [headerBytes = std::string(path) == "/bigheaders" ? 200000 : 40000, body = body](
                             const httplib::Request&, httplib::Response& res) {
        // Each line is some 95 bytes with its name and separators. 40000 gives 400 lines, about 38
        // KB, which fits under 65536 alone but not with the 40000-byte body; 200000 gives 2000
        // lines, about 190 KB, too much before any body.
        for (int i = 0; i * 100 < headerBytes; ++i) res.set_header("X-Filler-" + std::to_string(i), std::string(80, 'h'));
        res.set_content(std::string(body, 'b'), "text/plain");
      });
    // Chunked, so no length announces the size up front.
    srv.http.Get("/bigchunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        // offset counts the bytes sent so far, so 100 parts of 1000 bytes go out and the call at
        // 100000 ends the answer.
        if (offset >= 100000) {
          sink.done();
          return true;
        }
        std::string part(1000, 'y');
        return sink.write(part.data(), part.size());
      });
    });
    // Comes after the routes, because the server thread looks handlers up while it serves, and
    // before any test body, because Url needs the bound port.
    srv.Start();
  }

  // Steps frames until the request's answer came; a wall-time guard stops a
  // hung client from hanging the test.
  WebResponse Await(const std::string& url, const WebLimits& lim, const WebHeaders& headers = {}) {
    std::optional<WebResponse> got;
    // Read before Get, so a callback run inside Get itself would see an equal count and fail the
    // check.
    int64_t asked = engine.frameCount();
    web().Get(url, [&](const WebResponse& r) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
      EXPECT_GT(engine.frameCount(), asked);
      got = r;
    }, headers, lim);
    // Measured on the steady clock and not in frames, since frames can step far faster than a
    // socket answers.
    auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!got && std::chrono::steady_clock::now() < guard) {
      engine.Step();
      std::this_thread::yield();
    }
    EXPECT_TRUE(got.has_value()) << url << ": no answer";
    // Without an answer the caller gets a default response and goes on to its own checks, rather
    // than reading an empty optional.
    return got.value_or(WebResponse{});
  }
  WebClient& web() { return engine.Service<WebClient>(); }

  vbtest::LocalHttpServer srv;
  std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(WebClientTest, AnswersAndFailuresCarryStatusBodyAndReason) {
  // quick ends /hang through its read limit after 0.3 s, while shortTotal leaves the read limit at
  // its default so that the total limit is the one to fire.
  WebLimits quick;
  quick.readSeconds = 0.3;
  quick.maxAnswerBytes = 64 * 1024;
  WebLimits shortTotal;
  shortTotal.totalSeconds = 0.3;
  WebLimits nonsense;  // limits from a bad setting still end the request
  nonsense.connectSeconds = std::nan("");
  nonsense.readSeconds = -1;
  // A NaN total is expected to count as zero: the case below looks for "no answer within 0 s".
  nonsense.totalSeconds = std::nan("");
  // Lives for the whole test, because the bound socket is what keeps the port from being taken by
  // a listener.
  vbtest::RefusingPort refusing;
  std::string closed = "http://127.0.0.1:" + std::to_string(refusing.port()) + "/ok";
  struct Case {
    std::string name, url;
    WebLimits lim;
    bool ok;
    // 0 when the request failed before a usable status and headers came, so oversize headers give
    // 0 while an oversize body keeps the 200 already read.
    int status;
    std::string body, error;
  } cases[] = {
      {"200", srv.Url("/ok"), quick, true, 200, "RU\n", ""},
      {"404 is a failure", srv.Url("/missing"), quick, false, 404, "", "HTTP status 404"},
      {"slow beyond the read limit", srv.Url("/hang"), quick, false, 0, "", "reading the answer"},
      {"slow beyond the total limit", srv.Url("/hang"), shortTotal, false, 0, "", "no answer within 0.3 s"},
      {"oversize with a length", srv.Url("/big"), quick, false, 200, "", "answer larger than 65536 bytes"},
      {"oversize, chunked", srv.Url("/bigchunked"), quick, false, 200, "", "answer larger than 65536 bytes"},
      {"oversize in its headers", srv.Url("/bigheaders"), quick, false, 0, "", "answer larger than 65536 bytes"},
      {"oversize, headers and body together", srv.Url("/halfandhalf"), quick, false, 200, "",
       "answer larger than 65536 bytes"},
      {"refused", closed, quick, false, 0, "", "could not connect"},
      {"nonsense limits", srv.Url("/hang"), nonsense, false, 0, "", "no answer within 0 s"},
      {"https refused", "https://127.0.0.1:" + std::to_string(refusing.port()) + "/", quick, false, 0, "",
       "could not connect"},
  };
  for (const Case& c : cases) {
    WebResponse r = Await(c.url, c.lim);
    EXPECT_EQ(r.ok, c.ok) << c.name << ": " << r.error;
    EXPECT_EQ(r.status, c.status) << c.name;
    if (c.ok) {
      EXPECT_EQ(r.body, c.body) << c.name;
      EXPECT_EQ(r.error, "") << c.name;
    } else {
      // Matched as a part of the reason, so the message may carry more detail around these words.
      EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
      // An answer over the cap must hand over no partial body. The 404 case is left out of this
      // check.
      if (c.status == 200) {
        EXPECT_TRUE(r.body.empty()) << c.name;
      }
    }
  }
  // Refused and timed-out requests must leave the pending count too, not just the answered ones.
  EXPECT_EQ(web().pendingCount(), 0u);
}

// Over TLS the answer is read and capped the same way, headers included.
TEST_F(WebClientTest, SecureAnswersAreReadAndCappedAsPlainOnes) {
  // Made before the first Get, because its constructor points SSL_CERT_FILE at the new
  // certificate, which the client needs to verify the server.
  vbtest::LocalHttpsServer tls;
  tls.https->Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("RU\n", "text/plain"); });
  tls.https->Get("/bigheaders", [](const httplib::Request&, httplib::Response& res) {
    for (int i = 0; i < 2000; ++i) res.set_header("X-Filler-" + std::to_string(i), std::string(80, 'h'));
    res.set_content("b", "text/plain");
  });
  tls.https->Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(100000, 'x'), "text/plain");
  });
  tls.Start();
  WebLimits quick;
  quick.maxAnswerBytes = 64 * 1024;
  WebResponse ok = Await(tls.Url("/ok"), quick);
  EXPECT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.body, "RU\n");
  for (const char* path : {"/bigheaders", "/big"}) {
    WebResponse big = Await(tls.Url(path), quick);
    EXPECT_FALSE(big.ok) << path;
    EXPECT_EQ(big.error, "answer larger than 65536 bytes") << path;
    EXPECT_TRUE(big.body.empty()) << path;
  }
}

TEST_F(WebClientTest, BadAddressesFailWithoutAnyConnection) {
  struct Case {
    std::string url, error;
  } cases[] = {
      {"", "empty address"},
      {"127.0.0.1/ok", "no scheme"},
      {"ftp://127.0.0.1/x", "unsupported scheme \"ftp\""},
      {"file:///etc/passwd", "unsupported scheme \"file\""},
      {"http://", "no host"},
      {"http://127.0.0.1:99999/", "port out of range"},
      {"http://127.0.0.1:0/", "port out of range"},
      {"http://127.0.0.1:8a/", "not a number"},
      {"http://127.0.0.1:/", "empty port"},
      {"http://user@127.0.0.1/", "user name"},
      {"http://bad host/", "space or a control character"},
      {"http://127.0.0.1/a\r\nX-Forged: 1", "space or a control character"},
      {"http://[::1/", "unclosed ["},
      {"http://exa$mple/", "bad character"},
  };
  // Await also requires these answers in a later frame, so a rejected address reaches the caller
  // in the same way as a real answer.
  for (const Case& c : cases) {
    WebResponse r = Await(c.url, WebLimits{});
    EXPECT_FALSE(r.ok) << c.url;
    EXPECT_EQ(r.status, 0) << c.url;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.url << ": " << r.error;
  }
  // A header that would split the request is refused the same way.
  WebResponse r = Await(srv.Url("/echo"), WebLimits{}, {{"X-Probe", "a\r\nX-Forged: 1"}});
  // /echo is a live route that answers a valid request, so the failure here comes from the header
  // value and not from the connection.
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("control character"), std::string::npos) << r.error;
}

TEST_F(WebClientTest, SendsHeadersAndAcceptsAnyCaseScheme) {
  std::string url = srv.Url("/echo");
  url.replace(0, 4, "HTTP");
  WebResponse r = Await(url, WebLimits{}, {{"X-Probe", "hello"}});
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.body, "hello");
}

TEST_F(WebClientTest, ManyRequestsAllAnswerOnceAndACancelledOneNever) {
  int answers = 0, cancelledCalls = 0;
  // All of these are asked before a single frame is stepped, so their answers can only be
  // delivered by the loop below.
  for (int i = 0; i < 3 * WebClient::kMaxRunning; ++i)
    web().Get(srv.Url("/ok"), [&](const WebResponse& r) {
      EXPECT_TRUE(r.ok) << r.error;
      ++answers;
    });
  int id = web().Get(srv.Url("/ok"), [&](const WebResponse&) { ++cancelledCalls; });
  // No frame has passed since Get, so the callback cannot have run yet. The second Cancel returns
  // false because the id is no longer pending.
  EXPECT_TRUE(web().Cancel(id));
  EXPECT_FALSE(web().Cancel(id));
  auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (web().pendingCount() > 0 && std::chrono::steady_clock::now() < guard) {
    engine.Step();
    std::this_thread::yield();
  }
  // Equality catches a lost answer as well as one delivered twice.
  EXPECT_EQ(answers, 3 * WebClient::kMaxRunning);
  EXPECT_EQ(cancelledCalls, 0);
}

TEST_F(WebClientTest, ARequestStillRunningWhenItsEngineGoesIsDroppedSafely) {
  int calls = 0;
  {
    // Declared before the engine that points to it, so it is destroyed after it. calls sits
    // outside the block, so a late callback would still write to a live counter and be noticed.
    ManualClock clock2;
    Engine other(&clock2);
    other.Service<WebClient>().Get(srv.Url("/hang"), [&](const WebResponse&) { ++calls; });
    other.Step();
    other.Step();
  }
  // The worker is still waiting on the hung handler; release it and serve again.
  srv.Stop();
  engine.Step();
  EXPECT_EQ(calls, 0);
}

TEST_F(WebClientTest, ACallbackThatThrowsIsLoggedAndOthersStillRun) {
  LogCapture cap;
  web().Get(srv.Url("/ok"), [](const WebResponse&) { throw std::runtime_error("boom"); });
  WebResponse r = Await(srv.Url("/ok"), WebLimits{});
  EXPECT_TRUE(r.ok) << r.error;
  // The two requests may finish in either order, so the throwing one can still be pending when
  // Await returns.
  auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (web().pendingCount() > 0 && std::chrono::steady_clock::now() < guard) engine.Step();
  EXPECT_EQ(cap.Count("web request callback: boom"), 1);
}

}  // namespace
}  // namespace vb
