// The UI pass: a catalogue-like panel of 50 widgets (a rounded panel, a
// title, ten shape buttons each with its own icon sprite and label, four
// fill bars, texts and two more buttons) at 1280 x 720.
//
// BM_UiPanel50Widgets draws it through the desktop renderer (an X server
// when DISPLAY is set, else SDL's offscreen driver). Counters: ui_draw_calls
// (target at most 4), ui_batches (the UI's own, before the pass merged
// them), ui_cpu_ms (the pass: layout, draw lists, merging, uploads and GL
// calls), ui_own_ms (the same without the time inside GL's draw calls,
// where software GL does its vertex work). BM_UiPanel50WidgetsPrepare is
// the CPU side alone (layout, draw lists, merging), without GL;
// BM_UiBleedIcon256 what an icon costs to prepare once, before its upload.
//
// vb_bench must link vb_desktop and define VB_HAS_DESKTOP for the first to run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/desktop/ui_gpu_frame.h"
#include "platform/engine/engine.h"
#include "platform/render/render.h"
#include "platform/ui/ui_factory.h"

#ifdef VB_HAS_DESKTOP
#include "platform/desktop/desktop.h"
#include "bench_desktop.h"
#endif

namespace {

std::shared_ptr<vb::Sprite> Icon(int i) {
  auto s = vb::Sprite::Create(64, 64, vb::Color32(uint8_t(40 + i * 20), uint8_t(200 - i * 15), 120, 255));
  for (int k = 0; k < 64; ++k) s->SetPixel(k, k, vb::Color32(255, 255, 255, 255));
  return s;
}

void BuildPanel() {
  vb::GameObject* cam = vb::GameObject::Create("Main Camera");
  cam->set_tag("MainCamera");
  cam->AddComponent<vb::Camera>();

  vb::Canvas* canvas = vb::CreateCanvas("Canvas", {1280, 720}, 0.5f);
  vb::Image* panel = vb::CreateImage(canvas->transform(), "Panel", {0.1f, 0.13f, 0.25f, 0.95f}, {1100, 600});
  panel->cornerRadius = 28;
  vb::Transform* root = panel->transform();
  vb::RectTransform::Of(vb::CreateText(root, "Title", "Catalogue", 40, {600, 56}))->anchoredPosition = {0, 250};
  for (int i = 0; i < 10; ++i) {  // 3 widgets each
    vb::Button* b = vb::CreateButton(root, "Shape " + std::to_string(i), "Shape " + std::to_string(i), {180, 180});
    b->GetComponent<vb::Image>()->cornerRadius = 16;
    vb::RectTransform::Of(b)->anchoredPosition = {-440 + float(i % 5) * 220, 120 - float(i / 5) * 200};
    vb::Image* icon = vb::CreateImage(b->transform(), "Icon", vb::Color::White(), {120, 120});
    icon->sprite = Icon(i);
    vb::RectTransform::Of(icon)->anchoredPosition = {0, 20};
  }
  for (int i = 0; i < 4; ++i) {  // 2 widgets each
    vb::Image* back = vb::CreateImage(root, "Bar " + std::to_string(i), {0.05f, 0.05f, 0.1f, 1}, {240, 24});
    back->cornerRadius = 12;
    vb::RectTransform::Of(back)->anchoredPosition = {-390 + float(i) * 260, -180};
    vb::Image* fill = vb::CreateImage(back->transform(), "Fill", {1, 0.8f, 0.2f, 1}, {240, 24});
    vb::RectTransform::Of(fill)->StretchToParent();
    fill->type = vb::Image::Type::Filled;
    fill->set_fillAmount(0.25f * float(i + 1));
    fill->cornerRadius = 12;
  }
  for (int i = 0; i < 6; ++i)
    vb::RectTransform::Of(vb::CreateText(root, "Stat " + std::to_string(i), "Voxels placed: 1234", 22, {240, 30}))
        ->anchoredPosition = {-390 + float(i % 4) * 260, -220 - float(i / 4) * 34};
  for (int i = 0; i < 2; ++i)  // 2 widgets each
    vb::RectTransform::Of(vb::CreateButton(root, i ? "Back" : "Build", i ? "Back" : "Build", {200, 64}))
        ->anchoredPosition = {float(i) * 240 - 120, -262};
}

void BM_UiPanel50WidgetsPrepare(benchmark::State& state) {
  vb::ManualClock clock(1.0 / 60);
  vb::Engine engine(&clock);
  engine.screenWidth = 1280, engine.screenHeight = 720;
  BuildPanel();
  engine.Step();
  vb::UIFrame ui;
  vb::UiGpuFrame gpu;
  for (auto _ : state) {
    vb::BuildUIFrame(engine, ui);
    vb::BuildUiGpuFrame(ui, {}, gpu);
    benchmark::DoNotOptimize(gpu.vertices.data());
  }
  state.counters["ui_batches"] = gpu.sourceBatches;
  state.counters["ui_draw_calls"] = double(gpu.draws.size());
  state.counters["quads"] = double(gpu.indices.size() / 6);
}
BENCHMARK(BM_UiPanel50WidgetsPrepare)->Unit(benchmark::kMicrosecond);

// What a 256 x 256 icon with a clear surround costs to prepare for upload.
void BM_UiBleedIcon256(benchmark::State& state) {
  std::vector<uint8_t> icon(256 * 256 * 4, 0);
  for (int y = 64; y < 192; ++y)
    for (int x = 64; x < 192; ++x) {
      uint8_t* p = &icon[(size_t(y) * 256 + size_t(x)) * 4];
      p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 90, p[3] = 255;
    }
  for (auto _ : state) {
    std::vector<uint8_t> px = icon;
    vb::BleedTransparentTexels(px, 256, 256);
    benchmark::DoNotOptimize(px.data());
  }
}
BENCHMARK(BM_UiBleedIcon256)->Unit(benchmark::kMillisecond);

#ifdef VB_HAS_DESKTOP
void BM_UiPanel50Widgets(benchmark::State& state) {
  vbbench::UseOffscreenWithoutDisplay();
  vb::ManualClock clock(1.0 / 60);
  vb::Engine engine(&clock);
  auto desktop = vbbench::OpenDesktop(state, engine);
  if (!desktop) return;
  BuildPanel();
  auto frame = [&] { vbbench::Frame(*desktop, engine); };
  for (int i = 0; i < 3; ++i) frame();  // textures uploaded once
  double cpu = 0, submit = 0, draws = 0, batches = 0;
  for (auto _ : state) {
    frame();
    vb::DesktopFrameStats s = desktop->LastFrameStats();
    cpu += s.uiCpuMs;
    submit += s.uiSubmitMs;
    draws += s.uiDrawCalls;
    batches += s.uiBatches;
  }
  double n = double(state.iterations());
  state.counters["ui_cpu_ms"] = cpu / n;
  state.counters["ui_own_ms"] = (cpu - submit) / n;
  state.counters["ui_draw_calls"] = draws / n;
  state.counters["ui_batches"] = batches / n;
  desktop->Detach(engine);
}
BENCHMARK(BM_UiPanel50Widgets)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
