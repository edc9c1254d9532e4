/*
 * Opens the graphics context through a table of back ends and keeps the settings used for it.
 * Setters other than SetFullscreen only store their value; InitGraphics later closes an open
 * context, picks a driver with these settings and passes the designed size on to the virtual
 * resolution. The open driver and the table live in a shared state, not in the manager object, so
 * the static functions reach them too. Viewport calls are shifted by the virtual picture's offset
 * on their way to the drawing layer.
 */
#include "Qelt/gfx/graphicsmanager.h"

#include "Qelt/core/logger.h"
#include "Qelt/gfx/notification.h"
#include "Qelt/gfx/virtualgfx.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/glrenderer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr StringView kFunction = u"GraphicsManager.InitGraphics()";

// Indexed by the RENDERER_ constants, so the order here must follow their values 0 to 5.
constexpr StringView kRendererNames[] = {u"OpenGL",     u"DirectX 7",       u"DirectX 9",
                                         u"DirectX 11", u"Buffered OpenGL", u"GL2SDL"};

String Quoted(StringView name) {
  String text(1, u'"');
  text += name;
  text += u'"';
  return text;
}

void Log(StringView message, int type) { TLogger::Log(kFunction, message, type); }

// Absent back ends stay in the table with a function that yields null, so a request for one is
// still found by its id and can be logged by name before the fallback.
std::vector<RendererChoice> PlatformChoices() {
  auto absent = [] { return GraphicsDriverPtr(); };
  return {{absent, TGraphicsManager::RENDERER_DIRECTX11, u"DirectX 11"},
          {absent, TGraphicsManager::RENDERER_DIRECTX9, u"DirectX 9"},
          {absent, TGraphicsManager::RENDERER_DIRECTX7, u"DirectX 7"},
          {OpenGLGraphicsDriver, TGraphicsManager::RENDERER_OPENGL, u"OpenGL"}};
}

struct ModuleState {
  // Null again after a failed opening, which is how InitGraphics detects the failure.
  GraphicsDriverPtr context;
  std::vector<RendererChoice> choices = PlatformChoices();
};

ModuleState& State() { return SharedState<ModuleState>::Get(); }

DrawingLayer& Layer() { return GetDrawingLayer(); }

// A choice table entry with its driver asked for once.
struct Candidate {
  GraphicsDriverPtr driver;
  int id;
  String name;
};

std::vector<Candidate> Candidates() {
  std::vector<Candidate> candidates;
  for (const RendererChoice& choice : State().choices) {
    // An entry without a function counts as absent, just like one whose function returns null.
    candidates.push_back({choice.driver ? choice.driver() : nullptr, choice.id, choice.name});
  }
  return candidates;
}

String KnownRenderers(const std::vector<Candidate>& candidates) {
  String text = u"Known renderers: ";
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i > 0) text += u", ";
    text += candidates[i].name + (candidates[i].driver ? u" [OK]" : u" [--]");
  }
  return text;
}

bool OpenWith(const GraphicsDriverPtr& driver, int width, int height, int depth, int hertz, int flags) {
  // The driver goes into the layer first, since OpenGraphics is not told which one to use.
  Layer().SetGraphicsDriver(driver, flags);
  return Layer().OpenGraphics(width, height, depth, hertz, flags);
}

// Replaces an absent chosen driver by the first present one in table order.
std::size_t SwitchFromAbsent(const std::vector<Candidate>& candidates, std::size_t chosen, int& renderer) {
  Log(Quoted(candidates[chosen].name) + u" not available or incompatible GPU.", LOG_WARNING);
  Log(KnownRenderers(candidates), LOG_WARNING);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i == chosen || !candidates[i].driver) continue;
    Log(u"Switching to " + Quoted(candidates[i].name) + u".", LOG_WARNING);
    renderer = candidates[i].id;
    return i;
  }
  // Nothing else is present, so both the index and renderer stay as they were.
  Log(u"Failed to find an alternative renderer.", LOG_ERROR);
  return chosen;
}

}  // namespace

std::shared_ptr<TGraphicsManager> TGraphicsManager::GetInstance() {
  return InstanceSlot<TGraphicsManager>::Get();
}

int TGraphicsManager::SetResolution(int width, int height) {
  if (realWidth == width && realHeight == height) return 0;
  realWidth = width;
  realHeight = height;
  return 1;
}

void TGraphicsManager::SetDesignedResolution(int width, int height) {
  designedWidth = width;
  designedHeight = height;
}

int TGraphicsManager::SetFullscreen(int value, int reinit) {
  if (value == fullscreen) return 0;
  fullscreen = value;
  // Before the first opening the value is only stored and waits for InitGraphics; with reinit 0 it
  // waits for the next opening.
  if (State().context && Layer().GraphicsOpen() && reinit != 0) InitGraphics();
  return 1;
}

// Any stored value other than 1 reads as 0, so 1 minus this result in SwitchFullscreen is either 0
// or 1.
int TGraphicsManager::GetFullscreen() const { return fullscreen == 1 ? 1 : 0; }

int TGraphicsManager::SetVSync(int value) {
  if (vsync == value) return 0;
  vsync = value;
  return 1;
}

void TGraphicsManager::SetHertz(int value) { hertz = value; }

int TGraphicsManager::SetColordepth(int value) {
  if (colorDepth == value) return 0;
  colorDepth = value;
  return 1;
}

int TGraphicsManager::GetColordepth() const { return colorDepth; }

int TGraphicsManager::SetRenderer(int id) {
  if (renderer == id) return 0;
  renderer = id;
  return 1;
}

int TGraphicsManager::GetRenderer() const { return renderer; }

String TGraphicsManager::GetRendererName(int id) const {
  if (id == -1) id = renderer;
  if (id < 0 || id >= static_cast<int>(std::size(kRendererNames))) return u"UNKNOWN";
  return String(kRendererNames[id]);
}

void TGraphicsManager::SetFlags(int value) { flags = value; }

// Each side falls back on its own: a designed width of 1024 with height -1 on a real 800 x 600
// gives 1024 x 600.
int TGraphicsManager::GetHeight() const { return designedHeight == -1 ? realHeight : designedHeight; }
int TGraphicsManager::GetWidth() const { return designedWidth == -1 ? realWidth : designedWidth; }
int TGraphicsManager::GetRealHeight() const { return realHeight; }
int TGraphicsManager::GetRealWidth() const { return realWidth; }

int TGraphicsManager::HasBlackBars() const {
  if (designedWidth == -1 && designedHeight == -1) return 0;
  return designedWidth != realWidth || designedHeight != realHeight ? 1 : 0;
}

int TGraphicsManager::SwitchFullscreen() { return SetFullscreen(1 - GetInstance()->GetFullscreen(), 1); }

void TGraphicsManager::InitGraphics() {
  Log(u"Initializing graphics.", LOG_DEBUG);
  // This has to be tested before the reset below; afterwards the context is always null and each
  // reopening would run this set-up again.
  if (!State().context) InitVirtualGraphics();
  if (State().context) {
    Layer().CloseGraphics();
    State().context.reset();
  }
  _InitGraphicsWin32();
  if (!State().context) {
    Log(u"Failed to initialize graphics.", LOG_ERROR);
    Throw(u"Failed to initialize graphics! No render engine available.");
  }
  Log(u"Initialized graphics with " + Quoted(GetRendererName(-1)) + u".", LOG_DEBUG);
  // These defaults are applied after every successful opening, not just the first, so a context
  // reopened by SetFullscreen starts with the same drawing state.
  Layer().SetBlend(ALPHABLEND);
  Layer().SetMaskColor(0, 0, 0);
  Layer().HideMouse();
  // Without a designed size both getters return the real one, and the virtual picture is as large
  // as the window.
  SetVirtualGraphics(GetWidth(), GetHeight(), 0);
  Log(u"Initialized virtual graphics (for optional letterboxes).", LOG_DEBUG);
}

void TGraphicsManager::_InitGraphicsDefault() {
  Log(u"SetGraphicsDriver " + Quoted(u"OpenGL") + u".", LOG_DEBUG);
  GraphicsDriverPtr driver;
  for (const RendererChoice& choice : State().choices) {
    // The loop does not stop at a match, so if several entries carry this id, the last one with a
    // function decides.
    if (choice.id == RENDERER_OPENGL && choice.driver) driver = choice.driver();
  }
  renderer = RENDERER_OPENGL;
  const bool opened = OpenWith(driver, realWidth, realHeight, colorDepth * fullscreen, hertz, flags);
  State().context = opened ? driver : nullptr;
}

void TGraphicsManager::_InitGraphicsWin32() {
  // renderer is passed by reference and comes back as the one that opened after a fallback, so the
  // next InitGraphics starts from that one and not from the earlier request.
  State().context =
      CreateGraphicsWithFallback(renderer, realWidth, realHeight, colorDepth, fullscreen, hertz, flags);
}

// Works in two stages: an absent driver is replaced before anything is opened, and a present one
// that fails to open is followed by the other present ones in table order. With the platform table
// and renderer 2, DirectX 9 is absent, the search passes DirectX 11 and 7, sets renderer to 0 and
// opens OpenGL if its driver is there.
GraphicsDriverPtr TGraphicsManager::CreateGraphicsWithFallback(int& renderer, int width, int height,
                                                               int depth, int fullscreen, int hertz,
                                                               int flags) {
  const std::vector<Candidate> candidates = Candidates();
  if (candidates.empty()) return nullptr;
  // An id that is not in the table, such as 4 with the platform table, starts from the first
  // entry.
  std::size_t chosen = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i].id == renderer) {
      chosen = i;
      break;
    }
  }
  if (!candidates[chosen].driver) chosen = SwitchFromAbsent(candidates, chosen, renderer);

  // fullscreen takes effect only through the depth: depth 16 is passed as 16 with fullscreen 1 and
  // as 0 with fullscreen 0.
  const int contextDepth = depth * fullscreen;
  const Candidate& first = candidates[chosen];
  Log(u"SetGraphicsDriver " + Quoted(first.name) + u".", LOG_DEBUG);
  if (OpenWith(first.driver, width, height, contextDepth, hertz, flags)) return first.driver;

  Log(u"Failed to create graphic context with " + Quoted(first.name) + u". Trying alternative renderers.",
      LOG_DEBUG);
  Notify(u"Failed to open graphics context for " + Quoted(first.name) + u". Trying alternative renderers.",
         false);
  // The entry that has just failed is skipped, and renderer changes only once an alternative has
  // really opened.
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i == chosen || !candidates[i].driver) continue;
    if (OpenWith(candidates[i].driver, width, height, contextDepth, hertz, flags)) {
      Log(u"Found alternative renderer " + Quoted(candidates[i].name) + u".", LOG_DEBUG);
      renderer = candidates[i].id;
      return candidates[i].driver;
    }
  }
  Log(u"Failed to find an alternative way to create the graphics context.", LOG_ERROR);
  // Takes the last failed driver out of the layer, so none stays set without a context.
  Layer().SetGraphicsDriver(nullptr);
  return nullptr;
}

void TGraphicsManager::ResetVirtualGraphicsArea() { TVirtualGfx::ResetVirtualGraphicsArea(); }
void TGraphicsManager::SetupVirtualGraphicsArea() { TVirtualGfx::SetupVirtualGraphicsArea(); }

void TGraphicsManager::Cls() {
  int x, y, w, h;
  Layer().GetViewport(x, y, w, h);
  // The viewport is widened to the device for the clearing and put back afterwards, so callers
  // keep the one they had set.
  Layer().SetViewport(0, 0, Layer().DeviceWidth(), Layer().DeviceHeight());
  Layer().Cls();
  Layer().SetViewport(x, y, w, h);
}

void TGraphicsManager::Flip(int restrictFPS) {
  // restrictFPS matters only while vsync is 0.
  if (vsync != 0) {
    Layer().Flip(1);
  } else {
    Layer().Flip(restrictFPS != 0 ? -1 : 0);
  }
}

void TGraphicsManager::SetViewport(int x, int y, int w, int h) {
  const TVirtualGfx& v = *TVirtualGfx::getInstance();
  const int left = std::max(0, x), top = std::max(0, y);
  // The size is limited in designed coordinates before the offset is added. In an 800 x 600
  // picture with offsets 0 and 50, a request of x 700, y 0, w 200, h 100 becomes x 700, y 50, w
  // 100, h 100.
  const int width = std::min(w, v.VirtualWidth() - left);
  const int height = std::min(h, v.VirtualHeight() - top);
  Layer().SetViewport(left + v.vxoff, top + v.vyoff, width, height);
}

void TGraphicsManager::GetViewport(int& x, int& y, int& w, int& h) const {
  const TVirtualGfx& v = *TVirtualGfx::getInstance();
  Layer().GetViewport(x, y, w, h);
  // Takes off the offsets that SetViewport adds, which brings the layer's position back to
  // designed coordinates.
  x -= v.vxoff;
  y -= v.vyoff;
}

int TGraphicsManager::EnableSmoothLines() {
  if (renderer != RENDERER_OPENGL && renderer != RENDERER_BUFFEREDOPENGL && renderer != RENDERER_GL2SDL) {
    return 0;
  }
  Layer().EnableSmoothLines();
  return 1;
}

// This is the live table: a change takes effect at the next opening, because the candidates are
// collected anew each time.
std::vector<RendererChoice>& TGraphicsManager::RendererChoices() { return State().choices; }

const GraphicsDriverPtr& TGraphicsManager::CurrentContext() { return State().context; }

TGraphicsManager& GetGraphicsManager() { return *TGraphicsManager::GetInstance(); }

void InitModuleGraphicsManager() {
  ZEVRA_INIT_ONCE();
  InitModuleLogger();
  InitModuleDrawingLayer();
  InitModuleVirtualGfx();
  InitModuleGraphicsManagerWin32();
  RegisterType<TGraphicsManager>();
}

void InitModuleGraphicsManagerWin32() {
  ZEVRA_INIT_ONCE();
  InitModuleVirtualGfx();
  // Replaces the whole table, so entries put in through RendererChoices before this runs are lost.
  TGraphicsManager::RendererChoices() = PlatformChoices();
}
