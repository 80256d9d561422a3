// What the desktop window shows, read back from its screenshots: the game
// binary's gameplay scene under a virtual X server, and small scenes drawn in
// this process with SDL's offscreen driver (software GL, no X server needed).
// Each test skips when no display or GL can be had.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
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
#include "platform/desktop/desktop.h"
#include "platform/render/render.h"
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

std::pair<int, std::string> RunCommand(const std::string& cmd) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return {-1, out};
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  int st = pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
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
  std::string cmd = "env -u SDL_VIDEODRIVER " + launcher + VB_BINARY + " --scene 2 --frames 12 --screenshot " +
                    shot.string() + " --data-dir " + (dir / "data").string();
  auto [status, out] = RunCommand(cmd);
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

  // Draws a few frames at 320 x 180 and loads the last one's screenshot; false to skip.
  bool Shoot(Image& img, int frames = 2) {
    vb::DesktopConfig config;
    config.width = 320;
    config.height = 180;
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
    EXPECT_EQ(engine.screenWidth, 320);
    EXPECT_EQ(engine.screenHeight, 180);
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

}  // namespace
