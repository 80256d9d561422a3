// Window events as the game sees them: SDL events pushed into the queue of a
// real (offscreen) window become engine input, pauses and quits.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine_fixture.h"
#include "platform/desktop/desktop.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_factory.h"

namespace {

// Records each pause (true) and resume (false) in order, so a test can check the sequence and not
// just the final state.
class PauseProbe : public vb::MonoBehaviour {
 public:
  std::vector<bool> pauses;
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

// Tests push SDL events, call Frame() and read the engine's input. The window is 320 x 180, and
// the expected positions below are worked out from that size.
class DesktopEventsTest : public EngineTest {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    vb::DesktopConfig config;
    config.width = 320;
    config.height = 180;
    config.hidden = true;
    std::string why;
    desktop = vb::DesktopPlatform::Create(config, why);
    if (!desktop) GTEST_SKIP() << "no window: " << why;
    desktop->Attach(engine);
    // Drops what opening the window put in the queue, so the tests see only the events they push.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    // TearDown also runs after a skip in SetUp, when there is no desktop to detach.
    if (desktop) desktop->Detach(engine);
  }
  // Pumps the pushed events and runs a frame; gives PumpEvents' answer.
  bool Frame() {
    bool open = desktop->PumpEvents(engine);
    engine.Step();
    return open;
  }
  // SDL copies the event into its queue, so a caller may change and push the same struct again.
  // SDL_PushEvent gives 1 when queued, 0 when filtered out and a negative number on error.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event Key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
  }
  // Positions are window pixels from the top left. SDL sets `which` to SDL_TOUCH_MOUSEID on mouse
  // events it makes from a touch.
  static SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
  }
  // SDL gives finger positions and movements as shares of the window, 0 to 1, with y growing
  // downwards.
  static SDL_Event Finger(Uint32 type, float x, float y, float dx = 0, float dy = 0, SDL_FingerID id = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y, e.tfinger.dx = dx, e.tfinger.dy = dy;
    return e;
  }
  std::unique_ptr<vb::DesktopPlatform> desktop;
};

TEST_F(DesktopEventsTest, KeysAndButtonsBecomeInputInTheNextFrame) {
  Push(Key(SDL_KEYDOWN, SDLK_w));
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20));
  ASSERT_TRUE(Frame());
  EXPECT_TRUE(vb::Input::GetKeyDown(vb::KeyCode::W));
  EXPECT_TRUE(vb::Input::GetMouseButtonDown(1));
  // The game's y grows upwards: 180 - 20 = 160.
  EXPECT_EQ(vb::Input::mousePosition(), (vb::Vector3{10, 160, 0}));
  EXPECT_EQ(engine.screenWidth, 320);
  EXPECT_EQ(engine.screenHeight, 180);

  // A key held down repeats in SDL; the game sees one press.
  Push(Key(SDL_KEYDOWN, SDLK_w, true));
  Frame();
  EXPECT_FALSE(vb::Input::GetKeyDown(vb::KeyCode::W));
  EXPECT_TRUE(vb::Input::GetKey(vb::KeyCode::W));

  Push(Key(SDL_KEYUP, SDLK_w));
  Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 20));
  Frame();
  EXPECT_TRUE(vb::Input::GetKeyUp(vb::KeyCode::W));
  EXPECT_TRUE(vb::Input::GetMouseButtonUp(1));
}

// SDL's finger ids may be large, so the game gets the lowest free number: 7001 becomes 0 and 42
// becomes 1. Once 7001 is lifted, 99 takes over the 0.
TEST_F(DesktopEventsTest, EveryFingerIsItsOwnPointerWithASmallId) {
  Push(Finger(SDL_FINGERDOWN, 0.5f, 0.25f, 0, 0, 7001));
  // SDL's mouse copy of a touch is not counted.
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 160, 45, SDL_TOUCH_MOUSEID));
  Frame();
  EXPECT_FALSE(vb::Input::GetMouseButton(0));
  ASSERT_EQ(vb::Input::touchCount(), 1);
  EXPECT_EQ(vb::Input::touches()[0].fingerId, 0);
  // 0.5 * 320 = 160 and (1 - 0.25) * 180 = 135.
  EXPECT_EQ(vb::Input::touches()[0].position, (vb::Vector2{160, 135}));

  Push(Finger(SDL_FINGERDOWN, 0.25f, 0.5f, 0, 0, 42));
  Push(Finger(SDL_FINGERMOTION, 0.75f, 0.5f, 0.25f, 0.25f, 7001));
  Frame();
  ASSERT_EQ(vb::Input::touchCount(), 2);
  const vb::Touch* first = vb::Input::GetTouchById(0);
  const vb::Touch* second = vb::Input::GetTouchById(1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->position, (vb::Vector2{240, 90}));
  // 0.25 * 320 = 80 to the right; 0.25 * 180 = 45 downwards in SDL, so -45 in the game.
  EXPECT_EQ(first->deltaPosition, (vb::Vector2{80, -45}));
  EXPECT_EQ(second->phase, vb::TouchPhase::Began);

  Push(Finger(SDL_FINGERUP, 0.75f, 0.5f, 0, 0, 7001));
  Frame();
  // A lifted finger is still listed in the frame that ends it; its id is free for the frame after.
  EXPECT_TRUE(vb::Input::GetTouchById(0)->ended());
  Push(Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 0, 0, 99));
  Frame();
  EXPECT_NE(vb::Input::GetTouchById(0), nullptr) << "a lifted finger's id is given to the next one";
  // The second finger sent no event in this frame, so it counts as resting.
  EXPECT_EQ(vb::Input::GetTouchById(1)->phase, vb::TouchPhase::Stationary);
  EXPECT_FALSE(vb::Input::keyboardOrMouseUsed()) << "fingers are no keyboard or mouse";
}

TEST_F(DesktopEventsTest, MinimisingPausesAndClosingQuits) {
  auto* probe = vb::GameObject::Create("Probe")->AddComponent<PauseProbe>();
  Push(Key(SDL_KEYDOWN, SDLK_a));
  Frame();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  Push(e);
  // Queued together with the minimise, because PumpEvents waits while the window is minimised and
  // would not return without a restore.
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  Push(e);
  EXPECT_TRUE(Frame());
  EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
  // Keys held when the window went away are let go.
  EXPECT_TRUE(vb::Input::GetKeyUp(vb::KeyCode::A));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_FALSE(Frame());
}

// SDL's text input follows the field's focus, but only when a frame runs, hence a Frame() after
// each change of focus and before each check.
TEST_F(DesktopEventsTest, TextInputIsOnWhileAFieldHasFocusAndTypedTextReachesIt) {
  vb::Canvas* canvas = vb::CreateCanvas("Canvas", {320, 180});
  vb::GameObject* go = vb::CreateUIObject("Name", canvas->transform(), {200, 40});
  go->AddComponent<vb::Image>();
  auto* field = go->AddComponent<vb::InputField>();
  field->textComponent = vb::CreateText(go->transform(), "Text", "", 20, {200, 40});
  field->characterLimit = 4;
  Frame();
  EXPECT_FALSE(SDL_IsTextInputActive()) << "off while nothing wants text";

  field->ActivateInputField();
  Frame();
  EXPECT_TRUE(SDL_IsTextInputActive());
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The accented letter takes two bytes in UTF-8, so the text has five characters in six bytes.
  // The limit of 4 keeps "h\xC3\xA9ll", which is five bytes; a limit on bytes would have kept one
  // letter fewer.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "h\xC3\xA9llo");  // "héllo"
  Push(e);
  Frame();
  EXPECT_EQ(vb::Input::inputString(), "h\xC3\xA9llo");
  EXPECT_EQ(field->text(), "h\xC3\xA9ll") << "the field's limit counts characters";

  field->DeactivateInputField();
  Frame();
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(DesktopEventsTest, ResizingTheWindowLaysTheUiOutForTheNewSize) {
  vb::Canvas* canvas = vb::CreateCanvas("Canvas", {320, 180}, 0.5f);
  vb::Image* bar = vb::CreateImage(canvas->transform(), "Bar", vb::Color::White(), {100, 20});
  vb::RectTransform* rt = vb::RectTransform::Of(bar);
  rt->SetAnchor({1, 1});  // the top right corner
  Frame();
  // Measured from the bottom left: x = 320 - 100 = 220 and y = 180 - 20 = 160.
  EXPECT_EQ(rt->screenRect(), (vb::Rect{220, 160, 100, 20}));

  // The window is reached through the GL context that is current on this thread.
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 640, 360);
  Frame();
  EXPECT_EQ(engine.screenWidth, 640);
  EXPECT_EQ(engine.screenHeight, 360);
  // Twice the reference size: twice as big, still in the corner.
  EXPECT_EQ(rt->screenRect(), (vb::Rect{440, 320, 200, 40}));
}

}  // namespace

namespace {
// A timer callback, which SDL runs on a thread of its own; SDL_PushEvent may be called from there.
// Returning 0 stops the timer after one call.
Uint32 PushRestore(Uint32, void*) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  SDL_PushEvent(&e);
  return 0;
}
}  // namespace

// A phone runs no frames in the background: PumpEvents waits on the window's
// events while it is minimised (here until a timer restores it), and the
// stepped clock hears of the time away.
TEST_F(DesktopEventsTest, MinimisedItWaitsForTheRestoreWithoutFrames) {
  auto* probe = vb::GameObject::Create("Probe")->AddComponent<PauseProbe>();
  Frame();
  const int64_t frames = engine.frameCount();
  const double before = engine.realtimeSinceStartup();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  Push(e);
  if (SDL_InitSubSystem(SDL_INIT_TIMER) != 0) GTEST_SKIP() << SDL_GetError();
  // The timer has to be running before PumpEvents is called, since that call blocks until the
  // restore arrives.
  ASSERT_NE(SDL_AddTimer(5, PushRestore, nullptr), 0) << SDL_GetError();
  EXPECT_TRUE(desktop->PumpEvents(engine));
  EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
  // Both pause calls reached the probe from inside PumpEvents; no frame was stepped.
  EXPECT_EQ(engine.frameCount(), frames);
  // The timer is set to 5 ms; the bound is a little lower to leave room for rounding.
  EXPECT_GE(engine.realtimeSinceStartup() - before, 0.004);
  SDL_QuitSubSystem(SDL_INIT_TIMER);
}

TEST_F(DesktopEventsTest, TheScreenSaverIsOffWhileTheGameAsksTheScreenNeverToSleep) {
  // NeverSleep comes twice, so the change is checked in both directions: the screen saver must
  // come on for SystemSetting and go off again after it.
  for (int setting : {vb::SleepTimeout::NeverSleep, vb::SleepTimeout::SystemSetting, vb::SleepTimeout::NeverSleep}) {
    engine.sleepTimeout = setting;
    Frame();
    EXPECT_EQ(SDL_IsScreenSaverEnabled() == SDL_TRUE, setting != vb::SleepTimeout::NeverSleep) << setting;
  }
}
