#include "analytics/CountryChecker.h"

#include <algorithm>
#include <memory>

#include "analytics/RemoteText.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

using vb::Debug;

namespace {

// A country code is two letters; anything longer is shown only this far.
constexpr size_t kAnswerLogLimit = 64;

std::string Trim(const std::string& s) {
  const char* ws = " \t\n\r\f\v";
  const size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// The path goes on the end of the address's own path, before its query or fragment.
std::string CountryUrl(const std::string& base) {
  const size_t tail = std::min(base.find_first_of("?#"), base.size());
  std::string url = base.substr(0, tail);
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url + "/country" + base.substr(tail);
}

}  // namespace

void CountryChecker::Awake() { StartCoroutine(GetCountryFromIP()); }

vb::Routine CountryChecker::GetCountryFromIP() {
  if (countryServiceUrl.empty()) {
    Debug::Log("Country check: no service address is set; no request is made.");
    co_return;
  }
  if (!sendRequest) {
    Debug::Log("Country check: no web client is connected; no request is made.");
    co_return;
  }
  // Shared with the completion, which may come after this routine has ended.
  struct Pending {
    bool done = false;
    Answer answer;
  };
  auto pending = std::make_shared<Pending>();
  try {
    sendRequest(CountryUrl(countryServiceUrl), [pending](const Answer& a) {
      // The first outcome wins: a second call, or one after the deadline, finds done set and
      // changes nothing.
      if (pending->done) return;
      pending->done = true;
      pending->answer = a;
    });
  } catch (const std::exception& e) {
    // A throw while sending becomes a failed answer, so the wait below ends at once and the error
    // is logged like any other.
    pending->done = true;
    pending->answer = Answer{false, "", e.what()};
  }
  const double deadline = vb::Engine::Current()->realtimeSinceStartup() + answerTimeout;
  co_await vb::WaitUntil([&] { return pending->done || vb::Engine::Current()->realtimeSinceStartup() >= deadline; });
  if (!pending->done) {
    pending->done = true;  // what comes later is dropped
    Debug::LogError("Error fetching country: no answer within " + std::to_string(static_cast<int>(answerTimeout)) +
                    " s");
    co_return;
  }
  const Answer& a = pending->answer;
  if (a.ok) {
    const std::string country = Trim(a.body);
    Debug::Log("Current country: " + RemoteText::ForLog(country, kAnswerLogLimit));
    // The match is exact after trimming: "RU\n" counts, "ru" does not.
    if (country == "RU") russiaCountry = true;
  } else {
    Debug::LogError("Error fetching country: " + RemoteText::ForLog(a.error, 200));
  }
}
