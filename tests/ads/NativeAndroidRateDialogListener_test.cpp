// The rate dialog: stars by name, the rate button, closing.
#include "ads/NativeAndroidRateDialogListener.h"

#include "ads/AdConstants.h"
#include "rating_fixture.h"

using vb::GameObject;
using vb::Ref;

namespace {

// Builds the rate dialog by hand and checks what tapping, rating and closing do. Opening stops
// time and turns the rate button off. A tap reads the star's object name as its index, fills the
// stars up to it and turns the button on; from index 3 it also shows the final panel. Rating and
// later both close the dialog and let time run, but only rating from index 3 is recorded, and it
// starts the review if there is a controller. IsAdWasShowing is shared, so it is reset before and
// after each test.
class RateDialogTest : public RatingTest {
 protected:
  RateDialogTest() {
    vb::Canvas* c = vb::CreateCanvas("NativeAndroidRateDialogMenu");
    root = c->gameObject();
    dialog = root->AddComponent<NativeAndroidRateDialogListener>();
    // The two sprites have equal pixels but are separate objects, and Filled tells them apart by
    // pointer.
    dialog->passiveStar = std::make_shared<vb::Sprite>(1, 1, std::vector<unsigned char>(4, 255));
    dialog->activeStar = std::make_shared<vb::Sprite>(1, 1, std::vector<unsigned char>(4, 255));
    dialog->title = vb::CreateText(c->transform(), "title", "");
    // The names run from "0" to "4" and must match the positions in stars, since a tap is resolved
    // by name.
    for (int i = 0; i < 5; ++i) {
      vb::Image* img = vb::CreateImage(c->transform(), std::to_string(i), {1, 1, 1, 1});
      img->sprite = dialog->passiveStar;
      dialog->stars.emplace_back(img);
    }
    dialog->finalPanel = vb::CreateUIObject("finalPanel", c->transform());
    dialog->finalPanel->SetActive(false);
    dialog->rateButton = vb::CreateButton(c->transform(), "rateButton", "Rate");
    dialog->exitButton = vb::CreateButton(c->transform(), "exitButton", "Later");
    AdConstants::IsAdWasShowing = false;
  }
  ~RateDialogTest() override { AdConstants::IsAdWasShowing = false; }
  void Tap(int star) { dialog->starsClicked(dialog->stars[static_cast<size_t>(star)]->gameObject()); }
  int Filled() const {
    int n = 0;
    for (auto& s : dialog->stars) n += s->sprite == dialog->activeStar ? 1 : 0;
    return n;
  }
  GameObject* root;
  // Turns false once the component is destroyed, which is how the tests see that the dialog has
  // closed.
  Ref<NativeAndroidRateDialogListener> dialog;
};

}  // namespace

TEST_F(RateDialogTest, OpeningStopsTheGameWithTheRateButtonOffAndTheTitle) {
  engine.Step();
  EXPECT_EQ(engine.timeScale(), 0);
  EXPECT_FALSE(dialog->rateButton->interactable);
  EXPECT_EQ(dialog->title->text, "Enjoying Voxel Builder");
}

TEST_F(RateDialogTest, AStarFillsUpToItselfAndOnlyFromTheFourthShowsTheFinalPanel) {
  engine.Step();
  // The order goes down as well as up: after index 3 fills four stars, index 1 must empty two of
  // them again.
  for (int star : {0, 2, 3, 1, 4}) {
    SCOPED_TRACE(star);
    Tap(star);
    EXPECT_EQ(dialog->index, star);
    EXPECT_EQ(Filled(), star + 1);
    EXPECT_TRUE(dialog->rateButton->interactable);
  }
  // Once shown, the final panel stays.
  EXPECT_TRUE(dialog->finalPanel->activeSelf());
}

TEST_F(RateDialogTest, ANameThatIsNoStarNumberChangesNothing) {
  engine.Step();
  Tap(1);
  // Covers trailing text, a leading blank, a negative number, 5 as the first index past the last
  // star, and a number too large for 64 bits. Each must leave index 1 and its two filled stars as
  // they were.
  for (const char* name : {"star", "", "3x", " 3", "-1", "5", "99999999999999999999"}) {
    SCOPED_TRACE(name);
    GameObject* odd = GameObject::Create(name);
    dialog->starsClicked(odd);
    EXPECT_EQ(dialog->index, 1);
    EXPECT_EQ(Filled(), 2);
    EXPECT_FALSE(dialog->finalPanel->activeSelf());
  }
  dialog->starsClicked(nullptr);
  EXPECT_EQ(dialog->index, 1);
}

TEST_F(RateDialogTest, RateBelowTheFourthStarOnlyClosesTheDialog) {
  // With a controller present, the lack of a review request can only come from the low rating.
  AddController();
  engine.Step();
  // Index 2, the third star, is the highest that is not recorded.
  for (int star : {0, 2}) {
    Tap(star);
    EXPECT_EQ(dialog->index, star);
  }
  dialog->rateInStoreClicked();
  engine.Step();
  EXPECT_FALSE(dialog);
  EXPECT_EQ(engine.timeScale(), 1);
  EXPECT_TRUE(AdConstants::shouldDisplayRateMenu());
  EXPECT_FALSE(AdConstants::IsAdWasShowing);
  Steps(20);
  EXPECT_EQ(review.requests, 0);
}

TEST_F(RateDialogTest, RateFromTheFourthStarRecordsTheRatingAndStartsTheReviewOnce) {
  AddController();
  engine.Step();
  Tap(3);
  dialog->rateInStoreClicked();
  dialog->rateInStoreClicked();  // the dialog is still there until the frame ends
  engine.Step();
  EXPECT_FALSE(dialog);
  EXPECT_EQ(engine.timeScale(), 1);
  EXPECT_FALSE(AdConstants::shouldDisplayRateMenu());
  EXPECT_TRUE(AdConstants::IsAdWasShowing);
  Steps(10);
  // The second click falls in the same frame as the first and must not start a second routine.
  EXPECT_EQ(review.requests, 1);
}

TEST_F(RateDialogTest, WithoutAControllerAHighRatingIsStillRecorded) {
  engine.Step();
  Tap(4);
  dialog->rateInStoreClicked();
  engine.Step();
  // Recording does not depend on the controller; without one just the review is left out.
  EXPECT_FALSE(AdConstants::shouldDisplayRateMenu());
  EXPECT_FALSE(dialog);
  Steps(10);
  EXPECT_EQ(review.requests, 0);
}

TEST_F(RateDialogTest, LaterClosesWithoutRating) {
  engine.Step();
  Tap(4);
  // The listener holds its own Ref and tests it, so a click after the dialog is gone does nothing.
  dialog->exitButton->onClick.AddListener([d = dialog] {
    if (d) d->laterBtnClicked();
  });
  dialog->exitButton->Click();
  engine.Step();
  EXPECT_FALSE(dialog);
  EXPECT_EQ(engine.timeScale(), 1);
  // Five stars were chosen, yet leaving by this button records nothing, so the prompt may come
  // again.
  EXPECT_TRUE(AdConstants::shouldDisplayRateMenu());
}
