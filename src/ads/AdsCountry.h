// AdsCountry.h: the country answer as the ad layer reads it. The country
// check (in the analytics layer, above this one) writes it; until it does,
// every run is treated as any other country.
//
//   if (AdsCountry::russiaCountry) ...   // banners through the mediation SDK
//
// The checker exposes the same flag under its own name:
//   static inline bool& russiaCountry = AdsCountry::russiaCountry;
#pragma once

class AdsCountry {
 public:
  static inline bool russiaCountry = false;
};
