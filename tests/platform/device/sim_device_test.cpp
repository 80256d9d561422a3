// The simulated device answers from its settings or this machine, and the
// network follows its steps over real time; both trace changed answers only.
#include <gtest/gtest.h>

#include "platform/device/sim_device.h"
#include "platform/sim_fixture.h"

namespace {

// Checks what SystemInfo and Network answer while a simulation object is alive. Each test fills a
// settings struct, builds a SimDevice or SimNetwork from it and then asks through the static
// calls, so no test queries the simulation object itself. SetUp first clears the fixed identifier
// and reachability, because these are static state and a fixed reachability left by an earlier
// test would win over the scripted steps.
class SimDeviceTest : public SimTest {
 protected:
  void SetUp() override {
    vb::SystemInfo::ClearDeviceUniqueIdentifier();
    vb::Network::ClearInternetReachability();
  }
};

TEST_F(SimDeviceTest, AnswersFromTheScenarioElseFromThisMachine) {
  {
    vb::DeviceSimSettings d;
    d.id = "sim-0001";
    d.model = "Pixel 6";
    d.os = "Android OS 13 / API-33";
    d.ramMB = 3072;
    d.gpuMB = 512;
    d.battery = 0.15f;
    d.apiLevel = 33;
    // The inner block ends this device's life before the next one is built, so the two sets of
    // settings never overlap.
    vb::SimDevice device(d);
    EXPECT_EQ(vb::SystemInfo::deviceUniqueIdentifier(), "sim-0001");
    EXPECT_EQ(vb::SystemInfo::deviceModel(), "Pixel 6");
    EXPECT_EQ(vb::SystemInfo::operatingSystem(), "Android OS 13 / API-33");
    EXPECT_EQ(vb::SystemInfo::systemMemorySize(), 3072);
    EXPECT_EQ(vb::SystemInfo::graphicsMemorySize(), 512);
    EXPECT_FLOAT_EQ(vb::SystemInfo::batteryLevel(), 0.15f);
    EXPECT_EQ(vb::SystemInfo::androidApiLevel(), 33);
  }
  // Default settings leave the answers to the machine, so the model is compared with what
  // Machine() reports and the rest is only checked for plausible values.
  vb::SimDevice machineLike{vb::DeviceSimSettings{}};
  vb::DeviceInfoSource& m = vb::SystemInfo::Machine();
  EXPECT_EQ(vb::SystemInfo::deviceModel(), m.deviceModel());
  EXPECT_FALSE(vb::SystemInfo::deviceModel().empty());
  EXPECT_FALSE(vb::SystemInfo::operatingSystem().empty());
  EXPECT_GT(vb::SystemInfo::systemMemorySize(), 0);
  EXPECT_EQ(vb::SystemInfo::androidApiLevel(), 0);
  float b = vb::SystemInfo::batteryLevel();
  // The result depends on the machine running the test: either -1 or a charge between 0 and 1.
  EXPECT_TRUE(b == -1 || (b >= 0 && b <= 1));
}

TEST_F(SimDeviceTest, ReachabilityFollowsTheStepsOverRealTimeAndTracesChangesOnly) {
  vb::NetworkSimSettings n;
  // Each step gives a start second, whether the network is reachable, and whether it is carrier
  // data: local network from 0 s, nothing from 1 s, carrier from 2 s.
  n.steps = {{0, true, false}, {1, false, false}, {2, true, true}};
  vb::SimNetwork network(n);
  engine.set_timeScale(0);
  std::vector<vb::NetworkReachability> seen;
  for (int frame = 0; frame < 180; ++frame) {
    engine.Step();
    vb::NetworkReachability r = vb::Network::internetReachability();
    // Keeps one entry per change, so 180 frames (3 s at 60 a second) shrink to the three distinct
    // answers in order.
    if (seen.empty() || seen.back() != r) seen.push_back(r);
  }
  EXPECT_EQ(seen, (std::vector<vb::NetworkReachability>{vb::NetworkReachability::ReachableViaLocalAreaNetwork,
                                                        vb::NetworkReachability::NotReachable,
                                                        vb::NetworkReachability::ReachableViaCarrierDataNetwork}));
  auto lines = trace.Objects();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1]["args"]["answer"], "NotReachable");
  // The change shows at the first query after 1 s, so the tolerance is a little more than one
  // frame of 1/60 s.
  EXPECT_NEAR(lines[1]["t"].get<double>(), 1.0, 0.02);
  // A fixed answer set by a test wins until cleared.
  vb::Network::SetInternetReachability(vb::NetworkReachability::NotReachable);
  EXPECT_EQ(vb::Network::internetReachability(), vb::NetworkReachability::NotReachable);
  vb::Network::ClearInternetReachability();
  EXPECT_EQ(vb::Network::internetReachability(), vb::NetworkReachability::ReachableViaCarrierDataNetwork);
}

}  // namespace
