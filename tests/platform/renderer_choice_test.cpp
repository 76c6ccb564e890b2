#include "platform/render.h"
#include "platform/render_internal.h"

#include <gtest/gtest.h>

#include <SDL_opengl.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Renderer names in, the choice out.
TEST(RendererChoice, SoftwareRasterisersAreReplacedUnlessThePreferenceSaysOtherwise) {
  struct Case {
    int32_t preference;
    const char* driver;
    const char* gl;
    bool software;
  };
  const Case cases[] = {
      // Automatic: only an OpenGL that is itself a software rasteriser goes.
      {RENDERER_AUTOMATIC, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {RENDERER_AUTOMATIC, "opengles2", "softpipe", true},
      {RENDERER_AUTOMATIC, "opengl", "Mesa X11 swrast", true},
      {RENDERER_AUTOMATIC, "opengl", "Software Rasterizer", true},
      {RENDERER_AUTOMATIC, "opengles2", "Google SwiftShader", true},
      {RENDERER_AUTOMATIC, "opengl", "LLVMPIPE", true},
      {RENDERER_AUTOMATIC, "opengl", "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
      {RENDERER_AUTOMATIC, "opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {RENDERER_AUTOMATIC, "opengl", nullptr, false},  // string unknown: keep what SDL made
      {RENDERER_AUTOMATIC, "opengl", "", false},
      {RENDERER_AUTOMATIC, "software", nullptr, false},  // SDL's own already
      {RENDERER_AUTOMATIC, nullptr, nullptr, false},
      // A forced choice wins over the names.
      {RENDERER_SOFTWARE, "opengl", "AMD Radeon RX 6600", true},
      {RENDERER_SOFTWARE, "software", nullptr, true},
      {RENDERER_ACCELERATED, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", false},
      {RENDERER_ACCELERATED, "opengles2", "softpipe", false},
      // A word from a damaged preference file counts as automatic.
      {7, "opengl", "llvmpipe", true},
      {-1, "opengl", "AMD Radeon RX 6600", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.preference) + " " + (c.driver ? c.driver : "(null)") + " / " +
                 (c.gl ? c.gl : "(null)"));
    EXPECT_EQ(PlatformShouldUseSoftwareRenderer(c.preference, c.driver, c.gl), c.software);
  }
}

// A graphics device node in the device folder is what lets a hardware
// OpenGL exist.
TEST(RendererChoice, AGraphicsDeviceIsADriOrNvidiaNode) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("ostravo_devices_" + std::to_string(getpid()));
  struct Case {
    std::vector<std::string> nodes;
    bool gpu;
  };
  const Case cases[] = {
      {{}, false},
      {{"null", "zero", "dri/by-path"}, false},
      {{"dri/card0"}, true},
      {{"dri/renderD128"}, true},
      {{"nvidia0", "nvidiactl"}, true},
  };
  for (const Case& c : cases) {
    fs::remove_all(root);
    fs::create_directories(root);
    for (const std::string& node : c.nodes) {
      fs::create_directories((root / node).parent_path());
      std::ofstream(root / node).put('\0');
    }
    PlatformSetDeviceFolderForTesting(root.c_str());
    EXPECT_EQ(PlatformHasGpuDevice(), c.gpu) << (c.nodes.empty() ? std::string("(none)") : c.nodes[0]);
  }
  PlatformSetDeviceFolderForTesting(nullptr);
  fs::remove_all(root);
}

// The OpenGL renderer string of the current context (null without one).
const char* CurrentGlRenderer() {
  if (!SDL_GL_GetCurrentContext()) return nullptr;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  return getString ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : nullptr;
}

// Runs under a video driver for the test's length and puts the previous one
// and the automatic preference back afterwards.
class RendererChoiceWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* v = std::getenv("SDL_VIDEODRIVER")) previous_ = v;
    if (std::getenv("SDL_RENDER_DRIVER")) GTEST_SKIP() << "SDL_RENDER_DRIVER picks the renderer";
    // The system's OpenGL driver, loaded and unloaded with the offscreen
    // video driver, keeps allocations the leak checker can no longer name.
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
    leaksIgnored_ = true;
#endif
  }
  void TearDown() override {
    PlatformShutdownVideo();
#if defined(__SANITIZE_ADDRESS__)
    if (leaksIgnored_) __lsan_enable();
#endif
    PlatformSetRendererPreference(RENDERER_AUTOMATIC);
    if (previous_.empty()) {
      unsetenv("SDL_VIDEODRIVER");
    } else {
      setenv("SDL_VIDEODRIVER", previous_.c_str(), 1);
    }
  }
  bool Open(const char* driver, int32_t preference) {
    PlatformShutdownVideo();
    setenv("SDL_VIDEODRIVER", driver, 1);
    PlatformSetRendererPreference(preference);
    PlatformWindowSettings settings;
    settings.width = 64;
    settings.height = 48;
    return PlatformCreateWindow(settings);
  }
  std::string previous_;
  bool leaksIgnored_ = false;
};

// The program's own window creation under the offscreen driver: where SDL
// offers an OpenGL renderer, automatic keeps it on real hardware and swaps
// in SDL's software renderer for a software rasteriser; the preference
// forces either way, and a device made anew keeps the choice.
TEST_F(RendererChoiceWindow, TheWindowFollowsTheChoice) {
  if (!Open("offscreen", RENDERER_ACCELERATED)) GTEST_SKIP() << "no offscreen video driver";
  const std::string offered = PlatformRendererName();
  const char* gl = CurrentGlRenderer();
  const std::string glName = gl ? gl : "";
  SCOPED_TRACE("SDL offers " + offered + " / " + glName);
  RecordProperty("offered", offered + " / " + glName);

  ASSERT_TRUE(Open("offscreen", RENDERER_AUTOMATIC));
  const bool gpu = PlatformHasGpuDevice();
  const bool replaced = offered != "software" && (!gpu || PlatformIsSoftwareRasteriser(glName.c_str()));
  EXPECT_EQ(PlatformRendererName(), replaced ? std::string("software") : offered);
  if (!gpu) {
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr) << "no graphics device: no OpenGL was made to ask";
  }
  // The swapped-in renderer draws and presents.
  PlatformClear(nullptr, 0xFF102030u);
  EXPECT_EQ(PlatformPresent(), PRESENT_OK);
  uint32_t p = 0;
  PlatformRect r{5, 5, 6, 6};
  ASSERT_TRUE(PlatformReadBackBuffer(&r, &p, 4));
  EXPECT_EQ(p, 0xFF102030u);
  PlatformSimulateDeviceLoss(0);
  ASSERT_TRUE(PlatformResetDevice(64, 48));
  EXPECT_EQ(PlatformRendererName(), replaced ? std::string("software") : offered);

  ASSERT_TRUE(Open("offscreen", RENDERER_SOFTWARE));
  EXPECT_STREQ(PlatformRendererName(), "software");
}

}  // namespace
