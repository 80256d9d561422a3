// sim_web.h: the game's web requests, traced: every GET the game makes
// through the web client and its result, as piece "web".
//
//   vb::TracedWebGet("http://127.0.0.1:8080/country", [](const vb::WebResponse& r) { ... });
//
// The answer comes as the web client gives it (a later frame, main thread).
// Without an engine (so no web client) the callback gets a failure at once.
#pragma once

#include <functional>
#include <string>

#include "platform/web/web_client.h"

namespace vb {

// Gives the web client's request id, 0 when there is no client.
int TracedWebGet(const std::string& url, std::function<void(const WebResponse&)> done);

}  // namespace vb
