// CountryChecker.h: asks the country web service once per run for the
// country of the device's public address and raises russiaCountry when the
// answer is "RU"; the ad facade then serves banners through the mediation
// SDK.
//
//   CountryChecker::countryServiceUrl = "http://127.0.0.1:8080";   // GET <url>/country
//   CountryChecker::sendRequest = [](const std::string& url, CountryChecker::Completion done) {
//     ...request off the main thread, then done(answer) on the main thread
//   };
//   persistent->AddComponent<CountryChecker>();     // asks at once
//
// With no address, or no request connected, no request is made and one line
// says so. The answer is waited for answerTimeout seconds of real time;
// a later one is ignored. The answer is remote text: the log shows it
// escaped and cut.
#pragma once

#include <functional>
#include <string>

#include "ads/AdsCountry.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class CountryChecker : public vb::MonoBehaviour {
 public:
  struct Answer {
    bool ok = false;       // a completed request with status 200
    std::string body;      // the answer's text
    std::string error;     // why it failed
  };
  using Completion = std::function<void(const Answer&)>;
  // Sends a GET to the address and calls the completion once, on the main thread.
  using Request = std::function<void(const std::string& url, Completion done)>;

  static inline bool& russiaCountry = AdsCountry::russiaCountry;
  // The service's base address; the path "/country" is added.
  static inline std::string countryServiceUrl;
  static inline Request sendRequest;
  static inline float answerTimeout = 10;

  void Awake() override;

 private:
  vb::Routine GetCountryFromIP();
};
