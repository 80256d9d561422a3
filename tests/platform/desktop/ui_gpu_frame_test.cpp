// The UI pass's CPU side: batches merged into draws, world labels turned to
// the camera, clip rects as scissor boxes, sprite edges bled for filtering.
#include "platform/desktop/ui_gpu_frame.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/sprite.h"

namespace {

using vb::UIBatch;
using vb::UIClipRect;
using vb::UIDrawList;
using vb::UiGpuFrame;

// One quad per batch, at x = index, of the given texture and clip.
struct QuadSpec {
  std::shared_ptr<vb::Sprite> texture;
  UIClipRect clip;
};
UIDrawList ListOf(const std::vector<QuadSpec>& quads) {
  UIDrawList list;
  for (size_t q = 0; q < quads.size(); ++q) {
    uint32_t base = uint32_t(list.vertices.size());
    for (int c = 0; c < 4; ++c) {
      vb::UIVertex v;
      v.x = float(q) + (c == 1 || c == 2);
      v.y = float(c >= 2);
      list.vertices.push_back(v);
    }
    UIBatch b;
    b.texture = quads[q].texture;
    b.clip = quads[q].clip;
    b.firstIndex = uint32_t(list.indices.size());
    b.indexCount = 6;
    list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    list.batches.push_back(b);
  }
  return list;
}

TEST(UiGpuFrame, BatchesShareADrawWhileTheClipHoldsAndTheTexturesFitTheUnits) {
  auto atlas = vb::Sprite::Create(4, 4);
  std::vector<std::shared_ptr<vb::Sprite>> icons;
  for (int i = 0; i < 10; ++i) icons.push_back(vb::Sprite::Create(2, 2));
  UIClipRect clip{true, 10, 10, 50, 50};

  struct Case {
    const char* name;
    std::vector<QuadSpec> quads;
    std::vector<int> drawQuads;  // quads per draw
    std::vector<int> textureCounts;
  };
  std::vector<QuadSpec> nine;  // the atlas and eight icons: one more texture than there are units
  nine.push_back({atlas, {}});
  for (int i = 0; i < 8; ++i) nine.push_back({icons[size_t(i)], {}});
  const Case cases[] = {
      {"text, icon, text, icon", {{atlas, {}}, {icons[0], {}}, {atlas, {}}, {icons[1], {}}}, {4}, {3}},
      {"nine textures", nine, {8, 1}, {8, 1}},
      {"a clip starts a draw and ends one", {{atlas, {}}, {atlas, clip}, {icons[0], clip}, {atlas, {}}}, {1, 2, 1},
       {1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vb::UIFrame frame;
    frame.screen = ListOf(c.quads);
    UiGpuFrame gpu;
    vb::BuildUiGpuFrame(frame, {}, gpu);
    EXPECT_EQ(gpu.sourceBatches, int(c.quads.size()));
    ASSERT_EQ(gpu.draws.size(), c.drawQuads.size());
    size_t quad = 0;
    for (size_t d = 0; d < gpu.draws.size(); ++d) {
      const vb::UiGpuDraw& draw = gpu.draws[d];
      EXPECT_FALSE(draw.world);
      EXPECT_EQ(draw.indexCount, uint32_t(c.drawQuads[d] * 6));
      EXPECT_EQ(draw.textureCount, c.textureCounts[d]);
      // Every quad keeps its place in the order and samples its own texture.
      for (int k = 0; k < c.drawQuads[d]; ++k, ++quad) {
        uint32_t first = gpu.indices[draw.firstIndex + uint32_t(k) * 6];
        const vb::UiGpuVertex& v = gpu.vertices[first];
        EXPECT_EQ(v.x, float(quad));
        EXPECT_EQ(draw.textures[v.slot], c.quads[quad].texture.get());
        EXPECT_EQ(draw.clip, c.quads[quad].clip);
      }
    }
  }
}

TEST(UiGpuFrame, BrokenIndicesStayInsideTheBuffer) {
  auto atlas = vb::Sprite::Create(4, 4);
  vb::UIFrame frame;
  frame.screen = ListOf({{atlas, {}}, {atlas, {}}});
  frame.screen.indices[3] = 999;
  frame.screen.batches[1].indexCount = 600;  // past the end: skipped
  UiGpuFrame gpu;
  vb::BuildUiGpuFrame(frame, {}, gpu);
  ASSERT_EQ(gpu.draws.size(), 1u);
  EXPECT_EQ(gpu.draws[0].indexCount, 6u);
  for (uint32_t i : gpu.indices) EXPECT_LT(i, gpu.vertices.size());
}

TEST(UiGpuFrame, WorldLabelsFaceTheCameraFarthestFirstAndNeedACamera) {
  auto atlas = vb::Sprite::Create(4, 4);
  vb::UIFrame frame;
  auto label = [&](vb::Vector3 origin) {
    vb::UIWorldDrawList w;
    w.list = ListOf({{atlas, {}}});
    w.origin = origin;
    w.rotation = vb::Quaternion::Euler(0, 45, 0);  // the canvas's own turn does not count
    w.scale = {0.5f, 0.25f};
    return w;
  };
  frame.world.push_back(label({12, 0, 1}));  // near
  frame.world.push_back(label({30, 2, 0}));  // far
  frame.screen = ListOf({{atlas, {}}});

  vb::UiView view;
  view.hasCamera = true;
  view.eye = vb::Vector3d(10, 0, 0);
  view.rotation = vb::Quaternion::AngleAxis(90, {0, 1, 0});  // looking along +x: right is -z
  UiGpuFrame gpu;
  vb::BuildUiGpuFrame(frame, view, gpu);
  EXPECT_EQ(gpu.worldCanvases, 2);
  ASSERT_EQ(gpu.draws.size(), 2u);
  EXPECT_TRUE(gpu.draws[0].world);
  EXPECT_EQ(gpu.draws[0].indexCount, 12u);
  EXPECT_FALSE(gpu.draws[1].world);

  // The far label first; list vertex (1, 1) is right and down of its pivot.
  const vb::UiGpuVertex& far = gpu.vertices[gpu.indices[2]];
  EXPECT_NEAR(far.x, 20, 1e-4);
  EXPECT_NEAR(far.y, 2 - 0.25f, 1e-4);
  EXPECT_NEAR(far.z, -0.5f, 1e-4);
  const vb::UiGpuVertex& nearPivot = gpu.vertices[gpu.indices[6]];
  EXPECT_NEAR(nearPivot.x, 2, 1e-4);
  EXPECT_NEAR(nearPivot.z, 1, 1e-4);
  // Screen vertices are left as laid out.
  const vb::UiGpuVertex& s = gpu.vertices[gpu.indices[gpu.draws[1].firstIndex + 2]];
  EXPECT_EQ(s.x, 1);
  EXPECT_EQ(s.y, 1);
  EXPECT_EQ(s.z, 0);

  view.hasCamera = false;
  vb::BuildUiGpuFrame(frame, view, gpu);
  EXPECT_EQ(gpu.worldCanvases, 0);
  ASSERT_EQ(gpu.draws.size(), 1u);
  EXPECT_FALSE(gpu.draws[0].world);
}

TEST(UiGpuFrame, ClipRectsBecomeScissorBoxesFromTheBottomLeft) {
  struct Case {
    const char* name;
    UIClipRect clip;
    float layoutW, layoutH;
    int width, height;
    vb::ScissorBox box;
  };
  const Case cases[] = {
      // 100 px from the top of a 400 px screen, 50 tall: GL rows 250..300.
      {"same size", {true, 20, 100, 60, 50}, 800, 400, 800, 400, {20, 250, 60, 50}},
      {"drawn at twice the layout", {true, 20, 100, 60, 50}, 400, 200, 800, 400, {40, 100, 120, 100}},
      {"fractions grow to whole pixels", {true, 10.5f, 10.5f, 10, 10}, 100, 100, 100, 100, {10, 79, 11, 11}},
      {"kept inside the framebuffer", {true, -50, -50, 1000, 1000}, 800, 400, 800, 400, {0, 0, 800, 400}},
      {"outside is empty", {true, 900, 10, 50, 50}, 800, 400, 800, 400, {800, 340, 0, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vb::ScissorFor(c.clip, c.layoutW, c.layoutH, c.width, c.height), c.box);
  }
}

TEST(UiGpuFrame, TransparentTexelsTakeTheirNeighboursColourAndKeepTheirAlpha) {
  // 5 x 1: one red texel in the middle of clear black ones.
  std::vector<uint8_t> px(5 * 4, 0);
  px[2 * 4] = 255, px[2 * 4 + 3] = 255;
  vb::BleedTransparentTexels(px, 5, 1);
  for (int x = 0; x < 5; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(px[size_t(x) * 4], 255);
    EXPECT_EQ(px[size_t(x) * 4 + 1], 0);
    EXPECT_EQ(px[size_t(x) * 4 + 3], x == 2 ? 255 : 0);
  }
  // Far from any visible texel, the mean colour; a clear picture is left alone.
  std::vector<uint8_t> wide(40 * 1 * 4, 0);
  wide[3] = 255, wide[1] = 200;  // texel 0 green
  vb::BleedTransparentTexels(wide, 40, 1);
  EXPECT_EQ(wide[39 * 4 + 1], 200);
  std::vector<uint8_t> clear(16, 0), before = clear;
  vb::BleedTransparentTexels(clear, 2, 2);
  EXPECT_EQ(clear, before);
  std::vector<uint8_t> tooShort(3, 0);
  vb::BleedTransparentTexels(tooShort, 4, 4);  // no crash
}

}  // namespace
