#include "scenes/menu_scene.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>


#include "ads/RateUsMenu.h"
#include "platform/render/render.h"
#include "scenes/ads_parts.h"
#include "scenes/FakeLoadingBar.h"
#include "scenes/ads_object.h"
#include "scenes/services_object.h"
#include "scenes/figures.h"
#include "scenes/ui_kit.h"
#include "scenes/selection_screens.h"
#include "scenes/sound_players.h"
#include "scenes/sound_switches.h"
#include "shell/AutoDisable.h"
#include "shell/AvatarSelection.h"
#include "shell/GameAudio.h"
#include "shell/LoadSceneManager.h"
#include "shell/PlayerProfile.h"
#include "shell/PrivacyPolicy.h"
#include "shell/UIMenu.h"

namespace vb {
namespace {

constexpr int kAvatarCount = 6;
constexpr Color kMenuBackground{0.16f, 0.36f, 0.62f, 1};

// The height of a dialog's buttons and the gap between stacked ones.
constexpr float kDialogButton = kTouch;
constexpr float kStack = kPitch;


// A dialog in touch units, off the MREC the screen may show: `size`, or as
// wide as the room is down to `leastWide`, with `wide` placing the controls;
// narrower, `narrow` stacks them and says how high the dialog is then.
// Positions are from the dialog's centre.
struct DialogShape {
  Vector2 size;
  float leastWide;
  std::function<void(float width)> wide;
  std::function<float(float width)> narrow;
};

GameObject* Dialog(Transform* canvas, const std::string& name, const std::string& title, Vector2 size) {
  GameObject* screen = ScreenPanel(canvas, name);
  screen->AddComponent<TouchFrame>();
  screen->AddComponent<UncoveredArea>();
  screen->SetActive(false);
  Box(screen->transform(), "Frame", size, {0, 0}, {0.16f, 0.2f, 0.32f, 0.98f});
  Label(screen->transform(), "Title", title, 64, {size.x - 80, 90}, {0, size.y / 2 - 80});
  return screen;
}

void Shape(GameObject* screen, DialogShape shape) {
  Ref<Image> frame = screen->transform()->Find("Frame")->gameObject()->GetComponent<Image>();
  Ref<Text> title = screen->transform()->Find("Title")->gameObject()->GetComponent<Text>();
  screen->GetComponent<TouchFrame>()->arrange = [frame, title, shape](Vector2 room) {
    const float width = std::min(shape.size.x, room.x - 2 * kEdge);
    const bool wide = width >= shape.leastWide || !shape.narrow;
    Vector2 size{wide ? width : std::max(width, 500.0f), shape.size.y};
    if (wide && shape.wide) shape.wide(size.x);
    if (!wide) size.y = shape.narrow(size.x);
    if (frame) Resize(frame.get(), size);
    if (title) {
      Resize(title.get(), {size.x - 80, 90});
      MoveTo(title.get(), {0, size.y / 2 - 80});
    }
  };
}

InputField* Field(Transform* parent, const std::string& name, const std::string& hint, Vector2 pos) {
  Image* bg = Box(parent, name, {640, kTouch}, pos, {1, 1, 1, 1});
  bg->cornerRadius = 18;
  auto* f = bg->gameObject()->AddComponent<InputField>();
  Text* t = Label(bg->transform(), "Text", "", 44, {600, 90}, {0, 0}, TextAnchor::MiddleLeft);
  t->color = {0.1f, 0.1f, 0.12f, 1};
  Text* p = Label(bg->transform(), "Placeholder", hint, 44, {600, 90}, {0, 0}, TextAnchor::MiddleLeft);
  p->color = {0.5f, 0.5f, 0.55f, 1};
  f->textComponent = t;
  f->placeholder = p;
  f->characterLimit = 16;
  return f;
}

void BuildPrivacy(Transform* canvas, UIMenu* menu, const std::string& privacyURL) {
  GameObject* screen = Dialog(canvas, "privacy", "Privacy", {1300, 800});
  Label(screen->transform(), "Body",
        "We use your device's identifier to show ads and to count how the game is played. "
        "Nothing you type leaves your device. Tap Agree to go on, or read the whole policy.",
        40, {1120, 300}, {0, 60});
  auto* pp = screen->AddComponent<PrivacyPolicy>();
  pp->panel = screen;
  pp->privacyURL = privacyURL;
  pp->agree = TextButton(screen->transform(), "agree", "Agree", {400, kDialogButton}, {230, -270});
  pp->visitPolicy = TextButton(screen->transform(), "visitPolicy", "Read policy", {400, kDialogButton}, {-230, -270},
                               kQuietButtonColor);
  Ref<Text> body = screen->transform()->Find("Body")->gameObject()->GetComponent<Text>();
  Ref<Button> agree = pp->agree, visit = pp->visitPolicy;
  Shape(screen, {{1300, 800}, 960,
                 [=](float w) {
                   Resize(body.get(), {std::min(1120.0f, w - 80), 300});
                   MoveTo(body.get(), {0, 60});
                   MoveTo(agree.get(), {230, -270});
                   MoveTo(visit.get(), {-230, -270});
                 },
                 [=](float w) {
                   Resize(body.get(), {w - 80, 500});
                   MoveTo(body.get(), {0, 170});
                   MoveTo(agree.get(), {0, -230});
                   MoveTo(visit.get(), {0, -230 - kStack});
                   return 1200.0f;
                 }});
  menu->privacy = screen;
  menu->privacyAdText = AdBadge(pp->agree->transform(), "privacyAdText");
}

void BuildAvatars(Transform* canvas, UIMenu* menu) {
  GameObject* screen = Dialog(canvas, "avatar", "Choose your avatar", {1500, 800});
  auto* as = screen->AddComponent<AvatarSelection>();
  as->panel = screen;
  std::vector<Ref<GameObject>> slots;
  for (int i = 0; i < kAvatarCount; ++i) {
    std::string n = std::to_string(i + 1);
    GameObject* b = CreateUIObject("Avatar" + n, screen->transform(), {210, 210});
    Place(b->transform(), {210, 210}, {(i - 2.5f) * 230, 60});
    // Its own image is the highlight: seen only on the chosen one.
    auto* highlight = b->AddComponent<Image>();
    highlight->sprite = UiSprite("UI/SlotSelected");
    auto* button = b->AddComponent<Button>();
    // Child 0, hidden on the chosen one (its picture stays), then the lock.
    Image* frame = SpriteImage(b->transform(), "Frame", UiSprite("UI/SlotUnlocked"), {210, 210});
    SpriteImage(b->transform(), "Lock", UiSprite("UI/Lock"), {70, 70}, {70, -70});
    SpriteImage(frame->transform(), "Picture", UiSprite("Avatars/Avatar" + n), {160, 160});
    as->avatarBtns.push_back(button);
    slots.emplace_back(b);
    menu->avatarSprites.push_back(UiSprite("Avatars/Avatar" + n));
  }
  as->ok = TextButton(screen->transform(), "ok", "OK", {360, kDialogButton}, {250, -270});
  as->unlockAll =
      TextButton(screen->transform(), "unlockAll", "0/2", {420, kDialogButton}, {-250, -270}, kQuietButtonColor);
  if (Transform* t = as->unlockAll->transform()->Find("Text")) {
    RectTransform* rt = RectTransform::Of(t->gameObject());
    rt->anchoredPosition = {50, 0};
    rt->sizeDelta = {-100, 0};
  }
  SpriteImage(as->unlockAll->transform(), "PlayVideo", UiSprite("UI/PlayVideo"), {80, 80}, {-140, 0});
  Label(as->unlockAll->transform(), "Caption", "Unlock all", 30, {300, 40}, {0, 95});
  Ref<Button> ok = as->ok, unlock = as->unlockAll;
  // One row of six where there is room, else two rows of three.
  // One row of six where there is room, else rows of three (the buttons
  // side by side) or of two (the buttons stacked).
  Shape(screen, {{1500, 800}, 1440,
                 [=](float) {
                   for (size_t i = 0; i < slots.size(); ++i)
                     if (slots[i]) MoveTo(RectTransform::Of(slots[i].get()), {(i - 2.5f) * 230, 60});
                   MoveTo(ok.get(), {250, -270});
                   MoveTo(unlock.get(), {-250, -270});
                 },
                 [=](float w) {
                   const bool three = w >= 920;
                   for (size_t i = 0; i < slots.size(); ++i) {
                     if (!slots[i]) continue;
                     const int col = three ? static_cast<int>(i % 3) : static_cast<int>(i % 2);
                     const int row = three ? static_cast<int>(i / 3) : static_cast<int>(i / 2);
                     MoveTo(RectTransform::Of(slots[i].get()),
                            {three ? (col - 1.0f) * 230 : (col - 0.5f) * 230, (three ? 180.0f : 330.0f) - row * 230});
                   }
                   if (three) {
                     MoveTo(ok.get(), {250, -290});
                     MoveTo(unlock.get(), {-250, -290});
                     return 860.0f;
                   }
                   MoveTo(unlock.get(), {0, -350});
                   MoveTo(ok.get(), {0, -350 - kStack - 30});
                   return 1300.0f;
                 }});
  menu->avatar = screen;
  menu->avatarAdText = AdBadge(as->ok->transform(), "avatarAdText");
}

void BuildProfile(Transform* canvas, UIMenu* menu) {
  GameObject* screen = Dialog(canvas, "profile", "Your profile", {1300, 880});
  auto* pp = screen->AddComponent<PlayerProfile>();
  pp->panel = screen;
  Text* nameLabel =
      Label(screen->transform(), "NameLabel", "Name", 44, {300, 100}, {-420, 190}, TextAnchor::MiddleRight);
  pp->playerName = Field(screen->transform(), "playerName", "Your name", {120, 190});
  Text* ageLabel = Label(screen->transform(), "AgeLabel", "Age", 44, {300, 100}, {-420, 30}, TextAnchor::MiddleRight);
  pp->playerAge = Field(screen->transform(), "playerAge", "Your age", {120, 30});
  pp->playerAge->contentType = InputField::ContentType::IntegerNumber;
  pp->playerAge->characterLimit = 3;
  Text* genderLabel =
      Label(screen->transform(), "GenderLabel", "Gender", 44, {300, 100}, {-420, -130}, TextAnchor::MiddleRight);
  Image* g = Box(screen->transform(), "gender", {640, kTouch}, {120, -130}, {1, 1, 1, 1});
  auto* dd = g->gameObject()->AddComponent<Dropdown>();
  Text* caption = Label(g->transform(), "Label", "", 44, {600, 90}, {0, 0}, TextAnchor::MiddleLeft);
  caption->color = {0.1f, 0.1f, 0.12f, 1};
  dd->captionText = caption;
  dd->itemHeight = kTouch;
  dd->itemFontSize = 44;
  dd->AddOptions({"Male", "Female", "Other"});
  pp->gender = dd;
  pp->ok = TextButton(screen->transform(), "ok", "OK", {360, kDialogButton}, {0, -320});
  Ref<Button> profileOk = pp->ok;
  // Labels beside their fields: narrower ones on a portrait phone.
  std::vector<Ref<Text>> labels{nameLabel, ageLabel, genderLabel};
  std::vector<Ref<Component>> fields{pp->playerName.get(), pp->playerAge.get(), g};
  // Beside: label x, width; field x, width; the rows' heights. Stacked: the label above its field.
  auto rows = [labels, fields](Vector2 label, Vector2 field, const float (&y)[3], float labelAbove) {
    for (size_t i = 0; i < labels.size(); ++i) {
      if (labels[i]) {
        Resize(labels[i].get(), {label.y, 100});
        MoveTo(labels[i].get(), {label.x, y[i] + labelAbove});
        labels[i]->alignment = labelAbove > 0 ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight;
      }
      if (!fields[i]) continue;
      Resize(fields[i].get(), {field.y, kTouch});
      MoveTo(fields[i].get(), {field.x, y[i]});
      for (Transform* ch : fields[i]->transform()->children())
        if (auto* t = ch->gameObject()->GetComponent<Text>()) Resize(t, {field.y - 40, 90});
    }
  };
  Shape(screen, {{1300, 880}, 1220, [rows, profileOk](float) {
                   rows({-420, 300}, {120, 640}, {190, 30, -130}, 0);
                   MoveTo(profileOk.get(), {0, -320});
                 },
                 [rows, profileOk](float w) {
                   if (w >= 960) {
                     rows({-w / 2 + 150, 220}, {-w / 2 + 600, 640}, {190, 30, -130}, 0);
                     MoveTo(profileOk.get(), {0, -320});
                     return 880.0f;
                   }
                   rows({0, w - 80}, {0, w - 80}, {290, 60, -170}, 90);
                   MoveTo(profileOk.get(), {0, -380});
                   return 1100.0f;
                 }});
  pp->playerNameText = menu->playerName;
  menu->profile = screen;
  menu->profileAdText = AdBadge(pp->ok->transform(), "profileAdText");
}

// The menu in touch units: the player's corner and Rate us along the top, the
// title and PLAY between, the three small controls in a row along the bottom
// where it is wide enough, else stacked, PLAY in the middle of what is left.
void ArrangeMenu(GameObject* panel, UIMenu* menu) {
  Transform* p = panel->transform();
  Ref<Text> title = p->Find("Title")->gameObject()->GetComponent<Text>();
  Ref<Button> play = menu->playBtn, small[3] = {menu->privacyBtn, menu->settingBtn, menu->exitBtn};
  Ref<Text> name = menu->playerName;
  panel->GetComponent<TouchFrame>()->arrange = [=](Vector2 room) {
    const Vector2 smallSize{340, kTouch};
    const bool row = room.x >= 3 * smallSize.x + 2 * 80 + 2 * kEdge;
    float bottom = kEdge + kTouch;  // the top of the small controls
    for (int i = 0; i < 3; ++i) {
      if (!small[i]) continue;
      RectTransform* rt = RectTransform::Of(small[i].get());
      rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0};
      rt->sizeDelta = row ? smallSize : Vector2{560, kTouch};
      rt->anchoredPosition = row ? Vector2{(i - 1) * (smallSize.x + 80), kEdge} : Vector2{0, kEdge + (2 - i) * kPitch};
    }
    if (!row) bottom = kEdge + 2 * kPitch + kTouch;
    // Under the top corners (190 units), PLAY and the title share what is left.
    const float top = room.y - kEdge - 190;
    const float middle = (top + bottom) / 2;
    if (play) {
      RectTransform* rt = RectTransform::Of(play.get());
      rt->anchorMin = rt->anchorMax = {0.5f, 0};
      rt->pivot = {0.5f, 0.5f};
      rt->anchoredPosition = {0, middle - 100};
    }
    if (title) {
      RectTransform* rt = RectTransform::Of(title.get());
      rt->anchorMin = rt->anchorMax = {0.5f, 0};
      rt->pivot = {0.5f, 0.5f};
      rt->sizeDelta = {std::min(1400.0f, room.x - 2 * kEdge), 160};
      rt->anchoredPosition = {0, middle + 110};
    }
    // The name stops short of Rate us.
    if (name) Resize(name.get(), {std::clamp(room.x - 260 - 300 - 2 * kEdge - 40, 200.0f, 620.0f), 80});
  };
}

void BuildMenuPanel(Transform* canvas, UIMenu* menu) {
  GameObject* panel = ScreenPanel(canvas, "menuPanel", kMenuBackground);
  panel->AddComponent<TouchFrame>();
  panel->SetActive(false);
  Transform* p = panel->transform();
  Label(p, "Title", "Voxel Builder", 120, {1400, 160}, {0, 300});
  // The player's corner and the rate control keep to the screen's top corners at any shape.
  menu->avatarBtn = TextButton(p, "avatarBtn", "", {190, 190}, {0, 0}, {1, 1, 1, 0.9f});
  Anchor(menu->avatarBtn.get(), {0, 1}, {kEdge, -kEdge});
  menu->playerAvatar = SpriteImage(menu->avatarBtn->transform(), "playerAvatar", nullptr, {170, 170});
  menu->playerName = Label(p, "playerName", "", 52, {620, 80}, {0, 0}, TextAnchor::MiddleLeft);
  Anchor(menu->playerName.get(), {0, 1}, {260, -kEdge});
  menu->profileBtn = TextButton(p, "profileBtn", "Profile", {300, kTouch}, {0, 0}, kQuietButtonColor);
  Anchor(menu->profileBtn.get(), {0, 1}, {260, -120});
  menu->playBtn = TextButton(p, "playBtn", "PLAY", {560, 180}, {0, 20});
  menu->playerAdText = AdBadge(menu->playBtn->transform(), "playerAdText");
  menu->privacyBtn = TextButton(p, "privacyBtn", "Privacy", {340, kTouch}, {-420, -330}, kQuietButtonColor);
  menu->settingBtn = TextButton(p, "settingBtn", "Settings", {340, kTouch}, {0, -330}, kQuietButtonColor);
  menu->settingAdText = AdBadge(menu->settingBtn->transform(), "settingAdText");
  menu->exitBtn = TextButton(p, "exitBtn", "Exit", {340, kTouch}, {420, -330}, kQuietButtonColor);
  menu->menuPanel = panel;
  ArrangeMenu(panel, menu);
}

// The rate-us button on the menu, its five-star panel and the thank-you toast.
void BuildRateUs(Transform* canvas, UIMenu* menu) {
  auto* rate = canvas->gameObject()->AddComponent<RateUsMenu>();
  Button* btn = TextButton(menu->menuPanel->transform(), "rateusBtn", "Rate us", {300, kTouch}, {0, 0},
                           kQuietButtonColor);
  Anchor(btn, {1, 1}, {-kEdge, -kEdge});
  SpriteImage(btn->transform(), "Star", UiSprite("UI/StarOn"), {64, 64}, {-170, 0});
  rate->rateusBtn = btn->gameObject();
  Ref<RateUsMenu> r = rate;
  btn->onClick.AddListener([r] {
    if (r) r->CheckScenerio();
  });

  GameObject* panel = Dialog(canvas, "rateUsPanel", "Do you like Voxel Builder?", {1300, 640});
  Text* rateBody = Label(panel->transform(), "Body", "Tap a star to rate the game.", 44, {1100, 70}, {0, 150});
  GameObject* row = Group(panel->transform(), "stars");
  for (int id = 1; id <= 5; ++id) {
    Button* star = TextButton(row->transform(), "star" + std::to_string(id), "", {170, 170},
                              {(id - 3) * 200.0f, -40}, {1, 1, 1, 0});
    SpriteImage(star->transform(), "empty", UiSprite("UI/StarOff"), {150, 150});
    Image* golden = SpriteImage(star->transform(), "golden", UiSprite("UI/StarOn"), {150, 150});
    golden->gameObject()->SetActive(false);
    rate->goldenStars.emplace_back(golden->gameObject());
    star->onClick.AddListener([r, id] {
      if (r) r->RateUs(id);
    });
  }
  rate->rateUsPanel = panel;
  Ref<Text> body = rateBody;
  std::vector<Ref<GameObject>> stars;
  for (Transform* ch : row->transform()->children()) stars.emplace_back(ch->gameObject());
  // Five in a row, else three over two.
  Shape(panel, {{1300, 640}, 1060,
                [=](float w) {
                  Resize(body.get(), {std::min(1100.0f, w - 80), 70});
                  MoveTo(body.get(), {0, 150});
                  for (size_t i = 0; i < stars.size(); ++i)
                    if (stars[i]) MoveTo(RectTransform::Of(stars[i].get()), {(i - 2.0f) * 200, -40});
                },
                [=](float w) {
                  Resize(body.get(), {w - 80, 70});
                  MoveTo(body.get(), {0, 170});
                  for (size_t i = 0; i < stars.size(); ++i)
                    if (stars[i])
                      MoveTo(RectTransform::Of(stars[i].get()),
                             i < 3 ? Vector2{(i - 1.0f) * 190, -20} : Vector2{(i - 3.5f) * 190, -220});
                  return 760.0f;
                }});

  Image* thanks = Box(canvas, "rateUsThanks", {900, 140}, {0, -380}, {0.16f, 0.2f, 0.32f, 0.98f});
  Label(thanks->transform(), "Text", "Thanks for your rating!", 48, {860, 120}, {0, 0});
  thanks->gameObject()->AddComponent<AutoDisable>()->duration = 2;
  thanks->gameObject()->SetActive(false);
  rate->rateUsThanks = thanks->gameObject();
}

void BuildSettingsAndExit(Transform* canvas, UIMenu* menu) {
  GameObject* setting = Dialog(canvas, "setting", "Settings", {1100, 700});
  // The same stored switches as the gameplay panel; the close button is the menu's.
  AddSoundSwitches(setting, setting->transform(), {-200, 200});
  menu->settingCloseBtn =
      TextButton(setting->transform(), "settingCloseBtn", "Close", {360, kDialogButton}, {0, -230});
  std::vector<Ref<Component>> switches;
  for (const char* n : {"soundButton", "soundButtonCaption", "musicButton", "musicButtonCaption"})
    switches.emplace_back(RectTransform::Of(setting->transform()->Find(n)->gameObject()));
  Ref<Button> close = menu->settingCloseBtn;
  // The two switches side by side, else one over the other.
  Shape(setting, {{1100, 700}, 700,
                  [=](float) {
                    const Vector2 at[4] = {{-200, 110}, {-200, -30}, {200, 110}, {200, -30}};
                    for (int i = 0; i < 4; ++i) MoveTo(switches[i].get(), at[i]);
                    MoveTo(close.get(), {0, -230});
                  },
                  [=](float) {
                    const Vector2 at[4] = {{0, 250}, {0, 110}, {0, -20}, {0, -160}};
                    for (int i = 0; i < 4; ++i) MoveTo(switches[i].get(), at[i]);
                    MoveTo(close.get(), {0, -330});
                    return 900.0f;
                  }});
  menu->setting = setting;

  GameObject* exit = Dialog(canvas, "exit", "Leave the game?", {1000, 560});
  menu->exitYes = TextButton(exit->transform(), "exitYes", "Yes", {320, kDialogButton}, {-200, -140});
  menu->exitNo = TextButton(exit->transform(), "exitNo", "No", {320, kDialogButton}, {200, -140}, kQuietButtonColor);
  Ref<Button> yes = menu->exitYes, no = menu->exitNo;
  Shape(exit, {{1000, 560}, 800,
               [=](float) {
                 MoveTo(yes.get(), {-200, -140});
                 MoveTo(no.get(), {200, -140});
               },
               [=](float) {
                 MoveTo(yes.get(), {0, -100});
                 MoveTo(no.get(), {0, -100 - kStack});
                 return 700.0f;
               }});
  menu->exit = exit;
}

void BuildFakeLoading(Transform* canvas, UIMenu* menu) {
  GameObject* screen = ScreenPanel(canvas, "fakeLaoding", {0.07f, 0.09f, 0.16f, 1});
  screen->SetActive(false);
  Label(screen->transform(), "Title", "Loading...", 80, {900, 120}, {0, 80});
  Image* bg = SpriteImage(screen->transform(), "Bar", UiSprite("UI/FillBarBg"), {900, 56}, {0, -60});
  bg->preserveAspect = false;
  Image* fill = SpriteImage(bg->transform(), "Fill", UiSprite("UI/FillBarFill"), {900, 56});
  fill->preserveAspect = false;
  fill->color = {0.98f, 0.76f, 0.22f, 1};
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Horizontal;
  screen->AddComponent<FakeLoadingBar>()->fill = fill;
  menu->fakeLaoding = screen;
}

// The stand right of the character screen: a plinth with every figure and
// weapon on it; the character screen shows one of each.
GameObject* BuildStand(const SceneSettings& settings, CharacterSelection* cs) {
  GameObject* stand = GameObject::Create("characterStand");
  stand->transform()->set_position({2.5f, -1.2f, 0});
  stand->transform()->set_rotation(Quaternion::Euler(0, 190, 0));
  stand->transform()->set_localScale({1.15f, 1.15f, 1.15f});
  GameObject* plinth = CreatePrimitive(PrimitiveType::Cube);
  plinth->set_name("Plinth");
  plinth->transform()->SetParent(stand->transform(), false);
  plinth->transform()->set_localPosition({0, -0.1f, 0});
  plinth->transform()->set_localScale({1.3f, 0.2f, 1.3f});
  plinth->GetComponent<MeshRenderer>()->sharedMaterial()->set_color({0.93f, 0.86f, 0.7f, 1});
  for (int i = 0; i < 10; ++i) cs->playerMeshes.push_back(MakeFigure(stand->transform(), settings, i));
  GameObject* hand = FigureHand(stand->transform());
  for (int i = 0; i < 6; ++i) {
    GameObject* w = MakeWeapon(hand->transform(), settings, i, 15);
    w->SetActive(false);
    cs->weapons.push_back(w);
  }
  stand->SetActive(false);
  return stand;
}

// The stand's feet near the bottom of `px` (window pixels), in its middle,
// shrunk where the room is lower or narrower than a landscape phone's right side.
void PlaceStand(GameObject* stand, Camera* cam, Rect px) {
  const float screenH = static_cast<float>(std::max(1, Screen::height()));
  if (px.width <= 0 || px.height <= 0) return;
  // At its full size the figure is about 0.45 of the screen's height and 0.32 of it wide.
  const float k = std::min({1.0f, 0.6f * px.height / (0.45f * screenH), 0.8f * px.width / (0.32f * screenH)});
  const Ray ray = cam->ScreenPointToRay({px.x + px.width / 2, px.y + px.height * (0.5f - 0.25f * k), 0});
  if (std::abs(ray.direction.z) < 1e-4f) return;
  const float t = -ray.origin.z / ray.direction.z;
  stand->transform()->set_position(ray.origin + ray.direction * t);
  stand->transform()->set_localScale(Vector3::One() * (1.15f * k));
}

}  // namespace

void BuildSplashScene(Engine&, const SceneSettings&) {
  // The stored sound and music switches hold in every scene, not only once a settings screen ran.
  GameAudio::ApplyStoredSwitches();
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->set_tag("MainCamera");
  camGo->AddComponent<Camera>()->backgroundColor = kMenuBackground;
  Canvas* canvas = SceneCanvas("Canvas");
  GameObject* screen = ScreenPanel(canvas->transform(), "Splash", kMenuBackground);
  Label(screen->transform(), "Title", "Voxel Builder", 120, {1400, 160}, {0, 40});
  Label(screen->transform(), "Hint", "Loading...", 48, {900, 80}, {0, -120});
  GameObject::Create("Loader")->AddComponent<LoadSceneManager>();
  AddServicesObject(BuildAdsObject());
}

std::string PrivacyPageURL(const std::string& assetDir) {
  std::error_code ec;
  std::filesystem::path page = std::filesystem::absolute(std::filesystem::path(assetDir) / ".." / "docs" / "privacy.html", ec);
  const std::string path = page.lexically_normal().generic_string();
  // Bytes outside a path's plain characters are escaped, so the address survives any folder name.
  std::string url = "file://";
  for (unsigned char ch : path) {
    if (std::isalnum(ch) || std::strchr("/-._~", ch)) {
      url += static_cast<char>(ch);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", ch);
      url += buf;
    }
  }
  return url;
}

void BuildMenuScene(Engine&, const SceneSettings& settings) {
  GameAudio::ApplyStoredSwitches();
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->set_tag("MainCamera");
  camGo->transform()->set_position({0, 0.2f, -5.6f});
  auto* cam = camGo->AddComponent<Camera>();
  cam->backgroundColor = kMenuBackground;
  MakeSoundPlayers(cam);

  Canvas* canvas = SceneCanvas("Canvas");
  Transform* c = canvas->transform();
  // The menu's own settings live on the canvas, as the screens' paths start there.
  auto* menu = canvas->gameObject()->AddComponent<UIMenu>();
  menu->mainCam = cam;
  BuildMenuPanel(c, menu);
  BuildPrivacy(c, menu, PrivacyPageURL(settings.assetDir));
  BuildAvatars(c, menu);
  BuildProfile(c, menu);
  BuildSettingsAndExit(c, menu);

  // The stand keeps to what the slots leave of the screen, filled in once it is built.
  auto stand = std::make_shared<Ref<GameObject>>();
  Ref<Camera> standCam = cam;
  CharacterSelection* cs = BuildCharacterScreen(c, "characterPanel", "Play", [stand, standCam](Rect px) {
    if (*stand && standCam) PlaceStand(stand->get(), standCam.get(), px);
  });
  menu->characterPanel = cs->gameObject();
  // The screen puts it on the backdrop's top left corner.
  menu->characterBack = TextButton(cs->transform(), "characterBack", "", {kTouch, kTouch}, {0, 0}, {1, 1, 1, 1});
  if (auto* img = menu->characterBack->GetComponent<Image>()) img->sprite = UiSprite("UI/Close");
  menu->characterBackAdText = AdBadge(menu->characterBack->transform(), "characterBackAdText");
  menu->characterAdText = AdBadge(cs->back->transform(), "characterAdText");
  menu->characterStand = BuildStand(settings, cs);
  *stand = menu->characterStand;

  BuildRateUs(c, menu);
  BuildFakeLoading(c, menu);

  // The ad controller's answers and the connectivity check.
  ConnectAdsToScenes();
  AddAdCallbacks();
  AddInternetCheck(c);

  // The figure's own canvas, drawn through the menu camera under the screens.
  Canvas* playerCanvas = SceneCanvas("PlayerCanvas", -1);
  menu->playerCanvas = playerCanvas;
}

}  // namespace vb
