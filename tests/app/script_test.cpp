// Script lines: how they are read, and how they drive an engine.
#include "app/script.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine_fixture.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/ui.h"

using namespace vb;

namespace {

// Parses a single line. The added newline ends it as it would end in a script file. A failure is
// recorded without stopping the test, and a default event comes back when nothing was read, so the
// caller's comparisons never index an empty vector.
ScriptEvent ParseOne(const std::string& line) {
  std::vector<ScriptEvent> ev;
  std::string err;
  EXPECT_TRUE(ParseScript(line + "\n", ev, err)) << line << ": " << err;
  return ev.empty() ? ScriptEvent{} : ev[0];
}

// All fields are compared for each row, so a row also checks that the fields its line does not set
// stay at "" or 0. Paths are kept as written, with %20 still in them, while typed text is
// unescaped: "100%25%20%23 1 # not typed" loses the part from the bare # and the space before it,
// then becomes "100% # 1".
TEST(Script, ParsesTheUILines) {
  using K = ScriptEvent::Kind;
  // The rows fill these fields by position, so a new field goes at the end or into each row. The
  // finger number of a touch line has no column here; the test that plays touch lines checks it
  // through the engine's input.
  struct Case {
    std::string line;
    K kind;
    std::string path, target, text;
    double value;
    float x, y;
  } cases[] = {
      {"at 1 tap 10 20", K::Tap, "", "", "", 0, 10, 20},
      {"at 1 tap 10.5 -3", K::Tap, "", "", "", 0, 10.5f, -3},
      {"at 1 touch down 0 10 20", K::Touch, "", "", "", 0, 10, 20},
      {"at 1 touch move 31 -4 5.5", K::Touch, "", "", "", 0, -4, 5.5f},
      {"at 1 touch up 2", K::Touch, "", "", "", 0, 0, 0},
      {"at 2 type /Canvas/Name Ada Lovelace", K::Type, "/Canvas/Name", "", "Ada Lovelace", 0, 0, 0},
      {"at 2 type /Canvas/Name \t  spaced  out  \r", K::Type, "/Canvas/Name", "", "spaced  out", 0, 0, 0},
      {"at 2 type /Canvas/Name", K::Type, "/Canvas/Name", "", "", 0, 0, 0},
      {"at 2 type /Canvas/Name 100%25%20%23 1 # not typed", K::Type, "/Canvas/Name", "", "100% # 1", 0, 0, 0},
      {"at 2 type /Canvas/Name %2 %zz", K::Type, "/Canvas/Name", "", "%2 %zz", 0, 0, 0},
      {"at 2 type /Canvas/My%20Field x", K::Type, "/Canvas/My%20Field", "", "x", 0, 0, 0},
      {"at 3 select /Canvas/Gender 2", K::Select, "/Canvas/Gender", "", "", 2, 0, 0},
      {"at 3 select /Canvas/Volume -0.5", K::Select, "/Canvas/Volume", "", "", -0.5, 0, 0},
      {"at 4 drag /A/B /C/D", K::Drag, "/A/B", "/C/D", "", 0, 0, 0},
      {"at 5 dump", K::Dump, "", "", "", 0, 0, 0},
      {"at 6 click /Canvas/Play%20Button", K::Click, "/Canvas/Play%20Button", "", "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptEvent e = ParseOne(c.line);
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.path, c.path);
    EXPECT_EQ(e.target, c.target);
    EXPECT_EQ(e.text, c.text);
    // Exact comparison works because the fractions used, such as -0.5, 10.5 and 5.5, have exact
    // binary forms. A row with 0.1 would depend on how the parser rounds.
    EXPECT_EQ(e.value, c.value);
    EXPECT_EQ(e.x, c.x);
    EXPECT_EQ(e.y, c.y);
    EXPECT_EQ(e.line, 1);
  }
}

// Each row breaks one rule: too few or too many arguments, a number that is not finite, a path
// without its leading slash or with an empty segment, a wrong capital, or a finger that is
// negative, fractional or 32. The parsing table accepts finger 31.
TEST(Script, RejectsBrokenUILinesNamingTheLine) {
  const char* bad[] = {
      "at 1 tap 10",          "at 1 tap 10 20 30",    "at 1 tap x 20",        "at 1 tap nan 3",
      "at 1 tap 1 inf",       "at 1 type Canvas/x y", "at 1 type",            "at 1 type /",
      "at 1 type //x y",      "at 1 type /a/ y",      "at 1 select /a",       "at 1 select /a x",
      "at 1 select /a 1 2",   "at 1 select a 1",      "at 1 select /a nan",   "at 1 drag /a",
      "at 1 drag /a b",       "at 1 drag /a /b /c",   "at 1 dump now",        "at 1 click /a/",
      "at inf dump",          "at 1 Dump",            "at 1 touch down 0 1",  "at 1 touch down 32 1 2",
      "at 1 touch up -1",     "at 1 touch up 1.5",    "at 1 touch up 1 2 3",  "at 1 touch lift 1",
      "at 1 touch move x 1 2", "at 1 touch",
  };
  for (const char* line : bad) {
    std::vector<ScriptEvent> ev;
    std::string err;
    EXPECT_FALSE(ParseScript(std::string("at 0 pause\n") + line + "\n", ev, err)) << line;
    EXPECT_EQ(err.rfind("script line 2: ", 0), 0u) << err;
  }
}

TEST(Script, PathsEscapeWhatWouldSplitThemAndFindTheirObject) {
  // Segments are split at the slashes first and unescaped afterwards. That is how "%2F" can put a
  // slash inside a name: "/a%2Fb/%25" gives the two segments "a/b" and "%".
  EXPECT_EQ(ScriptPathSegments("/Canvas/Slot%201"), (std::vector<std::string>{"Canvas", "Slot 1"}));
  EXPECT_EQ(ScriptPathSegments("/a%2Fb/%25"), (std::vector<std::string>{"a/b", "%"}));
  // A path that does not start with a slash gives no segments at all, which callers can tell from
  // a real path.
  EXPECT_TRUE(ScriptPathSegments("Canvas").empty());
  ManualClock clock;
  Engine engine(&clock);
  GameObject* root = GameObject::Create("My Canvas");
  // The name holds the characters that would break a script line or a path: a space, a slash, the
  // comment sign, the percent sign itself and a tab. Each must come back as two hex digits, the
  // tab as %09.
  GameObject* odd = GameObject::Create("a b/c#d%e\tf");
  odd->transform()->SetParent(root->transform());
  odd->SetActive(false);
  EXPECT_EQ(ScriptPathOf(odd), "/My%20Canvas/a%20b%2Fc%23d%25e%09f");
  // The round trip matters more than the spelling: what ScriptPathOf writes, FindScriptPath must
  // lead back to the same object.
  EXPECT_EQ(FindScriptPath(engine, ScriptPathOf(odd)), odd) << "inactive objects are found too";
  EXPECT_EQ(FindScriptPath(engine, "/My%20Canvas/nope"), nullptr);
  EXPECT_EQ(FindScriptPath(engine, "/Nope"), nullptr);
}

// Keys fire in the first frame whose unscaled time reaches theirs, whatever the step and its cap.
TEST(ScriptPlayer, EventsFireInTheFirstFrameThatReachesTheirTime) {
  // The steps run from much finer than the gap between the two events to steps that the engine's
  // cap cuts down, so both ways of advancing time are covered.
  for (double dt : {1.0 / 60, 0.2, 0.5, 1.0}) {
    SCOPED_TRACE(dt);
    ManualClock clock(dt);
    Engine engine(&clock);
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScript("at 1 key down E\nat 2.5 key up E\n", events, error)) << error;
    ScriptPlayer player(std::move(events));
    std::vector<double> downs, ups;
    // A key press or release shows for one frame, so it is looked for inside each frame's Input
    // phase, and the unscaled time of that frame is kept.
    engine.AddSystem(FramePhase::Input, [&] {
      if (Input::GetKeyDown(KeyCode::E)) downs.push_back(engine.unscaledTime());
      if (Input::GetKeyUp(KeyCode::E)) ups.push_back(engine.unscaledTime());
    });
    // This is how far unscaled time really moves in a frame. With a cap of 0.2 a clock step of 1.0
    // still advances it by 0.2, and the bounds below would be far too loose if they used dt
    // itself.
    const double step = std::min(dt, static_cast<double>(engine.maximumDeltaTime));
    // The limit stops a player that never finishes. At the finest step, 1/60, 400 frames reach
    // about 6.7 s, well past the last event at 2.5 s.
    for (int i = 0; i < 400 && !player.finished(); ++i) {
      player.BeforeFrame(engine);
      engine.Step();
    }
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    // The small tolerance is there because repeated sums of 1/60 or 0.2 do not land exactly on 1
    // or 2.5.
    EXPECT_GE(downs[0], 1 - 1e-6);
    // Taking one step off gives the time of the frame before, which must still lie short of the
    // event. With a step of 0.2 the press comes at 1.0, and the frame before it stood at 0.8.
    EXPECT_LT(downs[0] - step, 1 - 1e-6) << "not a frame late";
    EXPECT_GE(ups[0], 2.5 - 1e-6);
    EXPECT_LT(ups[0] - step, 2.5 - 1e-6);
  }
}

// A bad line is echoed short and printable, whatever it holds.
TEST(Script, BadLinesAreEchoedAtMostTwoHundredCharactersAndEscaped) {
  // The echo has to begin with echoStart, so long rows need to give just their first characters.
  // The row with a NUL passes its length, 11, because a plain literal would end at the NUL; that
  // count takes in the literal's own terminator too, which is why the prefix stops at "mp".
  struct Case {
    const char* name;
    std::string line, echoStart;
  } cases[] = {
      {"plain", "at 1 jump", "at 1 jump"},
      {"control bytes", std::string("at 1 \x1b[2Jjump\x01\x7f"), "at 1 \\x1B[2Jjump\\x01\\x7F"},
      {"a backslash", "at 1 jump\\n", "at 1 jump\\\\n"},
      {"bytes above ASCII", "at 1 jump \xC3\xA9\xFF", "at 1 jump \\xC3\\xA9\\xFF"},
      {"exactly 200 characters", "at 1 " + std::string(195, 'y'), "at 1 " + std::string(195, 'y')},
      {"very long", "at 1 " + std::string(5000, 'x'), "at 1 xxxx"},
      {"long and unprintable", "at 1 " + std::string(3000, '\x02'), "at 1 \\x02\\x02"},
      {"a NUL", std::string("at 1 ju\0mp", 11), "at 1 ju\\x00mp"},
      {"a long unknown key", "at 1 key down " + std::string(3000, 'K'), "at 1 key down KKKK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ScriptEvent> ev;
    std::string err;
    ASSERT_FALSE(ParseScript("at 0 pause\n" + c.line + "\n", ev, err));
    EXPECT_EQ(err.rfind("script line 2: ", 0), 0u) << err;
    const size_t colon = err.find(": ", err.find(": ") + 2);  // after "script line 2: WHY"
    ASSERT_NE(colon, std::string::npos) << err;
    const std::string echo = err.substr(colon + 2);
    // The limit counts characters after escaping. One control byte becomes four characters, so
    // 3000 of them would make 12000 without the cut.
    EXPECT_LE(echo.size(), 200u) << echo;
    EXPECT_LE(err.size(), 300u) << "the reason is short too";
    // For the row of exactly 200 characters the prefix is the whole line. Together with the limit
    // above, that proves the line is echoed uncut and without dots.
    EXPECT_EQ(echo.rfind(c.echoStart, 0), 0u) << echo;
    // The loop variable is unsigned so that a byte such as 0xC3 compares as 195; as a signed char
    // it would be negative and print as a confusing number.
    for (unsigned char ch : err) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << int(ch);
    if (c.line.size() > 200) {
      EXPECT_EQ(echo.substr(echo.size() - 3), "...") << "a cut line says so";
    }
    // An escape is never cut in half.
    const size_t slash = echo.rfind("\\x");
    if (slash != std::string::npos && echo.size() - slash < 4) ADD_FAILURE() << echo;
  }
}


// --- a small UI to run scripts against ------------------------------------------

struct DragProbe : MonoBehaviour, IBeginDragHandler, IDragHandler, IEndDragHandler {
  // The order of the drag callbacks, with a run of OnDrag calls stored once, so the tests do not
  // depend on how many frames a drag takes.
  std::vector<std::string> seen;
  void OnBeginDrag(PointerEventData&) override { seen.push_back("begin"); }
  void OnDrag(PointerEventData&) override {
    // Reading the last entry needs one to be there, so this relies on OnBeginDrag coming before
    // the first OnDrag.
    if (seen.back() != "drag") seen.push_back("drag");
  }
  void OnEndDrag(PointerEventData&) override { seen.push_back("end"); }
};
struct DropProbe : MonoBehaviour, IDropHandler {
  // Holds the dragged object from each drop's event data, so a test can tell what was dropped as
  // well as how often.
  std::vector<GameObject*> dropped;
  void OnDrop(PointerEventData& e) override { dropped.push_back(e.pointerDrag); }
};

// A pixel-sized canvas over a 1280 x 720 screen (centre 640, 360) with one of each control.
class ScriptUITest : public EngineTest {
 protected:
  void SetUp() override {
    canvas = CreateCanvas("Canvas", {0, 0});
    Transform* c = canvas->transform();
    // Positions are offsets from the canvas centre. Play at (0, 250) therefore has its centre at
    // window pixel (640, 610), the point the tap tests use.
    play = CreateButton(c, "Play", "Play", {200, 60});
    At(play, 0, 250);
    play->onClick.AddListener([this] { ++plays; });
    locked = CreateButton(c, "Locked", "Locked", {200, 60});
    At(locked, 0, 180);
    // Locked stays active and visible; it still takes a tap that lands on it but does not run a
    // click. Hidden, below, is the inactive case, and scripts get a different warning for each.
    locked->interactable = false;
    hidden = CreateButton(c, "Hidden", "Hidden", {200, 60});
    hidden->gameObject()->SetActive(false);
    GameObject* group = CreateUIObject("Greyed", c, {300, 80});
    // The button inside keeps its own interactable flag; the group above it is what switches it
    // off. This checks that scripts look at the parents as well as the control.
    group->AddComponent<CanvasGroup>()->interactable = false;
    greyed = CreateButton(group->transform(), "Inside", "Inside", {200, 60});
    At(group, 400, 250);
    // The quotes in the text are there for the dump, which has to escape them.
    CreateText(c, "Title", "Voxel \"Builder\"", 32);
    At(RectTransform::Of(c->Find("Title"))->gameObject(), 0, -300);

    GameObject* f = CreateUIObject("Name Field", c, {300, 50});
    f->AddComponent<Image>();
    field = f->AddComponent<InputField>();
    field->textComponent = CreateText(f->transform(), "Text", "", 24);
    field->characterLimit = 8;
    // The starting text is set without an event, so the recorded changes hold just what a script
    // causes.
    field->SetTextWithoutNotify("old");
    field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
    At(f, 0, 100);

    GameObject* d = CreateUIObject("Gender", c, {200, 40});
    d->AddComponent<Image>();
    dropdown = d->AddComponent<Dropdown>();
    dropdown->captionText = CreateText(d->transform(), "Label", "", 20);
    // No option is chosen here, so the value starts at 0 and the caption shows "Male".
    dropdown->AddOptions({"Male", "Female", "Other"});
    dropdown->onValueChanged.AddListener([this](int v) { picks.push_back(v); });
    At(d, 0, 40);

    GameObject* s = CreateUIObject("Volume", c, {300, 20});
    s->AddComponent<Image>();
    slider = s->AddComponent<Slider>();
    slider->maxValue = 10;
    // Whole numbers make the slider round: a script's 3.4 ends as 3.
    slider->wholeNumbers = true;
    At(s, 0, -20);

    GameObject* t = CreateUIObject("Music", c, {40, 40});
    t->AddComponent<Image>();
    toggle = t->AddComponent<Toggle>();
    At(t, 0, -80);

    Image* card = CreateImage(c, "Card", Color::White(), {80, 80});
    At(card->gameObject(), -400, -200);
    cardProbe = card->gameObject()->AddComponent<DragProbe>();
    Image* bin = CreateImage(c, "Bin", Color::White(), {120, 120});
    At(bin->gameObject(), 400, -200);
    binProbe = bin->gameObject()->AddComponent<DropProbe>();

    // Created last, so it lies over the other controls when switched on, and stretched so that it
    // covers the whole canvas. It starts inactive to leave the other tests' taps alone.
    blocker = CreateImage(c, "Blocker", {0, 0, 0, 0.5f}, {0, 0});
    RectTransform::Of(blocker)->StretchToParent();
    blocker->gameObject()->SetActive(false);

    GameObject::Create("Player");  // not UI: not in the dump
    engine.Step();                  // laid out
  }

  // Works for objects with a RectTransform; the offset is in canvas units, which here equal window
  // pixels.
  static void At(GameObject* go, float x, float y) { RectTransform::Of(go)->anchoredPosition = {x, y}; }
  static void At(Component* c, float x, float y) { At(c->gameObject(), x, y); }

  // Plays the script for that many frames, collecting what dump prints.
  void Play(const std::string& script, int frames = 10) {
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScript(script, events, error)) << error;
    // The fixture owns the players until the test ends, and a second Play adds another beside the
    // first. The vector holds pointers, so growing it does not move a player.
    players.push_back(std::make_unique<ScriptPlayer>(std::move(events)));
    ScriptPlayer& p = *players.back();
    p.SetOutput([this](const std::string& line) { printed.push_back(line); });
    // BeforeFrame has to come before Step, because it hands over the events that the coming frame
    // will see.
    for (int i = 0; i < frames; ++i) {
      p.BeforeFrame(engine);
      engine.Step();
    }
    // Catches a frame count too small for the script; without it, checks that something did not
    // happen could pass because the events never came due.
    EXPECT_TRUE(p.finished());
  }
  // Gathers the warnings of the whole test, not just of the last Play. A test that plays two
  // scripts therefore sees the first script's warnings again, and the line numbers start from 1 in
  // each script.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const LogLine& l : log.Lines())
      if (l.level == LogLevel::Warning) out.push_back(l.text);
    return out;
  }

  // As a member it is already capturing when SetUp builds the controls.
  LogCapture log;
  Canvas* canvas = nullptr;
  Button *play = nullptr, *locked = nullptr, *hidden = nullptr, *greyed = nullptr;
  InputField* field = nullptr;
  Dropdown* dropdown = nullptr;
  Slider* slider = nullptr;
  Toggle* toggle = nullptr;
  DragProbe* cardProbe = nullptr;
  DropProbe* binProbe = nullptr;
  Image* blocker = nullptr;
  int plays = 0;
  // Filled by the listeners and by the player's output; a test that plays twice clears what it
  // wants to count afresh.
  std::vector<std::string> changes, ends, printed;
  std::vector<int> picks;
  std::vector<std::unique_ptr<ScriptPlayer>> players;
};

TEST_F(ScriptUITest, ClickRunsWhatATapWouldAndWarnsWhereItCannot) {
  Play("at 0 click /Canvas/Play\n"
       "at 0 click /Canvas/Locked\n"
       "at 0 click /Canvas/Hidden\n"
       "at 0 click /Canvas/Greyed/Inside\n"
       "at 0 click /Canvas/Nope\n"
       "at 0 click /Canvas/Title\n"
       "at 0.1 click /Canvas/Music\n"
       "at 0.1 click /Canvas/Gender\n");
  EXPECT_EQ(plays, 1);
  // The toggle starts on, as the dump test shows, so one click leaves it off; a second click by
  // mistake would turn it back on.
  EXPECT_FALSE(toggle->isOn()) << "a toggle flips";
  EXPECT_TRUE(dropdown->IsExpanded()) << "a drop-down opens";
  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "script line 2: click /Canvas/Locked: not interactable; nothing done",
                            "script line 3: click /Canvas/Hidden: inactive; nothing done",
                            "script line 4: click /Canvas/Greyed/Inside: not interactable; nothing done",
                            "script line 5: click /Canvas/Nope: no such object; nothing done",
                            "script line 6: click /Canvas/Title: not a control; nothing done",
                        }));
}

TEST_F(ScriptUITest, TypeReplacesTheTextAsTypedWithinTheLimitThenEndsTheEdit) {
  Play("at 0 type /Canvas/Name%20Field Ada  Lovelace the Great\n");
  // The two spaces are kept and count towards the limit: "Ada" is 3, the spaces 2 and "Lov" 3,
  // which makes 8.
  EXPECT_EQ(field->text(), "Ada  Lov") << "8 characters at most";
  EXPECT_EQ(field->textComponent->text, "Ada  Lov");
  // One change for the clearing and eight for the characters that fit. The characters past the
  // limit cause no events.
  ASSERT_EQ(changes.size(), 9u) << "cleared, then one change per character typed";
  EXPECT_EQ(changes.front(), "");
  EXPECT_EQ(changes[1], "A");
  EXPECT_EQ(ends, (std::vector<std::string>{"Ada  Lov"}));
  // Typing has to let go of the field again, both its focus and the event system's selection, or
  // later input would still go to it.
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
  EXPECT_TRUE(Warnings().empty());

  changes.clear();
  ends.clear();
  field->interactable = false;
  // The third line has no text. Clearing a field is an edit too, so it is refused on a disabled
  // field just as typing is.
  Play("at 0 type /Canvas/Name%20Field Bob\nat 0 type /Canvas/Play Bob\nat 0 type /Canvas/Name%20Field\n");
  EXPECT_EQ(field->text(), "Ada  Lov");
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(ends.empty());
  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "script line 1: type /Canvas/Name%20Field: not interactable; nothing done",
                            "script line 2: type /Canvas/Play: not an input field; nothing done",
                            "script line 3: type /Canvas/Name%20Field: not interactable; nothing done",
                        }));
}

TEST_F(ScriptUITest, EmptyTextClearsTheField) {
  Play("at 0 type /Canvas/Name%20Field\n");
  EXPECT_EQ(field->text(), "");
  // Clearing "old" is a single change, and with no characters to type nothing follows it. The edit
  // still ends once, so listeners of the end event hear about an emptied field.
  EXPECT_EQ(changes, (std::vector<std::string>{""}));
  EXPECT_EQ(ends, (std::vector<std::string>{""}));
}

TEST_F(ScriptUITest, SelectSetsDropDownsAndSlidersClamped) {
  // The lines at 0.1 run after the first choice has been made. 7 is cut to the last index, 2,
  // which is already chosen, so no second event comes; 1.5 is refused because an index cannot be
  // rounded without guessing.
  Play("at 0 select /Canvas/Gender 2\n"
       "at 0.1 select /Canvas/Gender 7\n"   // clamped to 2: no change
       "at 0.1 select /Canvas/Gender 1.5\n"
       "at 0.1 select /Canvas/Volume 3.4\n"
       "at 0.1 select /Canvas/Play 1\n");
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(picks, (std::vector<int>{2}));
  EXPECT_EQ(dropdown->captionText->text, "Other");
  EXPECT_EQ(slider->value(), 3);
  // Both lines come due in the same frame and run in script order, so the value that stays is from
  // -4, raised to the slider's low end.
  Play("at 0 select /Canvas/Volume 99\nat 0 select /Canvas/Volume -4\n");
  EXPECT_EQ(slider->value(), 0);
  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "script line 3: select /Canvas/Gender: a drop-down takes a whole number, not 1.5; nothing done",
                            "script line 5: select /Canvas/Play: not a drop-down or a slider; nothing done",
                        }));
}

TEST_F(ScriptUITest, TouchLinesMoveFingersOfTheirOwnAndWarnOutOfTurn) {
  std::vector<std::string> seen;
  // Writes each touch as finger, phase and whole x. Stationary touches are left out, so a finger
  // that is held adds nothing between its press and its next move or release.
  engine.AddSystem(FramePhase::Input, [&] {
    for (const Touch& t : Input::touches())
      if (t.phase != TouchPhase::Stationary)
        seen.push_back(std::to_string(t.fingerId) + (t.phase == TouchPhase::Began ? " down " : t.ended() ? " up " : " move ") +
                       std::to_string(static_cast<int>(t.position.x)));
  });
  // Fingers 0 and 3 are down when the tap starts, so it borrows 1. The last four lines at 0.4 are
  // two mistakes, then a press that works because finger 0 was lifted at 0.3, then the same press
  // again.
  Play("at 0.1 touch down 0 10 10\nat 0.1 touch down 3 20 20\nat 0.2 touch move 0 40 10\n"
       "at 0.2 tap 640 610\n"                          // the lowest free id: 1
       "at 0.3 touch up 0\nat 0.3 touch up 3\n"
       "at 0.4 touch up 3\nat 0.4 touch move 5 1 1\nat 0.4 touch down 0 1 1\nat 0.4 touch down 0 1 1\n"
       "at 0.5 touch up 0\n",
       40);
  // A release line gives no position, so the finger goes up where it last was: finger 0 at 40,
  // where it had moved, and finger 3 at 20, where it went down.
  EXPECT_EQ(seen, (std::vector<std::string>{"0 down 10", "3 down 20", "0 move 40", "1 down 640", "1 up 640", "0 up 40",
                                            "3 up 20", "0 down 1", "0 up 1"}));
  EXPECT_EQ(plays, 1) << "the tap took Play";
  EXPECT_EQ(Warnings(), (std::vector<std::string>{"script line 7: touch: finger 3 is not down; nothing done",
                                                  "script line 8: touch: finger 5 is not down; nothing done",
                                                  "script line 10: touch: finger 0 is down already; nothing done"}));
}

TEST_F(ScriptUITest, TapHitTestsLikeAFingerWhileClickDoesNot) {
  // Pairs of frame number and state. A finger that stayed down longer would add a "held" entry, so
  // the exact comparison also fixes how short a tap is.
  std::vector<std::pair<int64_t, std::string>> fingers;
  bool mouse = false;
  engine.AddSystem(FramePhase::Input, [&] {
    for (const Touch& t : Input::touches())
      fingers.emplace_back(engine.frameCount(), t.phase == TouchPhase::Began ? "down" : t.ended() ? "up" : "held");
    mouse = mouse || Input::GetMouseButton(0);
  });
  // The system runs inside Step, when the engine already counts the new frame, so the press
  // belongs to the present count plus one.
  const int64_t first = engine.frameCount() + 1;
  Play("at 0 tap 640 610\n");  // Play's centre
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(fingers, (std::vector<std::pair<int64_t, std::string>>{{first, "down"}, {first + 1, "up"}}))
      << "a finger's press, and its release a frame later";
  EXPECT_FALSE(mouse) << "a tap is no mouse button";
  // Locked sits 180 above the centre, at y = 360 + 180 = 540. It is hit, yet stays unclicked
  // without a warning, since a tap names a point and not a control.
  Play("at 0 tap 640 540\n");  // Locked: taken, but not clicked
  EXPECT_EQ(plays, 1);
  blocker->gameObject()->SetActive(true);
  Play("at 0 tap 640 610\n");
  EXPECT_EQ(plays, 1) << "the overlay on top takes the tap";
  // The overlay is still on, so this click would fail if it went through a hit test.
  Play("at 0 click /Canvas/Play\n");
  EXPECT_EQ(plays, 2) << "click goes straight to the control";
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(ScriptUITest, DragDeliversBeginDragDropAndEndDrag) {
  Play("at 0 drag /Canvas/Card /Canvas/Bin\n");
  EXPECT_EQ(cardProbe->seen, (std::vector<std::string>{"begin", "drag", "end"}));
  EXPECT_EQ(binProbe->dropped, (std::vector<GameObject*>{cardProbe->gameObject()}));
  EXPECT_TRUE(Warnings().empty());

  // Either end of a drag can be refused. The message says "drag onto" when the target is at fault,
  // and the control byte in the name comes out as \x1B so that it cannot reach a terminal.
  Play("at 0 drag /Canvas/Hidden /Canvas/Bin\nat 0 drag /Canvas/Card /Canvas/No\x1bpe\n");
  EXPECT_EQ(binProbe->dropped.size(), 1u);
  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "script line 1: drag /Canvas/Hidden: inactive; nothing done",
                            "script line 2: drag onto /Canvas/No\\x1Bpe: no such object; nothing done",
                        }));
}

// Each line ends in the object's rect: x,y,w,h in window pixels from the bottom left.
TEST_F(ScriptUITest, DumpPrintsTheActiveTreeOneWordPathsFirst) {
  // Switches off the field by its own flag, next to Greyed, which is off through its group. The
  // text under the field still counts as interactable, whereas everything under the group does
  // not.
  field->interactable = false;
  Play("at 0 dump\n", 1);
  // Rects follow from the centre and the size: Play's centre (640, 610) less half of 200 x 60
  // gives 540,580. Hidden and Blocker are inactive and Player is not UI, so they are missing.
  const std::vector<std::string> want = {
      "UI /Canvas Canvas - interactable 0,0,1280,720",
      "UI /Canvas/Play Button \"Play\" interactable 540,580,200,60",
      "UI /Canvas/Play/Text Text \"Play\" interactable 540,580,200,60",
      "UI /Canvas/Locked Button \"Locked\" not-interactable 540,510,200,60",
      "UI /Canvas/Locked/Text Text \"Locked\" interactable 540,510,200,60",
      "UI /Canvas/Greyed Rect - not-interactable 890,570,300,80",
      "UI /Canvas/Greyed/Inside Button \"Inside\" not-interactable 940,580,200,60",
      "UI /Canvas/Greyed/Inside/Text Text \"Inside\" not-interactable 940,580,200,60",
      "UI /Canvas/Title Text \"Voxel \\\"Builder\\\"\" interactable 440,30,400,60",
      "UI /Canvas/Name%20Field InputField \"old\" not-interactable 490,435,300,50",
      "UI /Canvas/Name%20Field/Text Text \"old\" interactable 440,430,400,60",
      "UI /Canvas/Gender Dropdown 0 interactable 540,380,200,40",
      "UI /Canvas/Gender/Label Text \"Male\" interactable 440,370,400,60",
      "UI /Canvas/Volume Slider 0 interactable 490,330,300,20",
      "UI /Canvas/Music Toggle on interactable 620,260,40,40",
      "UI /Canvas/Card Image - interactable 200,120,80,80",
      "UI /Canvas/Bin Image - interactable 980,100,120,120",
  };
  EXPECT_EQ(printed, want);
  for (const std::string& line : printed) {
    // Skips the three characters of "UI " and reads up to the next space. That is enough because
    // spaces inside names are escaped, and "Name Field" appears as Name%20Field.
    std::string path = line.substr(3, line.find(' ', 3) - 3);
    GameObject* go = FindScriptPath(engine, path);
    ASSERT_NE(go, nullptr) << path;
    EXPECT_EQ(ScriptPathOf(go), path);
  }
}

}  // namespace

namespace {
// Records each pause and resume with the real time at which it was told, so that the length of the
// absence can be measured from the object's side.
class PauseProbe : public MonoBehaviour {
 public:
  std::vector<std::pair<bool, double>> heard;  // paused, real time
  void OnApplicationPause(bool paused) override { heard.push_back({paused, Time::realtimeSinceStartup()}); }
};
}  // namespace

// `background S`: the pause, S seconds of real time with no frame, the
// resume, all before the coming frame; the game clock and the script's
// times move on by one capped step only.
TEST(ScriptPlayer, BackgroundPausesLetsRealTimePassWithoutFramesAndResumes) {
  ManualClock clock(0.1);
  Engine engine(&clock);
  auto* p = GameObject::Create("P")->AddComponent<PauseProbe>();
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ParseScript("at 1 background 600\nat 1.2 key down E\n", events, error)) << error;
  ScriptPlayer player(std::move(events));
  int64_t framesAt = -1;
  double keyAt = -1, keyReal = -1;
  for (int i = 0; i < 20; ++i) {
    player.BeforeFrame(engine);
    // Looks between BeforeFrame and Step, so it notes the count of finished frames at the moment
    // the pause was first heard. At 0.1 s a frame, nine are done and the tenth would reach 1 s.
    if (!p->heard.empty() && framesAt < 0) framesAt = engine.frameCount();
    engine.Step();
    if (Input::GetKeyDown(KeyCode::E)) keyAt = engine.unscaledTime(), keyReal = engine.realtimeSinceStartup();
  }
  ASSERT_EQ(p->heard.size(), 2u);
  EXPECT_TRUE(p->heard[0].first);
  EXPECT_FALSE(p->heard[1].first);
  // The gap lies between the two callbacks, so real time has to pass after the pause is told and
  // before the resume is.
  EXPECT_NEAR(p->heard[1].second - p->heard[0].second, 600, 1e-3);
  EXPECT_EQ(framesAt, 9) << "before the frame that reaches 1 s";
  // The frame after the return steps the capped 0.2 s: 1.1, then 1.2 a frame later.
  EXPECT_NEAR(keyAt, 1.2, 1e-6);
  // Real time stands at 0.9 when the pause comes and at 600.9 after it. The next two frames add
  // 0.1 each, giving 601.1, while the capped game time goes from 0.9 to 1.1 and then 1.2.
  EXPECT_NEAR(keyReal, 601.1, 1e-3);

  // A missing number, a negative one, one that is too large and a stray word after it all give the
  // same usage message. The lines here also lack the closing newline.
  for (const char* bad : {"at 1 background", "at 1 background -1", "at 1 background 86401", "at 1 background 5 s"}) {
    std::vector<ScriptEvent> ev;
    EXPECT_FALSE(ParseScript(bad, ev, error)) << bad;
    EXPECT_NE(error.find("expected 'background SECONDS'"), std::string::npos) << error;
  }
}
