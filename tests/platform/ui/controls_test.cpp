/*
 * Drives Slider, Dropdown, Toggle and InputField, both through their setters and through simulated
 * taps, drags, text and keys. The tests keep a record of the change callbacks and compare it with
 * the values, because a control should report real changes only. Queued input is handled in a
 * frame, so a test that sends it runs one before looking at the result.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace vb;

class ControlsTest : public UITest {
 protected:
  void SetUp() override { canvas = MakeCanvas(); }
  Canvas* canvas = nullptr;
};

TEST_F(ControlsTest, SliderClampsRoundsAndReportsOnlyChanges) {
  GameObject* go = At(CreateImage(canvas->transform(), "Slider", Color::White())->gameObject(), 100, 100, 200, 20);
  auto* s = go->AddComponent<Slider>();
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  s->minValue = 0;
  s->maxValue = 10;
  struct Step {
    float set;
    bool whole;
    float value;
  };
  // Seven values but five reports: the second 5 changes nothing, and 3.2 rounds to the 3 that 3.4
  // already gave. 12 and -3 are pulled to the ends of the range, 10 and 0.
  const Step steps[] = {{5, false, 5}, {5, false, 5}, {12, false, 10}, {-3, false, 0}, {3.4f, true, 3}, {3.2f, true, 3},
                        {9.6f, true, 10}};
  for (const Step& st : steps) {
    s->wholeNumbers = st.whole;
    s->set_value(st.set);
    EXPECT_FLOAT_EQ(s->value(), st.value) << st.set;
  }
  EXPECT_EQ(seen, (std::vector<float>{5, 10, 0, 3, 10}));
  // A narrower range clamps the value at once.
  s->maxValue = 4;
  EXPECT_FLOAT_EQ(s->value(), 4);
  s->SetValueWithoutNotify(1);
  // Still five: neither the clamping by the new maximum nor the quiet setter is reported.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_FLOAT_EQ(s->value(), 1);
  // NaN is no value.
  s->set_value(std::nanf(""));
  // NaN falls back to the lowest value, 0. Comparisons with NaN are false, so plain bounds checks
  // could let it through.
  EXPECT_FLOAT_EQ(s->value(), 0);
}

TEST_F(ControlsTest, SliderFollowsThePointerAndMovesItsFill) {
  GameObject* go = At(CreateImage(canvas->transform(), "Slider", Color::White())->gameObject(), 100, 100, 200, 20);
  auto* s = go->AddComponent<Slider>();
  GameObject* fill = CreateUIObject("Fill", go->transform());
  s->fillRect = RectTransform::Of(fill);
  s->maxValue = 100;
  s->wholeNumbers = true;
  int changes = 0;
  s->onValueChanged.AddListener([&](float) { ++changes; });
  Frame();
  Press(150, 110);  // a quarter along
  Frame();
  // The slider runs from x = 100 to 300, so 150 gives (150 - 100) / 200 = 0.25 of 100.
  EXPECT_FLOAT_EQ(s->value(), 25);
  Move(250, 110);
  Frame();
  EXPECT_FLOAT_EQ(s->value(), 75);
  // The drag keeps hold of the slider when the pointer leaves it, and the value stops at the
  // maximum.
  Move(900, 110);  // past the end
  Frame();
  EXPECT_FLOAT_EQ(s->value(), 100);
  Release(900, 110);
  Frame();
  // One for the press and one for each move; the release at the same place adds none.
  EXPECT_EQ(changes, 3);
  // The fill's right anchor is the value as a fraction of the range, here 100 of 100.
  EXPECT_FLOAT_EQ(RectTransform::Of(fill)->anchorMax.x, 1);
  // The tap would set 25 if the slider still took input.
  s->interactable = false;
  Tap(150, 110);
  EXPECT_FLOAT_EQ(s->value(), 100);
}

TEST_F(ControlsTest, DropdownClampsAndReportsOnlyRealChanges) {
  GameObject* go = CreateImage(canvas->transform(), "Gender", Color::White(), {200, 40})->gameObject();
  CreateText(go->transform(), "Label", "", 24);
  auto* d = go->AddComponent<Dropdown>();
  d->captionText = go->GetComponentInChildren<Text>();
  std::vector<int> seen;
  d->onValueChanged.AddListener([&](int v) { seen.push_back(v); });
  EXPECT_EQ(d->value(), 0);
  d->set_value(2);  // no options yet
  EXPECT_EQ(d->value(), 0);
  d->AddOptions({"Male", "Female", "Other"});
  EXPECT_EQ(d->captionText->text, "Male");
  // With three options 7 becomes 2 and -4 becomes 0. The second 1 and the last 0 repeat the
  // current value, so three changes are reported.
  const int sets[] = {1, 1, 7, -4, 0};
  for (int v : sets) d->set_value(v);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(d->captionText->text, "Male");
  d->SetValueWithoutNotify(2);
  // The quiet setter skips the callback but still has to update the caption.
  EXPECT_EQ(d->captionText->text, "Other");
  EXPECT_EQ(seen.size(), 3u);
  // The options are changed directly, without a call to the dropdown, so the value has to be
  // clamped when it is next read.
  d->options.pop_back();
  EXPECT_EQ(d->value(), 1) << "fewer options re-clamp";
}

TEST_F(ControlsTest, DropdownOpensAListAndAPickSetsTheValue) {
  GameObject* go = At(CreateImage(canvas->transform(), "Gender", Color::White())->gameObject(), 500, 400, 200, 40);
  // Keeps the label from taking the tap meant for the control beneath it.
  CreateText(go->transform(), "Label", "", 24)->raycastTarget = false;
  auto* d = go->AddComponent<Dropdown>();
  d->captionText = go->GetComponentInChildren<Text>();
  d->AddOptions({"Male", "Female", "Other"});
  d->itemHeight = 40;
  std::vector<int> seen;
  d->onValueChanged.AddListener([&](int v) { seen.push_back(v); });
  Frame();
  Tap(600, 420);
  ASSERT_TRUE(d->IsExpanded());
  // The open list is a child of the canvas, not of the control, and each item is named by its
  // index and text.
  GameObject* item = engine.FindByPath("/Canvas/Dropdown List/Item 1: Female");
  ASSERT_NE(item, nullptr);
  // The new list needs a frame to be laid out before the item's rectangle can be used as a tap
  // position.
  Frame();
  Vector2 at = RectTransform::Of(item)->screenRect().center();
  // Y grows upwards and the control's lower edge is at 400, so a smaller y is below it.
  EXPECT_LT(at.y, 400) << "the list opens below the control";
  Tap(at.x, at.y);
  EXPECT_FALSE(d->IsExpanded());
  EXPECT_EQ(d->value(), 1);
  EXPECT_EQ(d->captionText->text, "Female");
  // Open again and tap outside: closed, unchanged.
  Tap(600, 420);
  ASSERT_TRUE(d->IsExpanded());
  Tap(50, 700);
  EXPECT_FALSE(d->IsExpanded());
  // Only the pick is reported; opening the list or closing it by a tap outside is not a change.
  EXPECT_EQ(seen, (std::vector<int>{1}));
}

TEST_F(ControlsTest, ToggleFlipsOnTapAndReportsChanges) {
  GameObject* go = At(CreateImage(canvas->transform(), "Sound", Color::White())->gameObject(), 100, 100, 50, 50);
  auto* t = go->AddComponent<Toggle>();
  Image* check = CreateImage(go->transform(), "Check", Color::Black(), {20, 20});
  t->graphic = check;
  std::vector<bool> seen;
  t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  Frame();
  Tap(125, 125);
  // The toggle starts on, so the first tap turns it off and hides the check mark.
  EXPECT_FALSE(t->isOn());
  EXPECT_FALSE(check->enabled());
  // It is already off, so this adds nothing to the list checked at the end.
  t->set_isOn(false);
  Tap(125, 125);
  EXPECT_TRUE(t->isOn());
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

// Sets up one text field with its label and records each ended edit and the number of changes. The
// helpers queue input the way the platform would and then run the frame that handles it.
class InputFieldTest : public UITest {
 protected:
  void SetUp() override {
    Canvas* c = MakeCanvas();
    GameObject* go = At(CreateImage(c->transform(), "Name", Color::White())->gameObject(), 100, 100, 300, 50);
    field = go->AddComponent<InputField>();
    label = CreateText(go->transform(), "Text", "", 24);
    RectTransform::Of(label)->StretchToParent();
    // The label covers the whole field, so without this it would take the taps meant for the
    // field.
    label->raycastTarget = false;
    field->textComponent = label;
    field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
    field->onValueChanged.AddListener([this](const std::string&) { ++changes; });
    Frame();
  }
  // The engine outlives this fixture's members: a field still focused when it goes ends its edit then.
  void TearDown() override {
    field->onEndEdit.RemoveAllListeners();
    field->onValueChanged.RemoveAllListeners();
  }
  void Focus() {
    Tap(150, 125);
    ASSERT_TRUE(field->isFocused());
  }
  void Type(const std::string& s) {
    Input::QueueText(s);
    Frame();
  }
  void Key(KeyCode k) {
    // Press and release are queued together, so one frame sees the whole keystroke.
    Input::QueueKey(k, true);
    Input::QueueKey(k, false);
    Frame();
  }
  InputField* field = nullptr;
  Text* label = nullptr;
  std::vector<std::string> ended;
  int changes = 0;
};

TEST_F(InputFieldTest, TypingFocusesTheFieldAndRespectsTheLimit) {
  EXPECT_FALSE(es().WantsTextInput());
  // Nothing has the focus yet, so this text is dropped and not kept for later.
  Type("ignored");
  EXPECT_EQ(field->text(), "");
  Focus();
  EXPECT_TRUE(es().WantsTextInput());
  field->characterLimit = 5;
  Type("Zoë");
  Type("-Ann");  // only two more fit; ë is one character
  // The limit counts characters, not bytes: "Zoë" is three characters in four bytes, which leaves
  // room for "-A".
  EXPECT_EQ(field->text(), "Zoë-A");
  EXPECT_EQ(label->text, "Zoë-A");
  // One report for each character taken: Z, o, ë, - and A. The two letters refused by the limit
  // cause none.
  EXPECT_EQ(changes, 5);
  Key(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "Zoë-");
  Key(KeyCode::Backspace);
  Key(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "Zo") << "the two bytes of ë go together";
  // set_text keeps the limit too.
  field->set_text("Alexandra");
  EXPECT_EQ(field->text(), "Alexa");
}

TEST_F(InputFieldTest, EndEditOnReturnEscapeAndDeselect) {
  Focus();
  Type("Bob");
  Key(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(es().WantsTextInput());
  EXPECT_TRUE(es().keyboardTakenThisFrame()) << "the game should not act on that Return";
  EXPECT_EQ(ended, (std::vector<std::string>{"Bob"}));

  Focus();
  Type("by");
  Key(KeyCode::Escape);  // puts back the text from when the edit began
  EXPECT_EQ(field->text(), "Bob");
  // Escape ends the edit as well, so the callback comes again, this time with the restored text
  // and not with "Bobby".
  EXPECT_EQ(ended, (std::vector<std::string>{"Bob", "Bob"}));

  Focus();
  Type("!");
  Tap(900, 600);  // elsewhere: nothing there
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"Bob", "Bob", "Bob!"}));
  Type("x");
  EXPECT_EQ(field->text(), "Bob!");
}

TEST_F(InputFieldTest, ContentTypesFilterWhatIsTyped) {
  struct Case {
    InputField::ContentType type;
    const char* typed;
    const char* text;
    const char* shown;
  };
  // An integer takes a minus only at the start, so the last one in "-12a3-" is dropped, and a
  // decimal keeps just the first point. A password changes only what the label shows, while text()
  // still returns what was typed.
  const Case cases[] = {
      {InputField::ContentType::Standard, "a1 <b>x</b>", "a1 <b>x</b>", "a1 <b>x</b>"},
      {InputField::ContentType::IntegerNumber, "-12a3-", "-123", "-123"},
      {InputField::ContentType::DecimalNumber, "1.5.2", "1.52", "1.52"},
      {InputField::ContentType::Alphanumeric, "ab_1 ", "ab1", "ab1"},
      {InputField::ContentType::Password, "pw", "pw", "**"},
  };
  for (const Case& c : cases) {
    field->contentType = c.type;
    // Clears what the case before left; otherwise Append would add to it.
    field->set_text("");
    field->Append(c.typed);
    EXPECT_EQ(field->text(), c.text);
    EXPECT_EQ(label->text, c.shown);
  }
}

TEST_F(InputFieldTest, RichTextIsShownAsTyped) {
  Focus();
  Type("<color=red>Bo</color>");
  EXPECT_EQ(label->text, "<color=red>Bo</color>");
  // Every character becomes a glyph: the tags are not read.
  Key(KeyCode::Return);
  label->color = Color::Black();
  UIFrame f = BuildUIFrame(engine);
  // Each glyph is a quad of two triangles, hence six indices. The panel draws from the same atlas
  // and adds one quad. The opening tag has 11 characters, "Bo" 2 and the closing tag 8, which
  // makes 21.
  size_t glyphs = 0;
  for (const UIBatch& b : f.screen.batches)
    if (b.texture == Font::Default()->atlas()) glyphs += b.indexCount / 6;
  // The count is checked only when the default font is not the fallback.
  if (!Font::Default()->fallback()) {
    EXPECT_EQ(glyphs, 1u + 21u) << "the field's panel plus 21 visible characters";
  }
}

TEST_F(InputFieldTest, ANonInteractableFieldTakesNoFocus) {
  field->interactable = false;
  Tap(150, 125);
  EXPECT_FALSE(field->isFocused());
  field->interactable = true;
  Focus();
  Type("a");
  // The field still has the focus here, so hiding it must end the edit and report "a" just as
  // leaving it would.
  field->gameObject()->SetActive(false);
  EXPECT_EQ(ended, (std::vector<std::string>{"a"})) << "hiding the field ends its edit";
}
