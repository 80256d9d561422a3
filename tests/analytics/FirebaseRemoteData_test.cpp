/*
 * Runs remote configuration entries through a fetch that the test answers by hand, then checks the
 * stored value, the number of events and the warnings. Entries have to be in manager->remote_Data
 * before the fetch is answered. The answer comes in two stages, the fetch and then its activation,
 * with engine steps after both so that the manager can react. The later tests cover a handler that
 * throws and the two documents registered at start-up when a DeviceSettingsManager is present.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "analytics/DeviceSettingsManager.h"
#include "services_fixture.h"

using Data = FirebaseRemoteData::DataType;
using vb::LastFetchStatus;
using vb::LogCapture;
using vb::LogLevel;

namespace {

class RemoteEntriesTest : public ServicesTest {
 protected:
  // One entry on the manager; gives how often its event ran.
  std::shared_ptr<FirebaseRemoteData> Entry(const std::string& name, Data type) {
    // The defaults differ from the values the tests send, so a refused value shows up as an
    // unchanged field, such as a number still at 5. The boolean default is not set here; the
    // refused boolean case expects it to be false.
    auto e = std::make_shared<FirebaseRemoteData>();
    e->name = name;
    e->type = type;
    e->DefaultValue_Number = 5;
    e->DefaultValue_String = "slow";
    e->DefaultValue_Json = "{}";
    e->onFetched += vb::Delegate<FirebaseRemoteData&>(this, &kCount, [this](FirebaseRemoteData&) { ++fetched; });
    manager->remote_Data.push_back(e);
    return e;
  }
  // A fetch that succeeds with these values.
  void Fetch(const std::map<std::string, std::string>& values) {
    remote.values = values;
    // The start leaves a fetch open, so the first call answers that one. A new fetch is requested
    // only when there is none or the last has completed, which lets a test call this repeatedly.
    if (remote.fetches.empty() || remote.fetches.back().Task().IsCompleted()) manager->FetchFireBase();
    remote.EndFetch(LastFetchStatus::Success);
    // The manager needs these steps to take in the fetch's answer and ask for activation; without
    // them there would be no activation to end on the next line.
    Step(2);
    remote.EndActivation();
    Step(2);
    // Puts the filter back to Info, so the level a fetch leaves behind does not carry over into
    // the next case.
    vb::Debug::SetFilter(LogLevel::Info);
  }
  static int Warnings(const LogCapture& cap) {
    int n = 0;
    // rfind with position 0 matches only at the start of the text, so a warning that merely
    // mentions an entry further along is not counted.
    for (const auto& l : cap.Lines()) n += l.level == LogLevel::Warning && l.text.rfind("Remote entry", 0) == 0;
    return n;
  }
  // Only the address is used, handed to the delegates beside their target; the value is never
  // read.
  static inline const char kCount = 0;
  int fetched = 0;
};

}  // namespace

TEST_F(RemoteEntriesTest, AnEntryTakesEveryKeyItsNameContainsAsItsType) {
  struct Case {
    const char* name;
    const char* entry;
    Data type;
    std::map<std::string, std::string> values;
    std::string want;  // the entry's field for its type, as text
    int events;
    int warnings;
  };
  // A key applies when the entry's name contains it, not the other way round. "Device_Settings"
  // contains both "Device" and "Device_Settings", so two events run and the later key in map order
  // leaves {"b":2}. "Speed" does not contain "SpeedLimit", so that value is passed over without a
  // warning. A matching key with an unusable value keeps the default, runs no event and logs one
  // warning: 3e10 is above the 32-bit maximum of 2147483647.
  const Case cases[] = {
      {"number truncated", "Speed", Data::NUMBER, {{"Speed", "12.9"}}, "12", 1, 0},
      {"negative toward zero", "Speed", Data::NUMBER, {{"Speed", "-7.9"}}, "-7", 1, 0},
      {"NaN refused", "Speed", Data::NUMBER, {{"Speed", "NaN"}}, "5", 0, 1},
      {"beyond 32 bits refused", "Speed", Data::NUMBER, {{"Speed", "3e10"}}, "5", 0, 1},
      {"not a number", "Speed", Data::NUMBER, {{"Speed", "fast"}}, "5", 0, 1},
      {"string as it came", "Mode", Data::STRING, {{"Mode", "fast\n"}}, "fast\n", 1, 0},
      {"boolean", "Flag", Data::BOOLEAN, {{"Flag", "yes"}}, "1", 1, 0},
      {"not a boolean", "Flag", Data::BOOLEAN, {{"Flag", "maybe"}}, "0", 0, 1},
      {"json, the last key of the map wins",
       "Device_Settings",
       Data::JSON,
       {{"Device", "{\"a\":1}"}, {"Device_Settings", "{\"b\":2}"}},
       "{\"b\":2}",
       2,
       0},
      {"bad json refused", "Device_Settings", Data::JSON, {{"Device_Settings", "{bad"}}, "{}", 0, 1},
      {"no key in the name", "Speed", Data::NUMBER, {{"SpeedLimit", "3"}}, "5", 0, 0},
      {"the empty key names nothing", "Speed", Data::NUMBER, {{"", "3"}}, "5", 0, 0},
  };
  StartAvailable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts with one new entry at its defaults; entries left from earlier cases would
    // take the values too and add to the events and warnings.
    manager->remote_Data.clear();
    fetched = 0;
    auto e = Entry(c.entry, c.type);
    LogCapture cap;
    Fetch(c.values);
    std::string got;
    switch (c.type) {
      case Data::NUMBER: got = std::to_string(e->DefaultValue_Number); break;
      case Data::STRING: got = e->DefaultValue_String; break;
      case Data::BOOLEAN: got = e->DefaultValue_Boolean ? "1" : "0"; break;
      case Data::JSON: got = e->DefaultValue_Json; break;
    }
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(fetched, c.events);
    EXPECT_EQ(Warnings(cap), c.warnings);
    EXPECT_EQ(Count("ready"), 1) << "a refused value still lets remote configuration be ready";
    // The record adds up over fetches, so it is emptied for the next case to find exactly one
    // "ready" again.
    order.clear();
  }
}

TEST_F(RemoteEntriesTest, AHandlerThatThrowsLeavesTheOtherEntriesAndTheRelay) {
  StartAvailable();
  int relays = 0;
  AdController::onFirebaseRemoteConfigSuccess +=
      vb::Delegate<std::map<std::string, vb::ConfigValue>>(this, &kCount, [&](std::map<std::string, vb::ConfigValue>) {
        ++relays;
      });
  // Alpha comes before Beta both in registration and in key order, so the throw happens before
  // Beta has had its turn.
  auto bad = Entry("Alpha", Data::STRING);
  bad->onFetched += vb::Delegate<FirebaseRemoteData&>(nullptr, &kCount, [](FirebaseRemoteData&) {
    throw std::runtime_error("handler broke");
  });
  auto good = Entry("Beta", Data::STRING);
  LogCapture cap;
  Fetch({{"Alpha", "a"}, {"Beta", "b"}});
  EXPECT_EQ(good->DefaultValue_String, "b");
  EXPECT_EQ(relays, 1);
  EXPECT_TRUE(cap.Contains("Remote entry 'Alpha' failed on key 'Alpha': handler broke; the other keys go on."));
  EXPECT_EQ(Count("ready"), 1);
}

TEST_F(RemoteEntriesTest, TheTwoDocumentsAreRegisteredFromTheTemplateAndAFetchedDeviceDocumentIsKept) {
  Make();
  auto* device = go->AddComponent<DeviceSettingsManager>();
  vb::GameObject* t = vb::GameObject::Create("AdsSettings");
  auto* settingsTemplate = t->AddComponent<AdsSettings>();
  settingsTemplate->lowEndDevices.Devices = {"SM-J2"};
  // The template has to be in place before StartAvailable, because the start turns its contents
  // into the default JSON of the two entries.
  device->_adsSettingsPrefab = settingsTemplate;
  LogCapture cap;
  StartAvailable();
  ASSERT_EQ(manager->remote_Data.size(), 2u);
  EXPECT_EQ(manager->remote_Data[0]->name, "Device_Settings");
  EXPECT_EQ(manager->remote_Data[1]->name, "LowEndDevices");
  EXPECT_EQ(manager->remote_Data[1]->DefaultValue_Json, "{\"Devices\":[\"SM-J2\"]}");
  EXPECT_TRUE(cap.Contains("Defaul Device Json Settings " + vb::JsonUtility::ToJson(settingsTemplate->deviceSettings)));
  EXPECT_TRUE(cap.Contains("Defaul Low End Json Settings {\"Devices\":[\"SM-J2\"]}"));

  const std::string doc = "{\"platform\":\"Android\"}";
  Fetch({{"Device_Settings", doc}, {"LowEndDevices", "{\"Devices\":[]}"}});
  // The fetched text is kept character for character, not parsed and written out again.
  EXPECT_EQ(device->deviceSettingsJson, doc);
  EXPECT_TRUE(cap.Contains(
      AdConstants::Colorize("Android Ads Settings Fetched Sucessfully Data: " + doc, "green", true)));
  EXPECT_TRUE(cap.Contains(AdConstants::Colorize(
      "Low End Devices Ads Settings Fetched Sucessfully Data: {\"Devices\":[]}", "green", true)));
}

TEST_F(RemoteEntriesTest, WithoutDeviceSettingsNoDocumentIsRegistered) {
  LogCapture cap;
  StartAvailable();
  EXPECT_TRUE(manager->remote_Data.empty());
  for (const auto& l : cap.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}
