/*
 * Assembles the title scene and the main menu scene in code, then leaves their behaviour to the
 * components it attaches. In the menu scene a single UIMenu on the canvas is the shared state: the
 * helpers make a screen under that canvas and store the screen and its controls in the UIMenu
 * fields. Some helpers read fields that BuildMenuPanel has filled, so it has to run before them.
 * The dialogs start inactive and wait to be shown. Object names form the UI paths and serve some
 * lookups, so renaming an object here can break code elsewhere.
 */
#include "scenes/menu_scene.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>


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

// Avatars are numbered from 1 in object and sprite names, so six needs Avatars/Avatar1 to
// Avatars/Avatar6. The row in BuildAvatars is centred with a literal 2.5, which is (6 - 1) / 2, so
// a new count needs a new centre there too.
constexpr int kAvatarCount = 6;
constexpr Color kMenuBackground{0.16f, 0.36f, 0.62f, 1};

// Makes the common base of the pop-up screens: a full-screen panel, hidden at once, with a framed
// box and a title in its middle. It returns the whole screen and not the frame, so callers place
// their controls from the screen's centre and must keep them within the given size themselves.
GameObject* Dialog(Transform* canvas, const std::string& name, const std::string& title, Vector2 size) {
  GameObject* screen = ScreenPanel(canvas, name);
  // Off the MREC the screen may show, grown on a portrait phone.
  auto* free = screen->AddComponent<UncoveredArea>();
  // The reference is the frame plus 40 units on each side: a 1300 x 800 dialog asks for 1380 x
  // 880, so the frame doesn't touch the edge of the free area.
  free->referenceSize = size + Vector2{80, 80};
  free->maxScale = 2;
  screen->SetActive(false);
  Box(screen->transform(), "Frame", size, {0, 0}, {0.16f, 0.2f, 0.32f, 0.98f});
  // The title follows the frame's height: at 800 high its centre is at 400 - 80 = 320, and its
  // width leaves 40 units free at each side.
  Label(screen->transform(), "Title", title, 64, {size.x - 80, 90}, {0, size.y / 2 - 80});
  return screen;
}

// Builds a text box from a background, which carries the InputField, and two labels laid over each
// other, one for typed text and one for the hint. The limit of 16 characters is a default that a
// caller may replace afterwards, as the age field does with 3.
InputField* Field(Transform* parent, const std::string& name, const std::string& hint, Vector2 pos) {
  Image* bg = Box(parent, name, {640, 100}, pos, {1, 1, 1, 1});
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

// The URL comes in as an argument so that this helper needs no scene settings. PrivacyPolicy gets
// the screen and both buttons to work with, while UIMenu gets only the screen and the badge on the
// agree button.
void BuildPrivacy(Transform* canvas, UIMenu* menu, const std::string& privacyURL) {
  GameObject* screen = Dialog(canvas, "privacy", "Privacy", {1300, 800});
  Label(screen->transform(), "Body",
        "We use your device's identifier to show ads and to count how the game is played. "
        "Nothing you type leaves your device. Tap Agree to go on, or read the whole policy.",
        40, {1120, 300}, {0, 60});
  auto* pp = screen->AddComponent<PrivacyPolicy>();
  pp->panel = screen;
  pp->privacyURL = privacyURL;
  pp->agree = TextButton(screen->transform(), "agree", "Agree", {400, 120}, {230, -270});
  pp->visitPolicy = TextButton(screen->transform(), "visitPolicy", "Read policy", {400, 120}, {-230, -270},
                               kQuietButtonColor);
  menu->privacy = screen;
  menu->privacyAdText = AdBadge(pp->agree->transform(), "privacyAdText");
}

// Fills two lists in step: entry i of avatarBtns on the selection screen and entry i of
// avatarSprites on the menu both belong to avatar i + 1. Adding, skipping or reordering an avatar
// has to change both alike.
void BuildAvatars(Transform* canvas, UIMenu* menu) {
  GameObject* screen = Dialog(canvas, "avatar", "Choose your avatar", {1500, 800});
  auto* as = screen->AddComponent<AvatarSelection>();
  as->panel = screen;
  for (int i = 0; i < kAvatarCount; ++i) {
    std::string n = std::to_string(i + 1);
    GameObject* b = CreateUIObject("Avatar" + n, screen->transform(), {210, 210});
    // Centres sit 230 apart for buttons 210 wide, which leaves gaps of 20. Index 0 lands at -2.5 *
    // 230 = -575 and index 5 at 575, so the row spans 1360 of the dialog's 1500 units.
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
    menu->avatarSprites.push_back(UiSprite("Avatars/Avatar" + n));
  }
  as->ok = TextButton(screen->transform(), "ok", "OK", {360, 120}, {250, -270});
  as->unlockAll = TextButton(screen->transform(), "unlockAll", "0/2", {420, 120}, {-250, -270}, kQuietButtonColor);
  // Makes room for the video icon: the negative sizeDelta takes 100 units off a label stretched
  // over the button, and the shift of 50 to the right puts all that space on the left.
  if (Transform* t = as->unlockAll->transform()->Find("Text")) {
    RectTransform* rt = RectTransform::Of(t->gameObject());
    rt->anchoredPosition = {50, 0};
    rt->sizeDelta = {-100, 0};
  }
  SpriteImage(as->unlockAll->transform(), "PlayVideo", UiSprite("UI/PlayVideo"), {80, 80}, {-140, 0});
  Label(as->unlockAll->transform(), "Caption", "Unlock all", 30, {300, 40}, {0, 85});
  menu->avatar = screen;
  menu->avatarAdText = AdBadge(as->ok->transform(), "avatarAdText");
}

// Must run after BuildMenuPanel, because it hands the menu's playerName label to PlayerProfile as
// playerNameText. Run earlier, it would pass on a reference that isn't set yet.
void BuildProfile(Transform* canvas, UIMenu* menu) {
  GameObject* screen = Dialog(canvas, "profile", "Your profile", {1300, 880});
  auto* pp = screen->AddComponent<PlayerProfile>();
  pp->panel = screen;
  Label(screen->transform(), "NameLabel", "Name", 44, {300, 100}, {-420, 180}, TextAnchor::MiddleRight);
  pp->playerName = Field(screen->transform(), "playerName", "Your name", {120, 180});
  Label(screen->transform(), "AgeLabel", "Age", 44, {300, 100}, {-420, 50}, TextAnchor::MiddleRight);
  pp->playerAge = Field(screen->transform(), "playerAge", "Your age", {120, 50});
  // Field makes a general text box, so the age box is narrowed here to whole numbers and its limit
  // of 16 replaced by 3.
  pp->playerAge->contentType = InputField::ContentType::IntegerNumber;
  pp->playerAge->characterLimit = 3;
  Label(screen->transform(), "GenderLabel", "Gender", 44, {300, 100}, {-420, -80}, TextAnchor::MiddleRight);
  Image* g = Box(screen->transform(), "gender", {640, 100}, {120, -80}, {1, 1, 1, 1});
  auto* dd = g->gameObject()->AddComponent<Dropdown>();
  Text* caption = Label(g->transform(), "Label", "", 44, {600, 90}, {0, 0}, TextAnchor::MiddleLeft);
  caption->color = {0.1f, 0.1f, 0.12f, 1};
  dd->captionText = caption;
  dd->itemHeight = 90;
  dd->itemFontSize = 44;
  dd->AddOptions({"Male", "Female", "Other"});
  pp->gender = dd;
  pp->ok = TextButton(screen->transform(), "ok", "OK", {360, 120}, {0, -300});
  pp->playerNameText = menu->playerName;
  menu->profile = screen;
  menu->profileAdText = AdBadge(pp->ok->transform(), "profileAdText");
}

// Goes first among the menu's builders: BuildProfile takes the playerName label from it, and
// BuildRateUs puts its button on menuPanel. The controls created at {0, 0} get their real position
// from the Anchor call that follows each of them.
void BuildMenuPanel(Transform* canvas, UIMenu* menu) {
  GameObject* panel = ScreenPanel(canvas, "menuPanel", kMenuBackground);
  panel->SetActive(false);
  Transform* p = panel->transform();
  Label(p, "Title", "Voxel Builder", 120, {1400, 160}, {0, 300});
  // The player's corner and the rate control keep to the screen's top corners at any shape.
  menu->avatarBtn = TextButton(p, "avatarBtn", "", {190, 190}, {0, 0}, {1, 1, 1, 0.9f});
  Anchor(menu->avatarBtn.get(), {0, 1}, {45, -35});
  // Created without a sprite, since the picture depends on the player's chosen avatar and the
  // choices are loaded later, in BuildAvatars.
  menu->playerAvatar = SpriteImage(menu->avatarBtn->transform(), "playerAvatar", nullptr, {170, 170});
  menu->playerName = Label(p, "playerName", "", 52, {620, 80}, {0, 0}, TextAnchor::MiddleLeft);
  Anchor(menu->playerName.get(), {0, 1}, {260, -60});
  menu->profileBtn = TextButton(p, "profileBtn", "Profile", {300, 96}, {0, 0}, kQuietButtonColor);
  Anchor(menu->profileBtn.get(), {0, 1}, {260, -142});
  menu->playBtn = TextButton(p, "playBtn", "PLAY", {560, 180}, {0, 20});
  menu->playerAdText = AdBadge(menu->playBtn->transform(), "playerAdText");
  menu->privacyBtn = TextButton(p, "privacyBtn", "Privacy", {340, 120}, {-420, -330}, kQuietButtonColor);
  menu->settingBtn = TextButton(p, "settingBtn", "Settings", {340, 120}, {0, -330}, kQuietButtonColor);
  menu->settingAdText = AdBadge(menu->settingBtn->transform(), "settingAdText");
  menu->exitBtn = TextButton(p, "exitBtn", "Exit", {340, 120}, {420, -330}, kQuietButtonColor);
  menu->menuPanel = panel;
}

// The rate-us button on the menu, its five-star panel and the thank-you toast.
void BuildRateUs(Transform* canvas, UIMenu* menu) {
  // The component sits on the canvas and not on the panel, which starts inactive, so it doesn't
  // share the panel's hidden state.
  auto* rate = canvas->gameObject()->AddComponent<RateUsMenu>();
  Button* btn = TextButton(menu->menuPanel->transform(), "rateusBtn", "Rate us", {300, 96}, {0, 0},
                           kQuietButtonColor);
  Anchor(btn, {1, 1}, {-50, -52});
  SpriteImage(btn->transform(), "Star", UiSprite("UI/StarOn"), {64, 64}, {-170, 0});
  rate->rateusBtn = btn->gameObject();
  // Both kinds of click listener capture this Ref and test it before the call, so a click does
  // nothing once the component is gone.
  Ref<RateUsMenu> r = rate;
  btn->onClick.AddListener([r] {
    if (r) r->CheckScenerio();
  });

  GameObject* panel = Dialog(canvas, "rateUsPanel", "Do you like Voxel Builder?", {1300, 640});
  Label(panel->transform(), "Body", "Tap a star to rate the game.", 44, {1100, 70}, {0, 150});
  GameObject* row = Group(panel->transform(), "stars");
  for (int id = 1; id <= 5; ++id) {
    Button* star = TextButton(row->transform(), "star" + std::to_string(id), "", {170, 170},
                              {(id - 3) * 200.0f, -40}, {1, 1, 1, 0});
    SpriteImage(star->transform(), "empty", UiSprite("UI/StarOff"), {150, 150});
    Image* golden = SpriteImage(star->transform(), "golden", UiSprite("UI/StarOn"), {150, 150});
    golden->gameObject()->SetActive(false);
    // The list counts from 0 while RateUs gets ids from 1, so the golden star of id 3 is entry 2.
    rate->goldenStars.emplace_back(golden->gameObject());
    star->onClick.AddListener([r, id] {
      if (r) r->RateUs(id);
    });
  }
  rate->rateUsPanel = panel;

  Image* thanks = Box(canvas, "rateUsThanks", {900, 140}, {0, -380}, {0.16f, 0.2f, 0.32f, 0.98f});
  Label(thanks->transform(), "Text", "Thanks for your rating!", 48, {860, 120}, {0, 0});
  thanks->gameObject()->AddComponent<AutoDisable>()->duration = 2;
  thanks->gameObject()->SetActive(false);
  rate->rateUsThanks = thanks->gameObject();
}

// The switches need no UIMenu field, because AddSoundSwitches gets the screen itself; only the
// close, yes and no buttons and the two screens are stored on the menu.
void BuildSettingsAndExit(Transform* canvas, UIMenu* menu) {
  GameObject* setting = Dialog(canvas, "setting", "Settings", {1100, 700});
  // The same stored switches as the gameplay panel; the close button is the menu's.
  AddSoundSwitches(setting, setting->transform(), {-200, 200});
  menu->settingCloseBtn = TextButton(setting->transform(), "settingCloseBtn", "Close", {360, 120}, {0, -230});
  menu->setting = setting;

  GameObject* exit = Dialog(canvas, "exit", "Leave the game?", {1000, 560});
  menu->exitYes = TextButton(exit->transform(), "exitYes", "Yes", {320, 120}, {-200, -140});
  menu->exitNo = TextButton(exit->transform(), "exitNo", "No", {320, 120}, {200, -140}, kQuietButtonColor);
  menu->exit = exit;
}

void BuildFakeLoading(Transform* canvas, UIMenu* menu) {
  GameObject* screen = ScreenPanel(canvas, "fakeLaoding", {0.07f, 0.09f, 0.16f, 1});
  screen->SetActive(false);
  Label(screen->transform(), "Title", "Loading...", 80, {900, 120}, {0, 80});
  Image* bg = SpriteImage(screen->transform(), "Bar", UiSprite("UI/FillBarBg"), {900, 56}, {0, -60});
  // Both bar images give up their sprite's proportions so that they cover the same 900 x 56 area,
  // and the fill lines up with its background.
  bg->preserveAspect = false;
  Image* fill = SpriteImage(bg->transform(), "Fill", UiSprite("UI/FillBarFill"), {900, 56});
  fill->preserveAspect = false;
  fill->color = {0.98f, 0.76f, 0.22f, 1};
  // A filled image shows a share of itself from one side, so progress can be drawn without
  // resizing the picture or squeezing it.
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
  // The cube is 0.2 high, so lowering its centre by 0.1 puts its top at the stand's origin, the
  // level the figures are placed from.
  plinth->transform()->set_localPosition({0, -0.1f, 0});
  plinth->transform()->set_localScale({1.3f, 0.2f, 1.3f});
  plinth->GetComponent<MeshRenderer>()->sharedMaterial()->set_color({0.93f, 0.86f, 0.7f, 1});
  // Figures and weapons are added in index order, the same numbering BuildCharacterScreen and
  // BuildWeaponScreen give their slots. They are children of the stand, the weapons by way of its
  // hand, so hiding or moving the stand takes them along.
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
  // The inner call runs first, so the ads object already exists when the services object is set up
  // with it.
  AddServicesObject(BuildAdsObject());
}

// Turns the asset folder into an absolute address in two steps, a cleaned path and then an escaped
// one. The path is worked out from its text, so a missing page is not noticed here.
std::string PrivacyPageURL(const std::string& assetDir) {
  std::error_code ec;
  std::filesystem::path page = std::filesystem::absolute(std::filesystem::path(assetDir) / ".." / "docs" / "privacy.html", ec);
  // Normalising removes the step up: /game/assets/../docs/privacy.html becomes
  // /game/docs/privacy.html. The generic form has forward slashes on every platform, which the
  // loop below keeps as they are.
  const std::string path = page.lexically_normal().generic_string();
  // Bytes outside a path's plain characters are escaped, so the address survives any folder name.
  std::string url = "file://";
  // Reading bytes as unsigned keeps those above 127 from turning negative, which isalnum must not
  // be given and which would print as more than two hex digits.
  for (unsigned char ch : path) {
    if (std::isalnum(ch) || std::strchr("/-._~", ch)) {
      url += static_cast<char>(ch);
    } else {
      // Room for the percent sign, two hex digits and the closing zero; a space, byte 0x20,
      // becomes %20.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", ch);
      url += buf;
    }
  }
  return url;
}

// The order matters in places: the camera exists before the sound players that take it, UIMenu
// before the helpers that fill it, the menu panel before the profile and rate-us screens, and the
// character screen before the stand that fills its lists.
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

  CharacterSelection* cs = BuildCharacterScreen(c, "characterPanel", "Play");
  menu->characterPanel = cs->gameObject();
  // Has to be a direct child of the screen's root. The layout in selection_screens.cpp treats a
  // root child other than the content box as the corner control, moves and sizes it, and shortens
  // the title to make room.
  menu->characterBack = TextButton(cs->transform(), "characterBack", "", {110, 110}, {0, 0}, {1, 1, 1, 1});
  // On the backdrop's top left corner, wherever the screen puts it.
  Anchor(menu->characterBack.get(), {0, 0.5f}, {10, 420});
  if (auto* img = menu->characterBack->GetComponent<Image>()) img->sprite = UiSprite("UI/Close");
  menu->characterBackAdText = AdBadge(menu->characterBack->transform(), "characterBackAdText");
  // On this screen back is the confirm button, labelled "Play", so this badge belongs to going on
  // and the one above to closing.
  menu->characterAdText = AdBadge(cs->back->transform(), "characterAdText");
  menu->characterStand = BuildStand(settings, cs);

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
