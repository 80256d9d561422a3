#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

using namespace vb;

namespace {

// A scaled canvas with a grid of cards: each card an image with a button
// (image + label) and a text, 125 cards = 500 widgets, under canvas groups.
Canvas* FiveHundredWidgets() {
  Canvas* c = CreateCanvas("Canvas", {1920, 1080});
  GameObject* panel = CreateImage(c->transform(), "Panel", {0, 0, 0, 0.5f}, {1900, 1060})->gameObject();
  panel->AddComponent<CanvasGroup>();
  auto* grid = panel->AddComponent<GridLayoutGroup>();
  grid->cellSize = {140, 80};
  grid->spacing = {8, 8};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 12;
  int widgets = 1;
  for (int i = 0; widgets < 500; ++i) {
    Image* card = CreateImage(panel->transform(), "Card" + std::to_string(i), {0.2f, 0.2f, 0.25f, 1});
    card->cornerRadius = 8;
    Button* b = CreateButton(card->transform(), "Go", "Go", {100, 36});
    RectTransform::Of(b)->anchoredPosition = {0, -14};
    Text* t = CreateText(card->transform(), "Name", "Card " + std::to_string(i), 18, {130, 24});
    RectTransform::Of(t)->anchoredPosition = {0, 24};
    widgets += 4;
  }
  return c;
}

}  // namespace

// One frame's UI work for 500 widgets: the layout pass and hit tests of four taps.
static void BM_UILayoutAndHitTest500(benchmark::State& state) {
  ManualClock clock;
  Engine engine(&clock);
  engine.screenWidth = 1920;
  engine.screenHeight = 1080;
  FiveHundredWidgets();
  engine.Step();
  EventSystem& es = *EventSystem::current();
  const Vector2 taps[] = {{100, 1000}, {960, 540}, {1800, 80}, {5, 5}};
  int hits = 0;
  for (auto _ : state) {
    es.UpdateLayout();
    for (Vector2 p : taps) hits += es.RaycastTopmost(p) != nullptr;
  }
  benchmark::DoNotOptimize(hits);
  state.counters["nodes"] = static_cast<double>(es.layout().nodes.size());
}
BENCHMARK(BM_UILayoutAndHitTest500)->Unit(benchmark::kMicrosecond);

// The same through the engine: a whole frame with a tap, the event system included.
static void BM_UIFrameWithTap500(benchmark::State& state) {
  ManualClock clock;
  Engine engine(&clock);
  engine.screenWidth = 1920;
  engine.screenHeight = 1080;
  FiveHundredWidgets();
  engine.Step();
  bool down = true;
  for (auto _ : state) {
    Input::QueueMouseButton(0, down, {960, 540, 0});
    down = !down;
    engine.Step();
  }
}
BENCHMARK(BM_UIFrameWithTap500)->Unit(benchmark::kMicrosecond);

// The draw list of a panel of 50 widgets (panel, buttons with labels, texts, fill bars):
// batches = draw calls.
static void BM_UIDrawList50(benchmark::State& state) {
  ManualClock clock;
  Engine engine(&clock);
  engine.screenWidth = 1920;
  engine.screenHeight = 1080;
  Canvas* c = CreateCanvas("Canvas", {1920, 1080});
  Image* panel = CreateImage(c->transform(), "Panel", {0.1f, 0.1f, 0.12f, 0.9f}, {1200, 800});
  panel->cornerRadius = 16;
  int widgets = 1;
  for (int i = 0; widgets < 50; ++i) {
    Vector2 at{-500.0f + (i % 6) * 190, 300.0f - (i / 6) * 90};
    if (i % 3 == 0) {
      Button* b = CreateButton(panel->transform(), "B" + std::to_string(i), "Play " + std::to_string(i), {160, 60});
      RectTransform::Of(b)->anchoredPosition = at;
      b->GetComponent<Image>()->cornerRadius = 12;
      widgets += 2;
    } else if (i % 3 == 1) {
      Text* t = CreateText(panel->transform(), "T" + std::to_string(i), "3/5 videos", 28, {160, 60});
      RectTransform::Of(t)->anchoredPosition = at;
      ++widgets;
    } else {
      Image* bar = CreateImage(panel->transform(), "I" + std::to_string(i), Color::Green(), {160, 20});
      bar->type = Image::Type::Filled;
      bar->set_fillAmount(0.6f);
      RectTransform::Of(bar)->anchoredPosition = at;
      ++widgets;
    }
  }
  engine.Step();
  UIFrame frame;
  for (auto _ : state) {
    BuildUIFrame(engine, frame);
    benchmark::DoNotOptimize(frame.screen.vertices.data());
  }
  state.counters["widgets"] = widgets;
  state.counters["batches"] = static_cast<double>(frame.screen.batches.size());
  state.counters["quads"] = static_cast<double>(frame.screen.quadCount());
}
BENCHMARK(BM_UIDrawList50)->Unit(benchmark::kMicrosecond);
