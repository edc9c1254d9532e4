/*
 * Drives the graphics manager through its choice table of back ends, with fake drivers standing in
 * for the real ones. A test fills the table, sets resolution and renderer, and then calls
 * InitGraphics, because the opening reads both; afterwards it compares the modes and sync values
 * the fakes recorded with the log entries. The central subject is the fallback: an absent driver
 * is replaced before opening, a refusing one after it, in table order. Other tests cover what the
 * setters return, the letterboxed viewport and the sync value handed to the driver.
 */
#include "Qelt/gfx/graphicsmanager.h"

#include "Qelt/platform/exception.h"
#include "gfxfakes.h"

namespace {

class GraphicsManagerTest : public GfxTest {
 protected:
  // Fake drivers in the choice table (Direct3D 11, 9, 7, OpenGL): null for an absent back end.
  void UseDrivers(std::vector<std::shared_ptr<FakeDriver>> drivers) {
    // Kept under the same index as the table, so a test can read what a driver recorded: 0 is
    // Direct3D 11, 3 is OpenGL. A null entry stays null here too.
    fakes = drivers;
    auto& choices = TGraphicsManager::RendererChoices();
    // The loop is bounded by the table, not by the argument, so a test must pass one driver, or
    // null, for each of the four entries.
    for (std::size_t i = 0; i < choices.size(); ++i) {
      GraphicsDriverPtr driver = drivers[i];
      // The lambda owns a reference and returns the same object at every call, so a second opening
      // is recorded in the same fake as the first.
      choices[i].driver = [driver] { return driver; };
    }
  }
  // Bound after the base constructor has run the module initialisers, since a base is constructed
  // before the members. A test that resets the shared state has to fetch the manager again.
  TGraphicsManager& manager = GetGraphicsManager();
  std::vector<std::shared_ptr<FakeDriver>> fakes;
};

auto Present() { return std::make_shared<FakeDriver>(true); }
// OpenContext records the mode before it refuses, so a failed attempt can still be counted through
// modes.
auto Failing() { return std::make_shared<FakeDriver>(false); }

}  // namespace

TEST_F(GraphicsManagerTest, Defaults) {
  EXPECT_EQ(manager.GetWidth(), 800);
  EXPECT_EQ(manager.GetHeight(), 600);
  EXPECT_EQ(manager.HasBlackBars(), 0);
  EXPECT_EQ(manager.GetRenderer(), TGraphicsManager::RENDERER_OPENGL);
  EXPECT_EQ(manager.GetColordepth(), 16);
  EXPECT_EQ(manager.GetFullscreen(), 0);
  EXPECT_EQ(manager.vsync, 1);
  EXPECT_EQ(manager.hertz, 60);
  // A designed height other than the window's 600 gives bars. GetHeight then answers the designed
  // 450, while GetRealHeight keeps the window's value.
  manager.SetDesignedResolution(800, 450);
  EXPECT_EQ(manager.HasBlackBars(), 1);
  EXPECT_EQ(manager.GetHeight(), 450);
  EXPECT_EQ(manager.GetRealHeight(), 600);
  manager.SetDesignedResolution(800, 600);
  EXPECT_EQ(manager.HasBlackBars(), 0);
  EXPECT_TRUE(TGraphicsManager::StaticType().IsRegistered());
}

TEST_F(GraphicsManagerTest, SettersTellWhetherTheyChangedSomething) {
  // Each setter is tried first with the stored default, which returns 0, and then with another
  // value, which returns 1.
  EXPECT_EQ(manager.SetResolution(800, 600), 0);
  EXPECT_EQ(manager.SetResolution(1000, 650), 1);
  EXPECT_EQ(manager.GetWidth(), 1000);
  EXPECT_EQ(manager.SetVSync(1), 0);
  EXPECT_EQ(manager.SetVSync(0), 1);
  EXPECT_EQ(manager.SetColordepth(16), 0);
  EXPECT_EQ(manager.SetColordepth(32), 1);
  EXPECT_EQ(manager.SetRenderer(0), 0);
  EXPECT_EQ(manager.SetRenderer(2), 1);
  EXPECT_EQ(manager.SetFullscreen(0, 1), 0);
  EXPECT_EQ(manager.SetFullscreen(1, 1), 1);  // nothing open: only stored
  EXPECT_EQ(manager.GetFullscreen(), 1);
}

TEST_F(GraphicsManagerTest, RendererNames) {
  // With the default renderer, -1 gives the same name as id 0, whereas -2 and 6 fall outside the
  // known range.
  EXPECT_EQ(manager.GetRendererName(-1), u"OpenGL");
  const char16_t* names[] = {u"OpenGL",     u"DirectX 7",       u"DirectX 9",
                             u"DirectX 11", u"Buffered OpenGL", u"GL2SDL"};
  for (int id = 0; id < 6; ++id) EXPECT_EQ(manager.GetRendererName(id), names[id]);
  EXPECT_EQ(manager.GetRendererName(6), u"UNKNOWN");
  EXPECT_EQ(manager.GetRendererName(-2), u"UNKNOWN");
  manager.SetRenderer(3);
  EXPECT_EQ(manager.GetRendererName(), u"DirectX 11");
}

TEST_F(GraphicsManagerTest, OpensTheRequestedRendererAndSetsTheDefaults) {
  UseDrivers({Present(), Present(), Present(), Present()});
  manager.SetResolution(1000, 650);
  manager.SetRenderer(TGraphicsManager::RENDERER_DIRECTX9);
  manager.InitGraphics();
  // Index 1 is the DirectX 9 entry: the position in the table is not the renderer id, which is 2
  // here.
  EXPECT_EQ(TGraphicsManager::CurrentContext(), fakes[1]);
  ASSERT_EQ(fakes[1]->modes.size(), 1u);
  EXPECT_EQ(fakes[1]->modes[0].width, 1000);
  EXPECT_EQ(fakes[1]->modes[0].depth, 0);  // a window: colour depth times fullscreen
  EXPECT_EQ(LogEntries(), (std::vector<String>{
                              u"DBG|Initializing graphics.",
                              u"DBG|SetGraphicsDriver \"DirectX 9\".",
                              u"DBG|Initialized graphics with \"DirectX 9\".",
                              u"DBG|Initialized virtual graphics (for optional letterboxes).",
                          }));
  // A successful opening also sets the drawing state: alpha blending, a hidden pointer, and a
  // virtual width equal to the resolution because no designed size was given.
  EXPECT_EQ(Layer().GetBlend(), ALPHABLEND);
  EXPECT_FALSE(fakes[1]->pointerVisible);
  EXPECT_EQ(VirtualWidth(), 1000);
  EXPECT_EQ(TVirtualGfx::getInstance()->effectiveVWidth, 1000);
  EXPECT_TRUE(TVirtualGfx::Initialised());
}

TEST_F(GraphicsManagerTest, AnAbsentRendererIsReplacedInTableOrder) {
  UseDrivers({nullptr, Present(), Present(), Present()});
  manager.SetRenderer(TGraphicsManager::RENDERER_DIRECTX11);
  manager.InitGraphics();
  // The replacement is written back as the manager's renderer. DirectX 11 is null, so the next
  // present entry, index 1, wins over DirectX 7 and OpenGL.
  EXPECT_EQ(manager.GetRenderer(), TGraphicsManager::RENDERER_DIRECTX9);
  EXPECT_EQ(TGraphicsManager::CurrentContext(), fakes[1]);
  const std::vector<String> log = LogEntries();
  // The usual four entries of an opening plus the three warnings about the replacement.
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[1], u"WRN|\"DirectX 11\" not available or incompatible GPU.");
  EXPECT_EQ(log[2], u"WRN|Known renderers: DirectX 11 [--], DirectX 9 [OK], DirectX 7 [OK], OpenGL [OK]");
  EXPECT_EQ(log[3], u"WRN|Switching to \"DirectX 9\".");
  EXPECT_EQ(log[4], u"DBG|SetGraphicsDriver \"DirectX 9\".");
  EXPECT_EQ(log[5], u"DBG|Initialized graphics with \"DirectX 9\".");
}

TEST_F(GraphicsManagerTest, AnUnknownRendererOpensTheFirstEntry) {
  UseDrivers({Present(), Present(), Present(), Present()});
  // The buffered renderer has a name but no entry in the table, whose ids are 3, 2, 1 and 0, so no
  // search by id can match.
  manager.SetRenderer(TGraphicsManager::RENDERER_BUFFEREDOPENGL);
  manager.InitGraphics();
  EXPECT_EQ(TGraphicsManager::CurrentContext(), fakes[0]);
  EXPECT_EQ(LogEntries()[1], u"DBG|SetGraphicsDriver \"DirectX 11\".");
}

TEST_F(GraphicsManagerTest, AFailedOpeningTriesTheOtherPresentRenderers) {
  // DirectX 11 refuses, DirectX 9 is absent, DirectX 7 refuses and OpenGL opens. The fallback
  // therefore has to skip a null entry and survive a second refusal.
  UseDrivers({Failing(), nullptr, Failing(), Present()});
  manager.SetRenderer(TGraphicsManager::RENDERER_DIRECTX11);
  manager.InitGraphics();
  EXPECT_EQ(manager.GetRenderer(), TGraphicsManager::RENDERER_OPENGL);
  EXPECT_EQ(fakes[2]->modes.size(), 1u);  // tried on the way
  const std::vector<String> log = LogEntries();
  // The refusal of DirectX 7 adds no entry of its own: the log goes from the warning about DirectX
  // 11 straight to the alternative that was found.
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[2],
            u"DBG|Failed to create graphic context with \"DirectX 11\". Trying alternative renderers.");
  EXPECT_EQ(log[3], u"WRN|Failed to open graphics context for \"DirectX 11\". Trying alternative renderers.");
  EXPECT_EQ(log[4], u"DBG|Found alternative renderer \"OpenGL\".");
  // Two drivers refused, yet the user is notified once, and not as a serious error, because an
  // alternative was found.
  ASSERT_EQ(windows->notifications.size(), 1u);
  EXPECT_FALSE(windows->notifications[0].serious);
}

TEST_F(GraphicsManagerTest, NoRendererAtAllStopsWithTheError) {
  UseDrivers({nullptr, nullptr, nullptr, nullptr});
  try {
    manager.InitGraphics();
    // FAIL leaves the test body, so the log below is compared only after the exception was caught.
    FAIL() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"Failed to initialize graphics! No render engine available.");
  }
  // Finding no replacement does not end the attempt: the requested OpenGL is still set and its
  // opening fails on the null driver. That is why both searches, for a replacement and for an
  // alternative, report their own error before the exception.
  EXPECT_EQ(LogEntries(),
            (std::vector<String>{
                u"DBG|Initializing graphics.",
                u"WRN|\"OpenGL\" not available or incompatible GPU.",
                u"WRN|Known renderers: DirectX 11 [--], DirectX 9 [--], DirectX 7 [--], OpenGL [--]",
                u"ERR|Failed to find an alternative renderer.",
                u"DBG|SetGraphicsDriver \"OpenGL\".",
                u"DBG|Failed to create graphic context with \"OpenGL\". Trying alternative renderers.",
                u"WRN|Failed to open graphics context for \"OpenGL\". Trying alternative renderers.",
                u"ERR|Failed to find an alternative way to create the graphics context.",
                u"ERR|Failed to initialize graphics.",
            }));
}

TEST_F(GraphicsManagerTest, AllOpeningsFailing) {
  UseDrivers({Failing(), Failing(), Failing(), Failing()});
  EXPECT_THROW(manager.InitGraphics(), Exception);
  // One attempt each: the search for an alternative does not ask the requested driver a second
  // time.
  for (const auto& fake : fakes) EXPECT_EQ(fake->modes.size(), 1u);
  EXPECT_EQ(LogEntries().back(), u"ERR|Failed to initialize graphics.");
  EXPECT_FALSE(TGraphicsManager::CurrentContext());
}

TEST_F(GraphicsManagerTest, SwitchingToFullscreenReopensWithTheColourDepth) {
  UseDrivers({nullptr, nullptr, nullptr, Present()});
  manager.InitGraphics();
  EXPECT_EQ(manager.SwitchFullscreen(), 1);
  ASSERT_EQ(fakes[3]->modes.size(), 2u);
  // The first opening was a window, with depth 16 * 0 = 0. The second is fullscreen, with 16 * 1 =
  // 16.
  EXPECT_EQ(fakes[3]->modes[1].depth, 16);
  EXPECT_TRUE(Layer().GraphicsOpen());
  // The second argument decides whether an open context is reopened. The return value is still 1
  // because the stored setting changed.
  EXPECT_EQ(manager.SetFullscreen(0, 0), 1);  // stored, not reopened
  EXPECT_EQ(fakes[3]->modes.size(), 2u);
}

TEST_F(GraphicsManagerTest, TheDefaultOpeningUsesOpenGLAlone) {
  UseDrivers({Present(), Present(), Present(), Present()});
  manager.SetRenderer(2);
  // The renderer chosen above is overridden with id 0, the last table entry. The single log line
  // shows that the messages of InitGraphics are not part of this path.
  manager._InitGraphicsDefault();
  EXPECT_EQ(manager.GetRenderer(), 0);
  EXPECT_EQ(TGraphicsManager::CurrentContext(), fakes[3]);
  EXPECT_EQ(LogEntries(), (std::vector<String>{u"DBG|SetGraphicsDriver \"OpenGL\"."}));
}

TEST_F(GraphicsManagerTest, ViewportsAreInDesignedCoordinatesInsideThePicture) {
  UseDrivers({nullptr, nullptr, nullptr, Present()});
  manager.SetResolution(1000, 650);
  manager.InitGraphics();
  // The origin is moved up to 0 and the size cut to the 1000 x 650 picture.
  manager.SetViewport(-10, -10, 5000, 5000);
  int x, y, w, h;
  Layer().GetViewport(x, y, w, h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 1000, 650}));

  // With bars the drawing layer's viewport is shifted by them.
  ResetSharedState();  // a new device in the same test
  UseDrivers({nullptr, nullptr, nullptr, Present()});
  // Fetched anew, because the fixture's reference was bound before the reset.
  TGraphicsManager& letterboxed = GetGraphicsManager();
  letterboxed.SetResolution(1920, 1080);
  letterboxed.SetDesignedResolution(1000, 650);
  letterboxed.InitGraphics();
  letterboxed.SetViewport(10, 20, 100, 50);
  Layer().GetViewport(x, y, w, h);
  // The height sets the scale, 1080 / 650, so the window is about 1155.6 designed units wide. Half
  // of the surplus over 1000 is a bar of about 78, and 10 + 78 = 88. There is no bar above, so y
  // stays 20.
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{88, 20, 100, 50}));
  letterboxed.GetViewport(x, y, w, h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{10, 20, 100, 50}));
  letterboxed.SetViewport(990, 600, 100, 100);
  letterboxed.GetViewport(x, y, w, h);
  // Only 1000 - 990 = 10 columns and 650 - 600 = 50 rows are left of the designed picture.
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{990, 600, 10, 50}));

  // Cls clears the bars too and leaves the viewport as it was.
  Layer().SetClsColor(9, 8, 7);
  letterboxed.Cls();
  // The pixel lies in the left bar, outside both the picture and the viewport. The value is the
  // clear colour 9, 8, 7 with full alpha.
  EXPECT_EQ(fakes[3]->BackBuffer()->ReadPixel(5, 5), 0xFF090807u);
  letterboxed.GetViewport(x, y, w, h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{990, 600, 10, 50}));
}

TEST_F(GraphicsManagerTest, FlipSynchronisation) {
  UseDrivers({nullptr, nullptr, nullptr, Present()});
  manager.InitGraphics();
  // Drops whatever was flipped while opening, so that the list holds exactly the three calls
  // below.
  fakes[3]->syncs.clear();
  manager.Flip(0);
  manager.SetVSync(0);
  manager.Flip(0);
  manager.Flip(1);
  // With vsync on, the argument 0 becomes sync 1. With it off, 0 is passed as 0 and 1 becomes -1.
  EXPECT_EQ(fakes[3]->syncs, (std::vector<int>{1, 0, -1}));
}

TEST_F(GraphicsManagerTest, SmoothLinesOnlyForTheOpenGLRenderers) {
  // The ids of OpenGL, Buffered OpenGL and GL2SDL. No context is opened, so the answer depends on
  // the stored renderer alone.
  for (int id : {0, 4, 5}) {
    manager.SetRenderer(id);
    EXPECT_EQ(manager.EnableSmoothLines(), 1) << id;
  }
  for (int id : {1, 2, 3}) {
    manager.SetRenderer(id);
    EXPECT_EQ(manager.EnableSmoothLines(), 0) << id;
  }
}

TEST_F(GraphicsManagerTest, OnThisPlatformTheDirect3DBackEndsAreAbsent) {
  // The real table, without UseDrivers. Its order is also the order of the fallback.
  const auto& choices = TGraphicsManager::RendererChoices();
  ASSERT_EQ(choices.size(), 4u);
  const int ids[] = {3, 2, 1, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(choices[i].id, ids[i]);
  // An absent back end keeps its entry and a callable factory that returns null; that is how the
  // manager recognises it.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(choices[i].driver()) << i;
  EXPECT_EQ(choices[3].name, u"OpenGL");
}
