/*
 * Wraps WebClient::Get so that a request is traced when made and its answer is traced before the
 * caller's callback runs, with or without a client.
 */
#include "platform/services/sim_web.h"

#include "platform/engine/trace.h"

namespace vb {

int TracedWebGet(const std::string& url, std::function<void(const WebResponse&)> done) {
  static const TracePiece trace("web");
  trace.Call("Get", {{"url", url}});
  WebClient* web = WebClient::current();
  if (!web) {
    WebResponse r;
    r.error = "no web client";
    trace.Event("Response", {{"url", url}, {"ok", false}, {"status", 0}, {"bytes", 0}, {"error", r.error}});
    // Runs before this function returns, so the caller has no request id yet.
    if (done) done(r);
    return 0;
  }
  return web->Get(url, [url, done = std::move(done)](const WebResponse& r) {
    trace.Event("Response",
                {{"url", url}, {"ok", r.ok}, {"status", r.status}, {"bytes", r.body.size()}, {"error", r.error}});
    if (done) done(r);
  });
}

}  // namespace vb
