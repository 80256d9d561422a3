// web.h: the web as the game reaches it: GET requests over HTTP and HTTPS.
//
// The country check and a remote-configuration address use it; nothing else
// in the game talks to the network. A request runs on a worker and its answer
// (status, body, error text) comes back on the main thread in a later frame,
// so no frame ever waits for a server (web_client.h). Addresses are checked
// before anything is sent (web_url.h); remote text bound for the log goes
// through SafeLogText (safe_log_text.h).
//
//   vb::WebLimits lim;                      // connect/read/write 3 s, total 10 s, 256 KiB
//   lim.totalSeconds = 5;
//   vb::WebClient::current()->Get(url, [](const vb::WebResponse& r) {
//     if (!r.ok) { vb::Debug::LogError("Error fetching country: " + r.error); return; }
//     vb::Debug::Log("Current country: " + vb::SafeLogText(r.body, 64));
//   }, {}, lim);
//
// The client is cpp-httplib (Debian's libcpp-httplib-dev, built with OpenSSL,
// zlib and brotli); HTTPS checks the server's certificate against the
// system's trusted ones. Only web_client.cpp includes httplib.h, and it sees
// the package's pkg-config flags through the platform library.
//
// In the browser the client is the page's own requests instead
// (web_client_fetch.cpp, over emscripten's fetch): the same interface, limits
// and status rules as far as the browser lets them be seen, and no httplib.
#pragma once

#include "platform/web/safe_log_text.h"
#include "platform/web/web_client.h"
#include "platform/web/web_url.h"
