// web_client.h: GET requests over HTTP and HTTPS that never block a frame.
//
//   vb::WebClient* web = vb::WebClient::current();          // one per engine
//   web->Get("https://example.org/country", [](const vb::WebResponse& r) {
//     if (r.ok) use(r.body); else vb::Debug::LogError("country: " + r.error);
//   });
//
// A request runs on a worker thread; its answer comes back on the main thread
// in the input phase of a later frame (never the frame that asked), so the
// caller may touch game state in its callback. Every request ends with one
// call of its callback, unless it is cancelled or the engine goes away first:
// then the worker's answer is dropped and the callback is never called.
//
// Failures (ok false, with a readable error): an address that is not http or
// https (web_url.h), no connection, a connect, read or write wait beyond its
// limit, the whole request beyond the total limit, an answer larger than the
// cap (counted as it comes over the connection, headers included, so a
// server cannot fill memory with header lines), and any status but 200 (status holds it; a 404 is a failure here, not
// a completed request). Redirects are not followed. At most kMaxRunning
// requests run at once; the others wait their turn, their total limit
// counting from the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vb {

class Engine;

struct WebLimits {
  double connectSeconds = 3;
  double readSeconds = 3;   // one wait for data, not the whole answer
  double writeSeconds = 3;
  double totalSeconds = 10;  // from the call to the answer
  size_t maxAnswerBytes = 256 * 1024;  // the whole answer as it comes: status line, headers and body
};

using WebHeaders = std::vector<std::pair<std::string, std::string>>;

struct WebResponse {
  bool ok = false;    // status 200 and the whole answer within the limits
  int status = 0;     // the HTTP status; 0 when no answer came
  std::string body;   // empty when the answer was over the cap
  std::string error;  // empty when ok
};

class WebClient {
 public:
  using Done = std::function<void(const WebResponse&)>;
  static constexpr int kMaxRunning = 4;

  explicit WebClient(Engine& engine);
  ~WebClient();
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // The current engine's client; nullptr without an engine.
  static WebClient* current();

  // Returns the request's id (above 0), for Cancel.
  int Get(const std::string& url, Done done, const WebHeaders& headers = {});
  int Get(const std::string& url, Done done, const WebHeaders& headers, const WebLimits& limits);
  // The callback will not be called; false when no such request is waiting.
  bool Cancel(int id);
  // Requests whose callback is still to come.
  size_t pendingCount() const { return requests_.size(); }

  // For requests that give none.
  WebLimits limits;

 private:
  struct Request;
  void Poll();
  void Start(Request& r);

  Engine& engine_;
  int systemId_ = 0;
  int nextId_ = 1;
  std::vector<std::unique_ptr<Request>> requests_;
};

}  // namespace vb
