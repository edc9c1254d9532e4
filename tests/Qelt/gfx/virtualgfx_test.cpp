#include "Qelt/gfx/virtualgfx.h"

#include "gfxfakes.h"

namespace {

class VirtualGfxTest : public GfxTest {};

}  // namespace

TEST_F(VirtualGfxTest, FitsThePictureWithBars) {
  struct Case {
    int deviceW, deviceH, vw, vh;
    float scale;
    int effectiveW, effectiveH, xoff, yoff;
  };
  const Case cases[] = {
      {1000, 650, 1000, 650, 1.0f, 1000, 650, 0, 0},
      {1920, 1080, 1000, 650, 1080.0f / 650.0f, 1155, 650, 78, 0},  // bars left and right
      {800, 800, 800, 600, 1.0f, 800, 800, 0, 100},                 // bars top and bottom
  };
  for (const Case& c : cases) {
    ResetSharedState();
    OpenDevice(c.deviceW, c.deviceH, c.vw, c.vh);
    const TVirtualGfx& v = *TVirtualGfx::getInstance();
    SCOPED_TRACE(c.deviceW);
    EXPECT_FLOAT_EQ(v.vscale, c.scale);
    EXPECT_EQ(v.effectiveVWidth, c.effectiveW);
    EXPECT_EQ(v.effectiveVHeight, c.effectiveH);
    EXPECT_EQ(v.vxoff, c.xoff);
    EXPECT_EQ(v.vyoff, c.yoff);
    EXPECT_EQ(VirtualWidth(), c.vw);
    EXPECT_EQ(VirtualHeight(), c.vh);
    // The drawing layer now works in virtual units, clipped to the picture.
    int x, y, w, h;
    Layer().GetViewport(x, y, w, h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{c.xoff, c.yoff, c.vw, c.vh}));
    EXPECT_FLOAT_EQ(Layer().VirtualResolutionWidth(), float(c.effectiveW));
    float ox, oy;
    Layer().GetOrigin(ox, oy);
    EXPECT_FLOAT_EQ(ox, float(c.xoff));
    EXPECT_FLOAT_EQ(oy, float(c.yoff));
  }
  EXPECT_TRUE(windows->notifications.empty());
}

TEST_F(VirtualGfxTest, DrawingLandsInThePictureAndTheBarsStayBlack) {
  auto driver = OpenDevice(1920, 1080, 1000, 650);
  EXPECT_EQ(driver->FramesPresented(), 3);  // every back buffer cleared to black
  Layer().SetColor(255, 0, 0);
  Layer().SetBlend(SOLIDBLEND);
  Layer().DrawRect(-100, 0, 2000, 5);  // clipped to the picture
  const TPixmap& buffer = *driver->BackBuffer();
  EXPECT_EQ(buffer.ReadPixel(100, 0), 0xFF000000u);  // left bar: 78 units = 129.6 pixels
  EXPECT_EQ(buffer.ReadPixel(140, 0), 0xFFFF0000u);
  EXPECT_EQ(buffer.ReadPixel(1900, 0), 0xFF000000u);  // right bar
  // The grab of a virtual rectangle is the picture's part under it.
  PixmapPtr grab = VirtualGrabPixmap(0, 0, 10, 10);
  ASSERT_TRUE(grab);
  EXPECT_EQ(grab->Width(), 16);
  EXPECT_EQ(grab->ReadPixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(grab->ReadPixel(1, 15), 0xFF000000u);  // below the 5 units (8.3 pixels)
}

TEST_F(VirtualGfxTest, VirtualMouseIsClampedIntoThePicture) {
  OpenDevice(1920, 1080, 1000, 650);
  struct Case {
    int deviceX, deviceY;
    float x, y;
  };
  const Case cases[] = {
      {10, 5, 0, 5 * 650.0f / 1080},  // in the left bar
      {1919, 1079, 999, 649},         // beyond the right edge
      {960, 540, 960 * 1155.0f / 1920 - 78, 325},
  };
  for (const Case& c : cases) {
    Layer().SetDeviceMousePosition(c.deviceX, c.deviceY);
    EXPECT_NEAR(VMouseX(), c.x, 1e-3) << c.deviceX;
    EXPECT_NEAR(VMouseY(), c.y, 1e-3) << c.deviceY;
  }
}

TEST_F(VirtualGfxTest, MonitorAspectInFullscreenFitsTheDesktop) {
  InitVirtualGraphics();
  EXPECT_EQ(TVirtualGfx::DesktopWidth(), 1920);
  Layer().SetGraphicsDriver(std::make_shared<FakeDriver>());
  ASSERT_TRUE(Layer().OpenGraphics(1000, 650, 32));
  SetVirtualGraphics(1000, 650, 1);
  EXPECT_EQ(TVirtualGfx::getInstance()->vxoff, 78);
  SetVirtualGraphics(1000, 650, 0);  // the mode's own aspect
  EXPECT_EQ(TVirtualGfx::getInstance()->vxoff, 0);
}

TEST_F(VirtualGfxTest, InstanceBeforeAnySetUpIs800By600) {
  EXPECT_EQ(VirtualWidth(), 800);
  EXPECT_EQ(VirtualHeight(), 600);
  auto other = std::make_shared<TVirtualGfx>();
  other->Create(320, 200);
  EXPECT_EQ(TVirtualGfx::getInstance(), other);
  EXPECT_TRUE(TVirtualGfx::StaticType().IsRegistered());
}

TEST_F(VirtualGfxTest, WrongCallOrderIsReportedAndGoesOn) {
  // A context opened before Init: Init closes it.
  Layer().SetGraphicsDriver(std::make_shared<FakeDriver>());
  ASSERT_TRUE(Layer().OpenGraphics(640, 480));
  InitVirtualGraphics();
  EXPECT_FALSE(Layer().GraphicsOpen());
  // Set-up without a context: reported, and the picture keeps one pixel per unit.
  SetVirtualGraphics(1000, 650);
  EXPECT_EQ(TVirtualGfx::getInstance()->vscale, 1.0f);
  EXPECT_EQ(TVirtualGfx::getInstance()->vxoff, 0);
  ASSERT_EQ(windows->notifications.size(), 2u);
  EXPECT_EQ(windows->notifications[0].text, u"Programmer error! Call InitVirtualGraphics BEFORE Graphics!");
  EXPECT_EQ(windows->notifications[1].text,
            u"Programmer error! Must call Graphics before SetVirtualGraphics");
  EXPECT_TRUE(windows->notifications[1].serious);
  // With no display to show them on, they are logged.
  const std::vector<String> log = LogEntries();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], u"ERR|Programmer error! Must call Graphics before SetVirtualGraphics");
}

TEST_F(VirtualGfxTest, SetUpWithoutInitClosesTheContextAndReports) {
  Layer().SetGraphicsDriver(std::make_shared<FakeDriver>());
  ASSERT_TRUE(Layer().OpenGraphics(640, 480));
  SetVirtualGraphics(640, 480);
  EXPECT_FALSE(Layer().GraphicsOpen());
  ASSERT_EQ(windows->notifications.size(), 1u);
  EXPECT_EQ(windows->notifications[0].text, u"Programmer error! Call InitVirtualGraphics before Graphics!");
}

TEST_F(VirtualGfxTest, ANotificationShownOnADisplayIsNotLogged) {
  windows->display = true;
  SetVirtualGraphics(640, 480);
  EXPECT_EQ(windows->notifications.size(), 1u);
  EXPECT_TRUE(LogEntries().empty());
}
