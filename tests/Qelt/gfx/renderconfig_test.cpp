/*
 * Saves the drawing layer's state on a stack of render configs and checks what comes back. The
 * tests set values, push, change them and compare a numeric snapshot of the layer after a pop. The
 * stacked viewport is the intersection of the viewports held by the entries. Layer and stack are
 * shared static state, and some tests end with entries still pushed while others need an empty
 * stack at the start, so entries must not carry over between tests.
 */
#include "Qelt/gfx/renderconfig.h"

#include "gfxfakes.h"

namespace {

class RenderConfigTest : public GfxTest {
 protected:
  RenderConfigTest() { OpenDevice(1000, 650, 1000, 650); }

  // Colour, alpha, clear colour, blend, origin, scale, rotation and viewport, as numbers.
  static std::vector<double> DrawingState() {
    int r, g, b, cr, cg, cb, x, y, w, h;
    float ox, oy, sx, sy;
    Layer().GetColor(r, g, b);
    Layer().GetClsColor(cr, cg, cb);
    Layer().GetOrigin(ox, oy);
    Layer().GetScale(sx, sy);
    GetGraphicsManager().GetViewport(x, y, w, h);
    return {double(r),
            double(g),
            double(b),
            Layer().GetAlpha(),
            double(cr),
            double(cg),
            double(cb),
            double(Layer().GetBlend()),
            ox,
            oy,
            sx,
            sy,
            Layer().GetRotation(),
            double(x),
            double(y),
            double(w),
            double(h)};
  }

  // After this, a snapshot equals an earlier one only if the old values were really put back.
  static void ChangeEverything() {
    Layer().SetColor(1, 2, 3);
    Layer().SetAlpha(0.25f);
    Layer().SetClsColor(4, 5, 6);
    Layer().SetBlend(LIGHTBLEND);
    Layer().SetOrigin(7, 8);
    Layer().SetScale(2, 3);
    Layer().SetRotation(45);
    GetGraphicsManager().SetViewport(10, 20, 30, 40);
  }

  // A null rectangle becomes an empty vector, so a comparison fails instead of crashing.
  static std::vector<float> Rect(const std::shared_ptr<TRectangle>& rect) {
    return rect ? std::vector<float>{rect->GetX(), rect->GetY(), rect->GetW(), rect->GetH()}
                : std::vector<float>{};
  }
};

}  // namespace

TEST_F(RenderConfigTest, PopOnAnEmptyStackChangesNothing) {
  ChangeEverything();
  const std::vector<double> before = DrawingState();
  EXPECT_FALSE(TRenderConfig::Pop());
  EXPECT_EQ(DrawingState(), before);
}

TEST_F(RenderConfigTest, PushThenPopRestoresAllSevenValues) {
  Layer().SetColor(200, 100, 50);
  Layer().SetAlpha(0.75f);
  Layer().SetClsColor(9, 9, 9);
  GetGraphicsManager().SetViewport(100, 50, 300, 200);
  const std::vector<double> before = DrawingState();
  auto pushed = TRenderConfig::Push();
  EXPECT_EQ(DrawingState(), before);  // a push changes nothing
  EXPECT_EQ(Rect(pushed->viewPort), (std::vector<float>{100, 50, 300, 200}));
  EXPECT_EQ(pushed->clsColor->a, 0.75f);  // the clear colour carries the drawing alpha
  ChangeEverything();
  // Pop returns the very object that Push handed out, not a copy.
  EXPECT_EQ(TRenderConfig::Pop(), pushed);
  EXPECT_EQ(DrawingState(), before);
  EXPECT_TRUE(TRenderConfig::Stack().empty());
}

TEST_F(RenderConfigTest, PopTruncatesTheViewportAndNeverAppliesTheClearAlpha) {
  auto config = TRenderConfig::Push();
  // The stack shares the pushed object, so edits made here decide what Pop applies. The viewport
  // 10.7, 20.2, 100.9, 50.5 is cut to 10, 20, 100, 50 rather than rounded.
  config->viewPort = TRectangle::Create(10.7f, 20.2f, 100.9f, 50.5f);
  // Two different alphas tell which one reaches the layer: the 0.6 of the drawing colour does,
  // this 0.1 does not.
  config->clsColor->a = 0.1f;
  config->color->a = 0.6f;
  TRenderConfig::Pop();
  int x, y, w, h;
  GetGraphicsManager().GetViewport(x, y, w, h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{10, 20, 100, 50}));
  EXPECT_EQ(Layer().GetAlpha(), 0.6f);
}

TEST_F(RenderConfigTest, StackedViewportsIntersect) {
  EXPECT_FALSE(TRenderConfig::GetStackedViewPort());
  GetGraphicsManager().SetViewport(0, 0, 100, 100);
  TRenderConfig::Push();
  GetGraphicsManager().SetViewport(50, 50, 100, 100);
  TRenderConfig::Push();
  // The entries span 0 to 100 and 50 to 150 on each axis, leaving 50 to 100: position 50, size 50.
  EXPECT_EQ(Rect(TRenderConfig::GetStackedViewPort()), (std::vector<float>{50, 50, 50, 50}));
  // The current viewport takes no part in the intersection. Widening it shows that the next call
  // replaces it with the result from the stack.
  GetGraphicsManager().SetViewport(0, 0, 1000, 650);
  TRenderConfig::SetStackedViewPort();
  int x, y, w, h;
  GetGraphicsManager().GetViewport(x, y, w, h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{50, 50, 50, 50}));
  // Disjoint viewports give a negative size, not clamped.
  GetGraphicsManager().SetViewport(300, 300, 10, 10);
  TRenderConfig::Push();
  const std::vector<float> disjoint = Rect(TRenderConfig::GetStackedViewPort());
  EXPECT_EQ(disjoint[0], 300);
  // The left edge 300 lies beyond the right edge 100 of the first entry, so the width turns out
  // negative.
  EXPECT_LT(disjoint[2], 0);
  // The entries themselves are left alone.
  EXPECT_EQ(Rect(TRenderConfig::Stack()[0]->viewPort), (std::vector<float>{0, 0, 100, 100}));
}

TEST_F(RenderConfigTest, AnEmptyStackSetsTheWholeRealScreen) {
  GetGraphicsManager().SetResolution(1000, 650);
  // A small viewport makes the change visible: with no entries to intersect, the full resolution
  // is set instead of keeping this one.
  GetGraphicsManager().SetViewport(10, 10, 10, 10);
  TRenderConfig::SetStackedViewPort();
  int x, y, w, h;
  GetGraphicsManager().GetViewport(x, y, w, h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 1000, 650}));
}

TEST_F(RenderConfigTest, RemoveConfigTakesOneEntryOutAndRestoresNothing) {
  auto first = TRenderConfig::Push();
  Layer().SetColor(10, 10, 10);
  auto middle = TRenderConfig::Push();
  auto last = TRenderConfig::Push();
  Layer().SetColor(99, 99, 99);
  // Takes an entry from the middle; the order of the others is kept.
  EXPECT_EQ(TRenderConfig::RemoveConfig(middle), 0);
  EXPECT_EQ(TRenderConfig::Stack(), (std::vector<std::shared_ptr<TRenderConfig>>{first, last}));
  int r, g, b;
  Layer().GetColor(r, g, b);
  // The last entry holds colour 10, so a restore would have replaced the 99.
  EXPECT_EQ(r, 99);
  TRenderConfig::RemoveConfig(middle);  // not in the stack any more: nothing happens
  EXPECT_EQ(TRenderConfig::Stack().size(), 2u);
  EXPECT_TRUE(TRenderConfig::StaticType().IsRegistered());
}
