// The main menu's rate-us button and five-star panel.
#include "ads/RateUsMenu.h"

#include "ads/AdConstants.h"
#include "rating_fixture.h"

using vb::GameObject;

namespace {

class RateUsMenuTest : public RatingTest {
 protected:
  // HideCharacterStand is static, so a handler left on it would still be called in later tests;
  // the destructor clears it for that reason.
  RateUsMenuTest() { RateUsMenu::HideCharacterStand += &CountStandHidden; }
  ~RateUsMenuTest() override { RateUsMenu::HideCharacterStand.Clear(); }
  static void CountStandHidden() { ++standHidden; }

  // Builds the parts a scene would supply. The button starts on and the panels and stars start
  // off, so a test can tell a change made by the menu from the starting state. Callers step the
  // engine once before they use the menu.
  RateUsMenu* Make() {
    auto* m = GameObject::Create("Canvas")->AddComponent<RateUsMenu>();
    auto make = [](const std::string& name, bool on) {
      GameObject* go = GameObject::Create(name);
      go->SetActive(on);
      return go;
    };
    m->rateusBtn = make("rateusBtn", true);
    m->rateUsPanel = make("rateUsPanel", false);
    m->rateUsThanks = make("rateUsThanks", false);
    for (int i = 0; i < 5; ++i) m->goldenStars.emplace_back(make("golden" + std::to_string(i), false));
    return m;
  }
  // Static because the handler is a static function. The count carries over from one test to the
  // next, so a test zeroes it before it counts.
  static inline int standHidden = 0;
};

const std::string kShowMrec = "======================= Show Max MREC =======================";
const std::string kHideMrec = "======================= Hide Max MRec =======================";

}  // namespace

TEST_F(RateUsMenuTest, TheButtonShowsOnlyWhileTheRateMenuMayShow) {
  RateUsMenu* m = Make();
  engine.Step();
  EXPECT_TRUE(m->rateusBtn->activeSelf());
  AdConstants::userHasRatedApp();
  // A second menu is made because the rating came after the first one had already decided to show
  // its button.
  RateUsMenu* again = Make();
  engine.Step();
  EXPECT_FALSE(again->rateusBtn->activeSelf());
  again->CheckScenerio();
  EXPECT_TRUE(log.Contains("User has already rated"));
  EXPECT_FALSE(again->rateUsPanel->activeSelf());
  // A refused opening must leave the clock running, or the game would stand still with no panel to
  // close.
  EXPECT_EQ(engine.timeScale(), 1);
}

TEST_F(RateUsMenuTest, OpeningStopsTheGameWithEmptyStarsTheMrecAndNoStand) {
  RateUsMenu* m = Make();
  engine.Step();
  // One star is lit by hand, so the check below fails unless opening puts the stars out.
  m->goldenStars[1]->SetActive(true);
  standHidden = 0;
  m->CheckScenerio();
  EXPECT_TRUE(m->rateUsPanel->activeSelf());
  for (auto& s : m->goldenStars) EXPECT_FALSE(s->activeSelf());
  EXPECT_EQ(engine.timeScale(), 0);
  EXPECT_EQ(standHidden, 1);
  EXPECT_TRUE(log.Contains(kShowMrec));
}

TEST_F(RateUsMenuTest, EachStarAnswersWithItsEventAndOnlyFourOrFiveRate) {
  struct Case {
    int id;
    const char* event;
    bool rated;
  } cases[] = {{1, "Rate_US_Less_Then_4", false}, {2, "Rate_US_Less_Then_4", false},
               {3, "Rate_US_Less_Then_4", false}, {4, "Rate_US_4_Star", true}, {5, "Rate_US_5_Star", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Clears the stored rating. Without this, the 4-star case would keep the menu from opening in
    // the 5-star case.
    vb::PlayerPrefs::DeleteAll();
    log.Clear();
    RecordingAnalytics* analytics = AddAnalytics();
    AddController();
    RateUsMenu* m = Make();
    engine.Step();
    m->CheckScenerio();
    m->RateUs(c.id);
    m->RateUs(c.id);  // a second tap while answering is ignored
    EXPECT_EQ(engine.timeScale(), 1);
    // Star numbers start at 1 and the list at 0, so star 3 lights indexes 0, 1 and 2.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m->goldenStars[static_cast<size_t>(i)]->activeSelf(), i < c.id) << i;
    EXPECT_EQ(analytics->events, std::vector<std::string>{c.event});
    EXPECT_EQ(log.Count("Events: " + std::string(c.event)), 1);
    EXPECT_EQ(AdConstants::shouldDisplayRateMenu(), !c.rated);
    EXPECT_EQ(m->rateusBtn->activeSelf(), !c.rated);
    EXPECT_EQ(m->rateUsThanks->activeSelf(), !c.rated);
    // The panel stays 0.2 s, then closes with its MREC.
    for (int i = 0; i < 11; ++i) engine.Step();
    // Eleven frames at 60 a second are about 0.183 s, and the twelfth reaches 0.2 s.
    EXPECT_TRUE(m->rateUsPanel->activeSelf());
    engine.Step();
    EXPECT_FALSE(m->rateUsPanel->activeSelf());
    EXPECT_TRUE(log.Contains(kHideMrec));
    EXPECT_FALSE(m->answering());
    AdController::instance.reset();
  }
}

TEST_F(RateUsMenuTest, MissingPartsAndStarNumbersOutOfRangeCrashNothing) {
  auto* m = GameObject::Create("Canvas")->AddComponent<RateUsMenu>();
  engine.Step();
  m->CheckScenerio();
  m->RateUs(9);
  // Twenty frames outlast the 0.2 s answer, so the next call is not dropped as a second tap.
  for (int i = 0; i < 20; ++i) engine.Step();
  m->RateUs(-1);
  for (int i = 0; i < 20; ++i) engine.Step();
  EXPECT_EQ(engine.timeScale(), 1);
  // Both 9 and -1 are reported as low ratings, which gives two events; a number above 5 does not
  // count as a high rating.
  EXPECT_EQ(log.Count("Events: Rate_US_Less_Then_4"), 2);
}
