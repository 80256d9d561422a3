// What the desktop window shows, read back from its screenshots: the game
// binary's gameplay scene under a virtual X server, and small scenes drawn in
// this process with SDL's offscreen driver (software GL, no X server needed),
// the UI among them. Each test skips when no display or GL can be had.
//
// The UI sample test also writes docs/ui_panel.png when asked (DEVELOPERS.md):
//   VB_UI_PANEL_PNG=docs/ui_panel.png ./build/vb_tests --gtest_filter='DesktopUiTest.SamplePanel*'
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "engine_fixture.h"
#include "process_run.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/ui_sample_panel.h"
#include "platform/render/render.h"
#include "platform/ui/mask.h"
#include "platform/voxel/voxel_environment.h"
#include "platform/voxel/voxel_terrain.h"

namespace fs = std::filesystem;

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool Load(const std::string& path) {
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &n, 3);
    if (!data) return false;
    rgb.assign(data, data + size_t(width) * size_t(height) * 3);
    stbi_image_free(data);
    return true;
  }
  const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
  // Share of pixels in the box (top left origin) that pass the test.
  double Share(int x0, int y0, int x1, int y1, const std::function<bool(const uint8_t*)>& test) const {
    int hits = 0, all = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++all) hits += test(At(x, y));
    return all ? double(hits) / all : 0;
  }
};

bool Sky(const uint8_t* p) { return p[2] > p[0] + 20 && p[2] >= p[1]; }
// Grass, dirt, wood, stone: blue is never the strongest channel by much.
bool Ground(const uint8_t* p) { return p[2] <= std::max(p[0], p[1]) + 8; }

fs::path TempDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("vb-desktop-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

bool OnPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(DesktopScreenshot, GameplaySceneShowsTerrainAheadUnderSky) {
  std::string launcher;
  if (OnPath("xvfb-run") && OnPath("Xvfb"))
    launcher = "xvfb-run -a -s '-screen 0 1280x720x24' ";
  else if (!std::getenv("DISPLAY"))
    GTEST_SKIP() << "no X server: install xvfb (xvfb-run) or set DISPLAY";
  fs::path dir = TempDir("gameplay");
  fs::path shot = dir / "shot.png";
  // The in-process tests below may have asked for the offscreen driver; this one is about X11.
  // Libraries preloaded for a sanitizer run are for the game, not for the X server.
  std::string game = vbtest::Program(VB_BINARY);
  if (const char* preload = std::getenv("LD_PRELOAD"); preload && *preload)
    game = "env LD_PRELOAD='" + std::string(preload) + "' " + game;
  std::string cmd = "env -u SDL_VIDEODRIVER -u LD_PRELOAD " + launcher + game + " --scene 2 --frames 12 --screenshot " +
                    shot.string() + " --data-dir " + (dir / "data").string();
  auto [status, out] = vbtest::RunCommand(cmd);
  if (status == 1 && out.find("no display") != std::string::npos) GTEST_SKIP() << "no window or GL: " << out;
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Screenshot written: " + shot.string()), std::string::npos) << out;

  Image img;
  ASSERT_TRUE(img.Load(shot.string())) << "no PNG at " << shot;
  EXPECT_EQ(img.width, 1280);
  EXPECT_EQ(img.height, 720);
  int w = img.width, h = img.height;
  // Not blank: both sky and ground are there.
  EXPECT_GT(img.Share(0, 0, w, h, Sky), 0.005);
  EXPECT_GT(img.Share(0, 0, w, h, Ground), 0.3);
  // The middle of the view is the ground a few cells ahead of the player.
  EXPECT_GT(img.Share(w / 2 - 100, h / 2 - 50, w / 2 + 100, h / 2 + 50, Ground), 0.8);
  // Upright: sky at the top, none at the bottom.
  EXPECT_GT(img.Share(0, 0, w, h / 10, Sky), img.Share(0, h - h / 10, w, h, Sky));
  EXPECT_LT(img.Share(0, h - h / 10, w, h, Sky), 0.01);
}

// Small scenes drawn in this process.
class DesktopRenderTest : public EngineTest {
 protected:
  void SetUp() override {
    // Software GL without any X server; a developer's own choice of driver wins.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    dir_ = TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    camera = vb::GameObject::Create("Main Camera");
    camera->set_tag("MainCamera");
    cam = camera->AddComponent<vb::Camera>();
    cam->backgroundColor = {0, 0, 0, 1};
  }

  vb::GameObject* Cube(vb::Vector3 p, const char* shader, vb::Color c, int queue = 2000) {
    vb::GameObject* g = vb::CreatePrimitive(vb::PrimitiveType::Cube);
    g->transform()->set_position(p);
    auto m = vb::Material::Create(vb::Shader::Find(shader));
    m->set_color(c);
    m->renderQueue = queue;
    g->GetComponent<vb::MeshRenderer>()->set_sharedMaterial(m);
    return g;
  }

  // Draws a few frames at 320 x 180 (or the size asked) and loads the last one's screenshot; false to skip.
  bool Shoot(Image& img, int frames = 2, int width = 320, int height = 180) {
    vb::DesktopConfig config;
    config.width = width;
    config.height = height;
    config.hidden = true;
    config.vsync = false;
    config.screenshot = (dir_ / "shot.png").string();
    std::string why;
    auto desktop = vb::DesktopPlatform::Create(config, why);
    if (!desktop) {
      skipWhy = why;
      return false;
    }
    desktop->Attach(engine);
    for (int i = 0; i < frames; ++i) {
      desktop->PumpEvents(engine);
      engine.Step();
      desktop->EndFrame(engine, i + 1 == frames);
    }
    desktop->Detach(engine);
    EXPECT_EQ(engine.screenWidth, width);
    EXPECT_EQ(engine.screenHeight, height);
    return img.Load(config.screenshot);
  }

  static bool Red(const uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
  static bool Blue(const uint8_t* p) { return p[2] > 200 && p[0] < 60 && p[1] < 60; }
  static bool Green(const uint8_t* p) { return p[1] > 200 && p[0] < 60 && p[2] < 60; }
  static bool Black(const uint8_t* p) { return p[0] < 10 && p[1] < 10 && p[2] < 10; }

  fs::path dir_;
  std::string skipWhy;
  vb::GameObject* camera = nullptr;
  vb::Camera* cam = nullptr;
};

TEST_F(DesktopRenderTest, PlusXIsRightPlusYIsUpAndTurningTheCameraFollows) {
  struct Case {
    const char* name;
    float yaw;
    vb::Vector3 red, blue, green;  // expected on the right, the left and at the top
  };
  // Yaw 90: the camera looks along +x and its right hand is -z.
  const Case cases[] = {{"looking along +z", 0, {2, 0, 6}, {-2, 0, 6}, {0, 2, 6}},
                        {"looking along +x", 90, {6, 0, -2}, {6, 0, 2}, {6, 2, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera->transform()->set_rotation(vb::Quaternion::AngleAxis(c.yaw, {0, 1, 0}));
    vb::GameObject* objs[] = {Cube(c.red, "Unlit/Color", vb::Color::Red()), Cube(c.blue, "Unlit/Color", {0, 0, 1, 1}),
                              Cube(c.green, "Unlit/Color", vb::Color::Green())};
    Image img;
    if (!Shoot(img)) GTEST_SKIP() << "no GL: " << skipWhy;
    int w = img.width, h = img.height;
    EXPECT_GT(img.Share(w / 2, 0, w, h, Red), 0.02);
    EXPECT_EQ(img.Share(0, 0, w / 2, h, Red), 0);
    EXPECT_GT(img.Share(0, 0, w / 2, h, Blue), 0.02);
    EXPECT_EQ(img.Share(w / 2, 0, w, h, Blue), 0);
    EXPECT_GT(img.Share(0, 0, w, h / 2, Green), 0.02);
    EXPECT_EQ(img.Share(0, h / 2, w, h, Green), 0);
    for (auto* o : objs) vb::Object::Destroy(o);
    engine.Step();
  }
}

TEST_F(DesktopRenderTest, EdgeHighlightDrawsTheEdgesAndLeavesTheInsideClear) {
  // A red wall behind a green edged cube that fills the middle of the view.
  Cube({0, 0, 8}, "Unlit/Color", vb::Color::Red())->transform()->set_localScale({20, 20, 1});
  vb::GameObject* edged = Cube({0, 0, 3}, "Voxel/Edge Highlight", vb::Color::Green(), 3002);
  edged->GetComponent<vb::MeshRenderer>()->sharedMaterials[0]->SetFloat("_Width", 0.1f);
  Image img;
  if (!Shoot(img)) GTEST_SKIP() << "no GL: " << skipWhy;
  int w = img.width, h = img.height;
  // The cube's near face spans about +-0.5 / 2.5 of the view's half height (tan 30).
  EXPECT_TRUE(Red(img.At(w / 2, h / 2))) << "the inside shows what is behind";
  int edgeY = h / 2 - int(0.47f / 2.5f / std::tan(30 * 3.14159265f / 180) * h / 2);
  EXPECT_TRUE(Green(img.At(w / 2, edgeY))) << "the top edge of the near face";
}

TEST_F(DesktopRenderTest, TerrainIsTexturedAndSeenOnlyFromOutside) {
  auto* env = vb::GameObject::Create("Voxels")->AddComponent<vb::VoxelEnvironment>();
  vb::GenerateFlatGround(env->world, 16, 0);
  camera->transform()->set_position({0.5f, 4, 0.5f});
  camera->transform()->set_rotation(vb::Quaternion::Euler(60, 0, 0));
  Image img;
  if (!Shoot(img)) GTEST_SKIP() << "no GL: " << skipWhy;
  int w = img.width, h = img.height;
  // Grass fills the view and shows texture (not one flat colour).
  EXPECT_GT(img.Share(0, 0, w, h, [](const uint8_t* p) { return p[1] > p[0] && p[1] > p[2]; }), 0.95);
  std::set<int> shades;
  for (int x = 0; x < w; x += 3) shades.insert(img.At(x, h * 3 / 4)[1] / 8);
  EXPECT_GT(shades.size(), 3u);

  // Inside a lone voxel every face turns its back to the camera: none is drawn.
  env->world.Clear();
  env->world.SetVoxel({0, 10, 0}, env->stock.stone);
  camera->transform()->set_position({0.5f, 10.5f, 0.5f});
  camera->transform()->set_rotation(vb::Quaternion::Euler(20, 30, 0));
  Image inside;
  ASSERT_TRUE(Shoot(inside));
  EXPECT_EQ(inside.Share(0, 0, w, h, Black), 1.0);
  // And from outside it shows.
  camera->transform()->set_position({0.5f, 10.5f, -3});
  camera->transform()->set_rotation(vb::Quaternion::Identity());
  Image outside;
  ASSERT_TRUE(Shoot(outside));
  EXPECT_GT(outside.Share(w / 2 - 10, h / 2 - 10, w / 2 + 10, h / 2 + 10, [](const uint8_t* p) { return p[0] > 40; }), 0.9);
}

// The UI over the world, read back: drawn where its layout (and so its
// hit-testing) says, in its colours, with its tints, fill and corners.
class DesktopUiTest : public DesktopRenderTest {
 protected:
  // Pixel box (top left origin, half-open) of a layout rect (bottom left origin).
  struct Box {
    int x0, y0, x1, y1;
  };
  static Box BoxOf(const vb::Rect& r, int imageHeight) {
    return {int(std::lround(r.x)), int(std::lround(imageHeight - r.yMax())), int(std::lround(r.xMax())),
            int(std::lround(imageHeight - r.y))};
  }
  static Box BoxOf(const vb::Component* c, int imageHeight) {
    return BoxOf(vb::RectTransform::Of(c)->screenRect(), imageHeight);
  }
  static std::function<bool(const uint8_t*)> Like(vb::Color c, int tolerance = 14) {
    vb::Color32 k = vb::Color32::FromColor(c);
    return [k, tolerance](const uint8_t* p) {
      return std::abs(p[0] - k.r) <= tolerance && std::abs(p[1] - k.g) <= tolerance && std::abs(p[2] - k.b) <= tolerance;
    };
  }
  static vb::Color Times(vb::Color a, vb::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
  static vb::Color Over(vb::Color top, vb::Color under) {
    float t = top.a;
    return {top.r * t + under.r * (1 - t), top.g * t + under.g * (1 - t), top.b * t + under.b * (1 - t), 1};
  }

  // A thin band just inside each edge of the box is all `inside`; one just
  // outside is all `outside`. Corners are left out (they may be rounded).
  void ExpectEdges(const Image& img, Box b, int corner, const std::function<bool(const uint8_t*)>& inside,
                   const std::function<bool(const uint8_t*)>& outside, const char* what) {
    SCOPED_TRACE(what);
    const int in = 2, band = 3, out = 2;
    EXPECT_GT(img.Share(b.x0 + in, b.y0 + corner, b.x0 + in + band, b.y1 - corner, inside), 0.95) << "left inside";
    EXPECT_GT(img.Share(b.x1 - in - band, b.y0 + corner, b.x1 - in, b.y1 - corner, inside), 0.95) << "right inside";
    EXPECT_GT(img.Share(b.x0 + corner, b.y0 + in, b.x1 - corner, b.y0 + in + band, inside), 0.95) << "top inside";
    EXPECT_GT(img.Share(b.x0 + corner, b.y1 - in - band, b.x1 - corner, b.y1 - in, inside), 0.95) << "bottom inside";
    EXPECT_GT(img.Share(b.x0 - out - band, b.y0 + corner, b.x0 - out, b.y1 - corner, outside), 0.95) << "left outside";
    EXPECT_GT(img.Share(b.x1 + out, b.y0 + corner, b.x1 + out + band, b.y1 - corner, outside), 0.95) << "right outside";
    EXPECT_GT(img.Share(b.x0 + corner, b.y0 - out - band, b.x1 - corner, b.y0 - out, outside), 0.95) << "top outside";
    EXPECT_GT(img.Share(b.x0 + corner, b.y1 + out, b.x1 - corner, b.y1 + out + band, outside), 0.95) << "bottom outside";
  }

  // Holds the left button down over a control from the next frame on.
  void PressOver(const vb::Component* c) {
    vb::Vector2 at = vb::RectTransform::Of(c)->screenRect().center();
    vb::InputEvent move;
    move.kind = vb::InputEvent::Kind::MouseMove;
    move.position = {at.x, at.y, 0};
    engine.input().Queue(move);
    vb::InputEvent down = move;
    down.kind = vb::InputEvent::Kind::MouseButton;
    down.key = vb::KeyCode::Mouse0;
    down.down = true;
    engine.input().Queue(down);
  }

  // Image position of a world point, by the camera.
  static std::pair<int, int> Project(vb::Camera* c, vb::Vector3 world, const Image& img) {
    vb::Vector3 v = c->WorldToViewportPoint(world);
    return {int(v.x * img.width), int((1 - v.y) * img.height)};
  }
};

TEST_F(DesktopUiTest, SamplePanelIsDrawnWhereItsLayoutSaysOverTheWorld) {
  auto* env = vb::GameObject::Create("Voxels")->AddComponent<vb::VoxelEnvironment>();
  vb::GenerateTerrain(env->world, 96, 32, 96, 3);
  camera->transform()->set_position({0, 30, -34});
  camera->transform()->set_rotation(vb::Quaternion::Euler(24, 0, 0));
  cam->backgroundColor = {0.53f, 0.74f, 0.93f, 1};
  sample::SamplePanel p = sample::BuildSamplePanel(sample::SampleIconFromAssets(VB_ASSET_DIR), {5, 24, -18});
  auto icon = sample::SampleIcon();
  const char* docsPath = std::getenv("VB_UI_PANEL_PNG");

  // 1280 x 720 is the layout's own size; 800 x 450 scales it by 0.625.
  const std::pair<int, int> sizes[] = {{800, 450}, {1280, 720}};
  for (auto [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    bool docs = docsPath && *docsPath && width == 1280;
    p.icon->sprite = docs ? sample::SampleIconFromAssets(VB_ASSET_DIR) : icon;
    engine.screenWidth = width, engine.screenHeight = height;
    engine.Step();  // lays out at this size, so the press lands on the button
    PressOver(p.placeAll);
    Image img;
    if (!Shoot(img, 3, width, height)) GTEST_SKIP() << "no GL: " << skipWhy;
    if (docs) {
      fs::copy_file(dir_ / "shot.png", docsPath, fs::copy_options::overwrite_existing);
      std::printf("UI panel screenshot: %s\n", docsPath);
    }
    const float scale = width / 1280.0f;
    const int corner = int(std::ceil(14 * scale)) + 2;

    // The panel: its colour inside, rounded corners showing the world.
    Box panel = BoxOf(p.panel, img.height);
    // (Between the percentage and the buttons nothing else is drawn.)
    EXPECT_GT(img.Share(panel.x0 + int(40 * scale), panel.y0 + int(230 * scale), panel.x1 - int(40 * scale),
                        panel.y0 + int(280 * scale), Like(sample::kPanel)), 0.99);
    EXPECT_FALSE(Like(sample::kPanel, 30)(img.At(panel.x0 + 1, panel.y0 + 1))) << "top left corner is cut";
    EXPECT_FALSE(Like(sample::kPanel, 30)(img.At(panel.x1 - 2, panel.y1 - 2))) << "bottom right corner is cut";
    EXPECT_TRUE(Like(sample::kPanel)(img.At(panel.x0 + int(sample::kPanelRadius * scale) + 2, panel.y0 + 1)));

    // Buttons exactly where their rects are, in their tints: normal, held, disabled.
    ExpectEdges(img, BoxOf(p.build, img.height), corner, Like(sample::kBuild), Like(sample::kPanel), "build");
    EXPECT_TRUE(p.placeAll->IsPressed()) << "the press hit the button it was aimed at";
    ExpectEdges(img, BoxOf(p.placeAll, img.height), corner,
                Like(Times(sample::kPlaceAll, p.placeAll->colors.pressedColor)), Like(sample::kPanel), "place all");
    ExpectEdges(img, BoxOf(p.cancel, img.height), corner,
                Like(Over(Times(sample::kCancel, p.cancel->colors.disabledColor), sample::kPanel)),
                Like(sample::kPanel), "cancel");
    // Button labels are drawn inside them.
    Box build = BoxOf(p.build, img.height);
    EXPECT_GT(img.Share(build.x0, build.y0, build.x1, build.y1, Like(vb::Color::White(), 40)), 0.01);

    // The bar is filled to 60 % from the left.
    Box bar = BoxOf(p.barBack, img.height);
    int barY0 = bar.y0 + (bar.y1 - bar.y0) / 3, barY1 = bar.y1 - (bar.y1 - bar.y0) / 3;
    auto barAt = [&](float f) { return bar.x0 + int(f * (bar.x1 - bar.x0)); };
    EXPECT_GT(img.Share(barAt(0.1f), barY0, barAt(0.56f), barY1, Like(sample::kBarFill)), 0.99);
    EXPECT_GT(img.Share(barAt(0.64f), barY0, barAt(0.9f), barY1, Like(sample::kBarBack)), 0.99);

    // The icon's texel (32, 16) lands where the image rect puts it.
    Box ic = BoxOf(p.icon, img.height);
    if (!docs) {
      vb::Color32 top = sample::kIconTop;
      int ix = ic.x0 + int((32.5f / 64) * (ic.x1 - ic.x0)), iy = ic.y0 + int((16.5f / 64) * (ic.y1 - ic.y0));
      EXPECT_TRUE(Like(vb::Color(top.r / 255.0f, top.g / 255.0f, top.b / 255.0f, 1), 24)(img.At(ix, iy)));
    }
    EXPECT_GT(img.Share(ic.x0, ic.y0, ic.x1, ic.y1, [&](const uint8_t* px) { return !Like(sample::kPanel)(px); }), 0.3);

    // The title's text.
    Box title = BoxOf(p.title, img.height);
    EXPECT_GT(img.Share(title.x0, title.y0, title.x1, title.y1, Like(vb::Color::White(), 40)), 0.02);

    // The label over the pickup, beside its text, where the camera sees its canvas.
    auto [lx, ly] = Project(cam, vb::Vector3{5 - 95 * sample::kLabelScale, 24, -18}, img);
    ASSERT_TRUE(lx >= 0 && ly >= 0 && lx < img.width && ly < img.height);
    EXPECT_TRUE(Like(sample::kLabel, 30)(img.At(lx, ly)));
    // And the world still shows around it all.
    EXPECT_GT(img.Share(img.width * 3 / 4, 0, img.width, img.height, Ground), 0.3);

    // Let go, so the next size starts unpressed.
    vb::InputEvent up;
    up.kind = vb::InputEvent::Kind::MouseButton;
    up.key = vb::KeyCode::Mouse0;
    up.position = {0, 0, 0};
    engine.input().Queue(up);
    engine.Step();
  }
}

TEST_F(DesktopUiTest, WorldLabelsFaceTheCameraAndHideBehindTheWorld) {
  // Looking along +x; a label facing -z (its canvas unturned) would be seen edge on.
  camera->transform()->set_rotation(vb::Quaternion::AngleAxis(90, {0, 1, 0}));
  sample::SamplePanel p = sample::BuildSamplePanel(sample::SampleIcon(), {8, 0, 0});
  vb::Object::Destroy(p.canvas->gameObject());
  engine.Step();
  Image img;
  if (!Shoot(img)) GTEST_SKIP() << "no GL: " << skipWhy;
  // The left end of the label, clear of its text (the camera's right is -z).
  auto [lx, ly] = Project(cam, {8, 0, 95 * sample::kLabelScale}, img);
  EXPECT_TRUE(Like(sample::kLabel, 30)(img.At(lx, ly)));
  EXPECT_GT(img.Share(0, 0, img.width, img.height, Like(sample::kLabel, 30)), 0.01);

  // A wall between: depth-tested against the world.
  Cube({5, 0, 0}, "Unlit/Color", {0, 0, 1, 1})->transform()->set_localScale({1, 6, 6});
  Image hidden;
  ASSERT_TRUE(Shoot(hidden));
  EXPECT_EQ(hidden.Share(0, 0, img.width, img.height, Like(sample::kLabel, 30)), 0);
  EXPECT_GT(hidden.Share(0, 0, img.width, img.height, Blue), 0.5);
}

TEST_F(DesktopUiTest, MasksClipTheirChildrenToTheirRect) {
  vb::Canvas* canvas = vb::CreateCanvas("Canvas", {320, 180}, 0.5f);
  // A viewport in the top left quarter, not symmetric about either middle line.
  vb::Image* viewport = vb::CreateImage(canvas->transform(), "Viewport", {0, 0, 1, 1}, {100, 50});
  viewport->gameObject()->AddComponent<vb::RectMask2D>();
  vb::RectTransform* vrt = vb::RectTransform::Of(viewport);
  vrt->SetAnchor({0, 1});
  vrt->anchoredPosition = {20, -10};
  vb::CreateImage(viewport->transform(), "Content", vb::Color::Red(), {300, 300});
  Image img;
  if (!Shoot(img, 2, 640, 360)) GTEST_SKIP() << "no GL: " << skipWhy;
  Box b = BoxOf(viewport, img.height);
  EXPECT_EQ(b.x0, 40);
  EXPECT_EQ(b.y0, 20);
  EXPECT_GT(img.Share(b.x0, b.y0, b.x1, b.y1, Red), 0.99);
  int red = int(std::lround(img.Share(0, 0, img.width, img.height, Red) * img.width * img.height));
  EXPECT_EQ(red, (b.x1 - b.x0) * (b.y1 - b.y0)) << "no red outside the viewport";
}

TEST_F(DesktopUiTest, SpritesAreUploadedOnceAgainWhenChangedAndDroppedWhenGone) {
  vb::DesktopConfig config;
  config.width = 320;
  config.height = 180;
  config.hidden = true;
  config.vsync = false;
  config.screenshot = (dir_ / "shot.png").string();
  std::string why;
  auto desktop = vb::DesktopPlatform::Create(config, why);
  if (!desktop) GTEST_SKIP() << "no GL: " << why;
  desktop->Attach(engine);
  auto frame = [&](bool shot = false) {
    desktop->PumpEvents(engine);
    engine.Step();
    desktop->EndFrame(engine, shot);
    return desktop->LastFrameStats();
  };

  vb::Canvas* canvas = vb::CreateCanvas("Canvas", {320, 180});
  auto sprite = vb::Sprite::Create(4, 4, vb::Color32(255, 0, 0, 255));
  vb::Image* img = vb::CreateImage(canvas->transform(), "Picture", vb::Color::White(), {320, 180});
  img->sprite = sprite;
  vb::CreateText(canvas->transform(), "Caption", "Caption", 20, {200, 30});  // drawn from the font atlas
  vb::DesktopFrameStats s = frame();
  EXPECT_EQ(s.uiTextures, 2) << "the font atlas and the sprite";
  EXPECT_EQ(s.uiTextureUploads, 2);
  EXPECT_EQ(frame().uiTextureUploads, 0);

  std::vector<uint8_t> green(4 * 4 * 4, 0);
  for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = 255, green[i + 3] = 255;
  ASSERT_TRUE(sprite->SetPixels(green));
  EXPECT_EQ(frame(true).uiTextureUploads, 1);
  Image shot;
  ASSERT_TRUE(shot.Load(config.screenshot));
  EXPECT_GT(shot.Share(0, 0, shot.width, shot.height, Green), 0.9) << "the new pixels";
  EXPECT_EQ(shot.Share(0, 0, shot.width, shot.height, Red), 0) << "not the old";

  vb::Object::Destroy(img->gameObject());
  sprite.reset();
  frame();
  EXPECT_EQ(frame().uiTextures, 1) << "the sprite's texture went with it";
  desktop->Detach(engine);
}

}  // namespace
