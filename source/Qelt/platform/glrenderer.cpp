/*
 * Draws shapes and image frames into an SDL window through fixed-function OpenGL, queuing
 * triangles and sending them in runs that share texture, blend mode and scissor. A drawing method
 * maps its shape to device pixels, calls Use with the run's key, then appends triangles; Use
 * flushes the earlier run when the key changes. Clearing, swapping, reading back and uploading
 * flush first, because queued triangles must reach OpenGL before them. Textures are kept with the
 * image frames and carry the generation of the context that made them, so a reopened window makes
 * new ones.
 */
#include "Qelt/platform/glrenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>

#include "Qelt/platform/framepacer.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/sdlinput.h"
#include "Qelt/platform/window.h"

namespace {

// Flush hands this layout to OpenGL as it lies in memory: position at byte 0, texture coordinates
// at 8, colour at 16, 20 bytes in total. A changed field needs the matching pointer call in Flush
// changed too.
struct Vertex {
  float x, y, u, v;
  uint8_t r, g, b, a;
};

struct Rgba {
  uint8_t r, g, b, a;
};

// What a run of triangles shares: one draw call per run.
struct BatchKey {
  GLuint texture = 0;
  int blend = ALPHABLEND;
  IntRect scissor;
  bool operator==(const BatchKey&) const = default;
};

// Clamps before narrowing, so 300 becomes 255 and -5 becomes 0 instead of wrapping round.
uint8_t ChannelByte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// Rounds to the nearest step: 0.5 gives floor(127.5 + 0.5) = 128. The negated test also sends NaN
// to 0, which a plain alpha <= 0 would let through to the cast.
uint8_t AlphaByte(float alpha) {
  if (!(alpha > 0)) return 0;
  if (alpha >= 1) return 255;
  return static_cast<uint8_t>(std::floor(alpha * 255.0f + 0.5f));
}

Rgba PaintOf(const DrawState& state) {
  return {ChannelByte(state.colorR), ChannelByte(state.colorG), ChannelByte(state.colorB),
          AlphaByte(state.alpha)};
}

// Folds unknown modes into ALPHABLEND before they enter a BatchKey, so two modes that draw alike
// also compare equal and share a run.
int KnownBlend(int blend) {
  return blend == MASKBLEND || blend == SOLIDBLEND || blend == LIGHTBLEND ? blend : ALPHABLEND;
}

bool Finite(double value) { return std::isfinite(value); }

// Uses the steady clock, so a change of the system time cannot distort the swap time measured in
// Flip.
int64_t NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The context whose textures are alive: textures of an earlier context died with it.
uint64_t g_liveGeneration = 0;
// Counts up and is not reset on closing, so a texture from an earlier context cannot match a later
// one. The first context gets 1, which leaves 0 to mean that none is live.
uint64_t g_generations = 0;
GLRenderer::Context* g_liveContext = nullptr;

// One image frame's texture.
class GLTexture : public FrameResource {
 public:
  // OpenGL's name for the texture, meaningful only in the context given by generation; a later
  // context may hand out the same number again.
  GLuint id = 0;
  // The frame version last uploaded; TextureOf compares it with the image's current one to decide
  // on a new upload.
  uint64_t version = 0;
  uint64_t generation = 0;
  ~GLTexture() override;
};

}  // namespace

struct GLRenderer::Context {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  int width = 0, height = 0;
  int stencilBits = 0;
  bool vsyncAvailable = false;
  int swapInterval = 0;
  int batches = 0;
  FramePacer pacer;
  GLuint whiteTexture = 0;
  std::vector<Vertex> vertices;
  // The state the queued vertices are to be drawn with. It may change only after Flush, or they
  // would be drawn with the wrong texture, blend or clipping.
  BatchKey key;
  // False while OpenGL's binding may differ from key, as after an upload or in a new context; the
  // next Use then applies its key even if it equals the old one.
  bool keyApplied = false;
  IntRect scissor{-1, -1, -1, -1};  // the one OpenGL has

  ~Context() { Close(); }

  bool Open(const GraphicsMode& mode, int stencil);
  void Close();
  void SetUpState();

  // Batching.
  void Use(const BatchKey& wanted);
  void ApplyKey();
  void Flush();
  void SetScissor(const IntRect& rect);
  void Triangle(const Vertex& a, const Vertex& b, const Vertex& c);
  // The shape rectangle [u0, u1] x [v0, v1] through map, textured with [s0, s1] x [t0, t1].
  void Quad(const Affine& map, double u0, double u1, double v0, double v1, float s0, float s1, float t0,
            float t1, Rgba paint);
  // A filled quad of device points (untextured).
  void DeviceQuad(const double* px, const double* py, Rgba paint);
  // Shapes use the white texture instead of switching texturing off, so consecutive shapes with
  // the same blend and viewport fall into one run.
  BatchKey ShapeKey(const DrawState& state) const {
    return {whiteTexture, KnownBlend(state.blend), DeviceViewport(state)};
  }

  // Textures.
  GLuint TextureOf(TImage& image, int frame);
  void Upload(GLTexture& texture, const TImage& image, int frame, bool fresh);
  // Draws the queued triangles that still need a texture about to be deleted. If OpenGL later
  // reuses the name, the new texture passes through Upload, which clears keyApplied, so the stale
  // key is not taken as bound.
  void Forget(GLuint texture) {
    if (key.texture == texture) Flush();
  }

  void Polygon(const DrawState& state, const std::vector<double>& px, const std::vector<double>& py);
};

namespace {

// Deletes the name only while the context that made it is live. An image can outlive the window,
// and the same number in a newer context could belong to another frame's texture.
GLTexture::~GLTexture() {
  if (generation == 0 || generation != g_liveGeneration || !g_liveContext) return;
  g_liveContext->Forget(id);
  glDeleteTextures(1, &id);
}

Vertex At(double x, double y, float u, float v, Rgba paint) {
  return {static_cast<float>(x), static_cast<float>(y), u, v, paint.r, paint.g, paint.b, paint.a};
}

// Starts by switching both tests off, so nothing of the previous mode remains; SOLIDBLEND needs no
// more than that.
void ApplyBlend(int blend) {
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_BLEND);
  switch (blend) {
    case MASKBLEND:
      glEnable(GL_ALPHA_TEST);
      // The alpha tested is texel times paint: an opaque texel with paint alpha 128 gives 0.502
      // and is drawn, with 127 it gives 0.498 and is dropped.
      glAlphaFunc(GL_GEQUAL, 0.5f);
      break;
    case SOLIDBLEND:
      break;
    case LIGHTBLEND:
      glEnable(GL_BLEND);
      // Adds the source, scaled by its alpha, to what is there: 200 at about half alpha over 100
      // gives about 200, and sums above 255 saturate.
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
    default:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      break;
  }
}

}  // namespace

// Makes the window and context and marks them live. On failure no window or context is left
// behind, so OpenContext can call it again with another stencil size.
bool GLRenderer::Context::Open(const GraphicsMode& mode, int stencil) {
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both; the reset drops values from an earlier attempt.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, stencil);
  // SDL unloads the OpenGL library with the last OpenGL window; a reference of our own keeps it
  // (and the driver it loaded) for the run, so reopening a window is cheap and the driver's lasting
  // allocations stay reachable.
  static const bool libraryLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
  // The load is tried once per run and its result kept, so after a failure later calls stop here
  // too.
  if (!libraryLoaded) return false;
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (mode.depth != 0) flags |= SDL_WINDOW_FULLSCREEN;
  window = SDL_CreateWindow(ToUtf8(AppTitle()).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            mode.width, mode.height, flags);
  if (!window) return false;
  if (mode.depth != 0) {
    // Format 0 leaves the pixel format to SDL. The result is not checked, so a refused mode does
    // not make opening fail.
    SDL_DisplayMode display{0, mode.width, mode.height, mode.hertz, nullptr};
    SDL_SetWindowDisplayMode(window, &display);
  }
  gl = SDL_GL_CreateContext(window);
  if (!gl || SDL_GL_MakeCurrent(window, gl) != 0) {
    Close();
    return false;
  }
  // The drawable size can differ from the size asked for; the projection, the scissor flip and
  // GrabPixmap all work from the actual one.
  SDL_GL_GetDrawableSize(window, &width, &height);
  // The context may have other stencil bits than requested. Polygon chooses its method by this
  // value, so a failed query counts as none.
  if (SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencilBits) != 0) stencilBits = 0;
  // Some drivers accept the call without effect, so the interval is read back before vertical sync
  // counts as available.
  vsyncAvailable = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
  swapInterval = vsyncAvailable ? 1 : 0;
  if (!vsyncAvailable) SDL_GL_SetSwapInterval(0);
  pacer.SetRate(mode.hertz > 0 ? mode.hertz : 60);
  SetUpState();
  g_liveGeneration = ++g_generations;
  g_liveContext = this;
  return true;
}

// Sets the state that later drawing takes for granted and does not set again. It needs the new
// context current and width and height filled in.
void GLRenderer::Context::SetUpState() {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Makes one unit one pixel with the origin at the top left and y downwards, so device
  // coordinates go into the vertices unchanged.
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  // Mirrored images and negative sizes reverse the winding of their triangles; with culling on
  // they could vanish.
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  // Multiplies texel by vertex colour: images are tinted by the paint, and the white texel yields
  // the paint itself.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture);
  glBindTexture(GL_TEXTURE_2D, whiteTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

  glEnable(GL_SCISSOR_TEST);
  // The scissor field starts at -1 values, so this first call differs from it and does reach
  // OpenGL.
  SetScissor({0, 0, width, height});
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The white texture was bound directly, not through ApplyKey, and key may date from an earlier
  // context.
  keyApplied = false;
}

// Can be called repeatedly and on a half-opened context. OpenGL objects go while the context still
// exists, the context goes before its window, and queued triangles are dropped undrawn. Clearing
// the live generation makes surviving GLTexture objects skip their delete.
void GLRenderer::Context::Close() {
  if (gl) {
    vertices.clear();
    if (whiteTexture) glDeleteTextures(1, &whiteTexture);
    whiteTexture = 0;
    SDL_GL_DeleteContext(gl);
    gl = nullptr;
  }
  if (g_liveContext == this) {
    g_liveContext = nullptr;
    g_liveGeneration = 0;
  }
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
  width = height = 0;
  keyApplied = false;
  scissor = {-1, -1, -1, -1};
}

// Takes a top-down rectangle and skips the call when OpenGL already has it. In a 600-pixel-high
// window, y = 10 and h = 100 give a bottom edge of 600 - 10 - 100 = 490.
void GLRenderer::Context::SetScissor(const IntRect& rect) {
  if (rect == scissor) return;
  scissor = rect;
  // OpenGL counts rows from the bottom.
  glScissor(rect.x, height - rect.y - rect.h, rect.w, rect.h);
}

// Must come before the triangles it is meant for. The flush has to precede the new key, because
// the queued triangles belong to the old one.
void GLRenderer::Context::Use(const BatchKey& wanted) {
  if (keyApplied && key == wanted) return;
  Flush();
  key = wanted;
  ApplyKey();
}

void GLRenderer::Context::ApplyKey() {
  glBindTexture(GL_TEXTURE_2D, key.texture);
  ApplyBlend(key.blend);
  SetScissor(key.scissor);
  keyApplied = true;
}

// Sends the queue as one draw call. OpenGL reads the client arrays during glDrawArrays, so the
// vector may be cleared right after it. With an empty scissor the triangles are discarded without
// a call and not counted.
void GLRenderer::Context::Flush() {
  if (vertices.empty()) return;
  if (!key.scissor.IsEmpty()) {
    const auto* base = reinterpret_cast<const uint8_t*>(vertices.data());
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), base + offsetof(Vertex, x));
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), base + offsetof(Vertex, u));
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), base + offsetof(Vertex, r));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++batches;
  }
  vertices.clear();
}

void GLRenderer::Context::Triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
}

// Splits the rectangle along the diagonal from (u0, v0) to (u1, v1), so the triangles meet without
// overlapping and blended pixels are painted once.
void GLRenderer::Context::Quad(const Affine& map, double u0, double u1, double v0, double v1, float s0,
                               float s1, float t0, float t1, Rgba paint) {
  const Vertex a = At(map.X(u0, v0), map.Y(u0, v0), s0, t0, paint);
  const Vertex b = At(map.X(u1, v0), map.Y(u1, v0), s1, t0, paint);
  const Vertex c = At(map.X(u1, v1), map.Y(u1, v1), s1, t1, paint);
  const Vertex d = At(map.X(u0, v1), map.Y(u0, v1), s0, t1, paint);
  // One test covers eight coordinates: an infinity or NaN stays non-finite through the sum, and
  // opposite infinities give NaN.
  if (!Finite(a.x + a.y + b.x + b.y + c.x + c.y + d.x + d.y)) return;
  Triangle(a, b, c);
  Triangle(a, c, d);
}

// Takes the corners in order around the outline. It returns before queuing anything if one is not
// finite, so no half quad is left.
void GLRenderer::Context::DeviceQuad(const double* px, const double* py, Rgba paint) {
  Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    if (!Finite(px[i]) || !Finite(py[i])) return;
    v[i] = At(px[i], py[i], 0.5f, 0.5f, paint);
  }
  Triangle(v[0], v[1], v[2]);
  Triangle(v[0], v[2], v[3]);
}

// Returns a texture holding the frame's current pixels. A slot that is empty, holds another kind
// of resource or dates from an earlier context gets a new texture; otherwise pixels are sent again
// only when the version differs. It may flush and rebind, so call it before Use.
GLuint GLRenderer::Context::TextureOf(TImage& image, int frame) {
  std::shared_ptr<FrameResource>* slot = image.FrameResourceSlot(frame);
  auto* texture = dynamic_cast<GLTexture*>(slot->get());
  if (!texture || texture->generation != g_liveGeneration) {
    auto fresh = std::make_shared<GLTexture>();
    glGenTextures(1, &fresh->id);
    fresh->generation = g_liveGeneration;
    Upload(*fresh, image, frame, true);
    *slot = fresh;
    return fresh->id;
  }
  if (texture->version != image.FrameVersion(frame)) Upload(*texture, image, frame, false);
  return texture->id;
}

void GLRenderer::Context::Upload(GLTexture& texture, const TImage& image, int frame, bool fresh) {
  // Pending triangles may use the old pixels, and binding changes the batch's texture.
  Flush();
  keyApplied = false;
  const TPixmap* pixels = image.FramePixmap(frame);
  glBindTexture(GL_TEXTURE_2D, texture.id);
  // The row length counts pixels, not bytes: a pitch of 256 bytes is 64 four-byte pixels. This
  // lets rows with padding upload without a copy.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, pixels->Pitch() / 4);
  // Filter and wrap settings are made once, with the texture; later uploads replace only pixels
  // and do not look at the image's flags again.
  if (fresh) {
    const bool filtered = (image.Flags() & FILTEREDIMAGE) != 0;
    const bool mipmapped = (image.Flags() & MIPMAPPEDIMAGE) != 0;
    const GLint mag = filtered ? GL_LINEAR : GL_NEAREST;
    GLint min = mag;
    if (mipmapped) min = filtered ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Has to be set before the pixels arrive: OpenGL then builds the smaller levels whenever level
    // 0 is written, including by the later partial uploads.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, mipmapped ? GL_TRUE : GL_FALSE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width(), image.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels->Row(0));
  } else {
    // Reuses the existing storage, which relies on the frame keeping the size it had at the first
    // upload.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.Width(), image.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels->Row(0));
  }
  // Unpack state is global to the context; left set, it would skew the next upload that expects
  // tightly packed rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  texture.version = image.FrameVersion(frame);
}

// Fills a polygon of device points, which may be concave or cross itself. It needs at least three
// points, which DrawPoly ensures: the fan starts from px[0], and the bounding box dereferences the
// extremes.
void GLRenderer::Context::Polygon(const DrawState& state, const std::vector<double>& px,
                                  const std::vector<double>& py) {
  for (std::size_t i = 0; i < px.size(); ++i) {
    if (!Finite(px[i]) || !Finite(py[i])) return;
  }
  const Rgba paint = PaintOf(state);
  const BatchKey wanted = ShapeKey(state);
  Use(wanted);
  // Triangles from the first point to each following edge: five points give three triangles. For a
  // concave outline some of them cover ground outside it.
  auto fan = [&] {
    const Vertex first = At(px[0], py[0], 0.5f, 0.5f, paint);
    for (std::size_t i = 1; i + 1 < px.size(); ++i) {
      Triangle(first, At(px[i], py[i], 0.5f, 0.5f, paint), At(px[i + 1], py[i + 1], 0.5f, 0.5f, paint));
    }
  };
  if (stencilBits == 0) {  // convex polygons still come out right
    fan();
    return;
  }
  // Even-odd fill: the fan inverts the stencil, the bounding box is drawn where it is set.
  Flush();
  glEnable(GL_STENCIL_TEST);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  // The fan is to mark the stencil only, so colour writes are off until it has been flushed.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glStencilFunc(GL_ALWAYS, 0, 1);
  // Each triangle flips the pixels it covers. One covered once or three times ends up set and is
  // filled; one covered twice, such as a notch reached by two fan triangles, is back at 0 and
  // stays empty.
  glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
  fan();
  // Without this flush the fan would still be queued when the colour mask and stencil test change,
  // and would be drawn under the wrong state.
  Flush();
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilFunc(GL_NOTEQUAL, 0, 1);
  glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
  const auto [minX, maxX] = std::minmax_element(px.begin(), px.end());
  const auto [minY, maxY] = std::minmax_element(py.begin(), py.end());
  const double bx[4] = {*minX, *maxX, *maxX, *minX}, by[4] = {*minY, *minY, *maxY, *maxY};
  // Painting the box once through the stencil blends each inside pixel a single time, however many
  // fan triangles overlapped there.
  DeviceQuad(bx, by, paint);
  Flush();
  glDisable(GL_STENCIL_TEST);
}

GLRenderer::GLRenderer() : context_(std::make_unique<Context>()), videoStarted_(StartSdlVideo()) {}

GLRenderer::~GLRenderer() { CloseContext(); }

// Closes an open window first. A context with 8 stencil bits is tried before one without; the
// latter still opens, but Polygon then falls back to the bare fan.
bool GLRenderer::OpenContext(const GraphicsMode& mode) {
  CloseContext();
  if (!videoStarted_ || mode.width <= 0 || mode.height <= 0) return false;
  if (!context_->Open(mode, 8) && !context_->Open(mode, 0)) return false;
  SetAppWindow(context_->window);
  SetEventPump(PumpSdlEvents);
  return true;
}

// Takes the event pump and the window pointer away from the rest of the program before the window
// is destroyed. Does nothing when no window is open, so the destructor can call it regardless.
void GLRenderer::CloseContext() {
  if (!context_->window) return;
  SetEventPump({});
  SetAppWindow(nullptr);
  context_->Close();
}

bool GLRenderer::HasContext() const { return context_->gl != nullptr; }
int GLRenderer::DeviceWidth() const { return context_->width; }
int GLRenderer::DeviceHeight() const { return context_->height; }
bool GLRenderer::HasVSync() const { return context_->vsyncAvailable; }
int GLRenderer::BatchesDrawn() const { return context_->batches; }

// Clears only the state's viewport, since glClear obeys the scissor. Earlier triangles are flushed
// first, or they would appear on top of the cleared area.
void GLRenderer::Cls(const DrawState& state) {
  Context& c = *context_;
  c.Flush();
  c.SetScissor(DeviceViewport(state));
  glClearColor(ChannelByte(state.clsR) / 255.0f, ChannelByte(state.clsG) / 255.0f,
               ChannelByte(state.clsB) / 255.0f, 1.0f);
  if (!c.scissor.IsEmpty()) glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderer::Flip(int sync) {
  Context& c = *context_;
  c.Flush();
  const int interval = sync > 0 && c.vsyncAvailable ? 1 : 0;
  // The stored interval changes only if SDL accepted the new one, so the test after the swap uses
  // what is in force.
  if (interval != c.swapInterval && SDL_GL_SetSwapInterval(interval) == 0) c.swapInterval = interval;
  const int64_t before = NowMicros();
  SDL_GL_SwapWindow(c.window);
  // A swap that blocked for a while waited for the display: no pacing needed on top of it.
  const bool synced = c.swapInterval == 1 && NowMicros() - before > 2000;
  // With vertical sync on, a swap of 12000 microseconds counts as having waited and restarts the
  // pacer; one of 300 did not wait, so the pacer is used. With sync 0 neither happens.
  if (sync != 0) synced ? c.pacer.Restart() : c.pacer.Pace();
  PollSystem();
}

void GLRenderer::DrawRect(const DrawState& state, float x, float y, float w, float h) {
  Context& c = *context_;
  c.Use(c.ShapeKey(state));
  c.Quad(ShapeToDevice(state, x, y), 0, w, 0, h, 0.5f, 0.5f, 0.5f, 0.5f, PaintOf(state));
}

void GLRenderer::DrawLine(const DrawState& state, float x0, float y0, float x1, float y1, bool lastPixel) {
  Context& c = *context_;
  // Puts the shape's origin at the line's start, so the map's translation is the start point in
  // device pixels and the end is mapped as an offset from it.
  const Affine map = ShapeToDevice(state, x0, y0);
  const double ax = map.tx, ay = map.ty;
  const double bx = map.X(x1 - x0, y1 - y0), by = map.Y(x1 - x0, y1 - y0);
  if (!Finite(ax) || !Finite(ay) || !Finite(bx) || !Finite(by)) return;
  // Scales the width by the mean of the two axis scales: width 2 at scales 1 and 2 gives 3 pixels.
  // At 1 or less the one-pixel method below is used.
  const double width = state.lineWidth * (state.DeviceScaleX() + state.DeviceScaleY()) / 2;
  c.Use(c.ShapeKey(state));
  const Rgba paint = PaintOf(state);
  if (width > 1) {
    // The rectangle around the segment between the two end pixels' centres.
    const double length = std::hypot(bx - ax, by - ay);
    // A zero-length segment has no direction to build a normal from, and the division below would
    // fail. lastPixel plays no part in wide lines.
    if (!(length > 0)) return;
    // Half the width along the segment's normal: for a horizontal segment of width 4 this is 2
    // pixels up and 2 down.
    const double nx = -(by - ay) / length * width / 2, ny = (bx - ax) / length * width / 2;
    const double cx0 = ax + 0.5, cy0 = ay + 0.5, cx1 = bx + 0.5, cy1 = by + 0.5;
    const double px[4] = {cx0 + nx, cx1 + nx, cx1 - nx, cx0 - nx};
    const double py[4] = {cy0 + ny, cy1 + ny, cy1 - ny, cy0 - ny};
    c.DeviceQuad(px, py, paint);
    return;
  }
  // A thin line covers one pixel per step along its longer axis: a band one pixel across that
  // axis, from half a step before the start pixel's centre to half a step before or after the
  // end pixel's centre.
  const double sx = std::floor(ax) + 0.5, sy = std::floor(ay) + 0.5;
  const double dx = std::floor(bx) + 0.5 - sx, dy = std::floor(by) + 0.5 - sy;
  const double steps = std::max(std::abs(dx), std::abs(dy));
  // Both ends lie in one pixel. This also keeps the division by steps below from dividing by zero.
  if (steps == 0) {
    if (!lastPixel) return;
    const double px[4] = {sx - 0.5, sx + 0.5, sx + 0.5, sx - 0.5};
    const double py[4] = {sy - 0.5, sy - 0.5, sy + 0.5, sy + 0.5};
    c.DeviceQuad(px, py, paint);
    return;
  }
  // From pixel column 2 to 6, dx and steps are 4: t0 = -0.125 and t1 = 1.125 give a band from x =
  // 2 to 7, five pixels. Without the last pixel t1 is 0.875 and the band ends at 6, four pixels.
  const double t0 = -0.5 / steps, t1 = lastPixel ? 1 + 0.5 / steps : 1 - 0.5 / steps;
  const bool alongX = std::abs(dx) >= std::abs(dy);
  // Widens the band by half a pixel to either side across the longer axis, so it is one pixel
  // thick there and a column, or row for steep lines, gets one pixel.
  const double ox = alongX ? 0 : 0.5, oy = alongX ? 0.5 : 0;
  const double ex0 = sx + dx * t0, ey0 = sy + dy * t0, ex1 = sx + dx * t1, ey1 = sy + dy * t1;
  const double px[4] = {ex0 - ox, ex1 - ox, ex1 + ox, ex0 + ox};
  const double py[4] = {ey0 - oy, ey1 - oy, ey1 + oy, ey0 + oy};
  c.DeviceQuad(px, py, paint);
}

void GLRenderer::DrawOval(const DrawState& state, float x, float y, float w, float h) {
  Context& c = *context_;
  const Affine map = ShapeToDevice(state, x, y);
  const double rx = w / 2.0, ry = h / 2.0;
  // Estimates the largest radius in device pixels, from which the segment count follows: a reach
  // of 20 gives pi * sqrt(100) = 31.4, so 32 segments.
  const double reach = std::max({std::abs(map.a), std::abs(map.b), std::abs(map.c), std::abs(map.d)}) *
                       std::max(std::abs(rx), std::abs(ry));
  // Rejects ovals of no size; the negated comparison catches NaN as well.
  if (!(reach > 0) || !Finite(reach) || !map.IsUsable()) return;
  // Enough segments that the polygon stays within a tenth of a pixel of the ellipse.
  const int segments =
      std::clamp(static_cast<int>(std::ceil(std::numbers::pi * std::sqrt(5 * reach))), 8, 1024);
  c.Use(c.ShapeKey(state));
  const Rgba paint = PaintOf(state);
  const Vertex centre = At(map.X(rx, ry), map.Y(rx, ry), 0.5f, 0.5f, paint);
  auto point = [&](int i) {
    const double angle = 2 * std::numbers::pi * i / segments;
    const double u = rx + rx * std::cos(angle), v = ry + ry * std::sin(angle);
    return At(map.X(u, v), map.Y(u, v), 0.5f, 0.5f, paint);
  };
  Vertex previous = point(0);
  // Runs up to and including segments, whose angle is the full turn, so the last triangle closes
  // the ring.
  for (int i = 1; i <= segments; ++i) {
    const Vertex next = point(i);
    c.Triangle(centre, previous, next);
    previous = next;
  }
}

// Takes alternating x and y values. A last x without its y is ignored, so seven values make three
// points; fewer than three points draw nothing.
void GLRenderer::DrawPoly(const DrawState& state, const std::vector<float>& xy) {
  const Affine map = ShapeToDevice(state, 0, 0);
  std::vector<double> px, py;
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
    px.push_back(map.X(xy[i], xy[i + 1]));
    py.push_back(map.Y(xy[i], xy[i + 1]));
  }
  if (px.size() >= 3) context_->Polygon(state, px, py);
}

void GLRenderer::DrawSubImageRect(const DrawState& state, TImage& image, int frame, float x, float y, float w,
                                  float h, float sx, float sy, float sw, float sh, float hx, float hy) {
  Context& c = *context_;
  const Affine map = TexelsToDevice(state, x, y, w, h, sx, sy, sw, sh, hx, hy);
  // The texel rectangle, limited to the frame, as the software renderer draws it.
  const double u0 = std::max(0.0, double{std::min(sx, sx + sw)});
  // Limiting is done in texels and the map stays the same, so the picture is trimmed, not
  // squeezed: in a 64-wide image, sx = -8 and sw = 24 leave texels 0 to 16, or 0 to 0.25 in
  // texture coordinates.
  const double u1 = std::min(static_cast<double>(image.Width()), double{std::max(sx, sx + sw)});
  const double v0 = std::max(0.0, double{std::min(sy, sy + sh)});
  const double v1 = std::min(static_cast<double>(image.Height()), double{std::max(sy, sy + sh)});
  // Leaves before TextureOf, so a part wholly outside the frame causes no upload.
  if (!(u0 < u1 && v0 < v1) || !map.IsUsable()) return;
  const GLuint texture = c.TextureOf(image, frame);
  c.Use({texture, KnownBlend(state.blend), DeviceViewport(state)});
  const auto iw = static_cast<float>(image.Width()), ih = static_cast<float>(image.Height());
  c.Quad(map, u0, u1, v0, v1, static_cast<float>(u0) / iw, static_cast<float>(u1) / iw,
         static_cast<float>(v0) / ih, static_cast<float>(v1) / ih, PaintOf(state));
}

// Returns only the part of the rectangle inside the window, so the result can be smaller than
// asked: x = -10 and w = 50 give 40 columns from x = 0. It is null when nothing remains, as with a
// closed context, whose size is 0.
PixmapPtr GLRenderer::GrabPixmap(int x, int y, int w, int h) {
  Context& c = *context_;
  c.Flush();
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  // Adds in 64 bits, since x + w could overflow an int for a very large w.
  const int x1 = static_cast<int>(std::min<int64_t>(c.width, int64_t{x} + w));
  const int y1 = static_cast<int>(std::min<int64_t>(c.height, int64_t{y} + h));
  if (x0 >= x1 || y0 >= y1) return nullptr;
  const int gw = x1 - x0, gh = y1 - y0;
  std::vector<uint8_t> rows(static_cast<std::size_t>(gw) * gh * 4);
  glReadBuffer(GL_BACK);
  glReadPixels(x0, c.height - y1, gw, gh, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  PixmapPtr pixmap = TPixmap::Create(gw, gh, PF_RGBA8888);
  for (int row = 0; row < gh; ++row) {
    // OpenGL's rows run bottom-up.
    const uint8_t* source = rows.data() + static_cast<std::size_t>(gh - 1 - row) * gw * 4;
    uint8_t* target = pixmap->Row(row);
    std::memcpy(target, source, static_cast<std::size_t>(gw) * 4);
    // Makes the picture opaque, whatever alpha the back buffer returned.
    for (int i = 0; i < gw; ++i) target[i * 4 + 3] = 255;
  }
  return pixmap;
}

// The setting belongs to the current context, so it has to be made again after the window is
// reopened.
bool GLRenderer::EnableSmoothLines() {
  if (!HasContext()) return false;
  glEnable(GL_LINE_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  return true;
}

void GLRenderer::SetMousePointerVisible(bool visible) {
  if (videoStarted_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// Only starts video and opens no window; that waits for OpenContext.
GraphicsDriverPtr OpenGLGraphicsDriver() {
  auto driver = std::make_shared<GLRenderer>();
  if (!driver->VideoAvailable()) return nullptr;
  return driver;
}
