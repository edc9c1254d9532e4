/*
 * Runs toast messages from fade-in to removal and draws them in stacks at named screen areas. A
 * message keeps its phase in status bits: Update counts its timers down, and Render derives the
 * fade from the same timers. The collection passes Update and Render to its spawn points, which
 * pass them to their messages and place these through GetChildX and GetChildY. Removal runs the
 * other way: a message that has finished closing raises an event, and the collection's static
 * listener takes it out of the spawn points. InitModuleToastMessage registers the three types for
 * reflection.
 */
#include "game/ingame/toastmessage.h"

#include <algorithm>

#include "Qelt/core/deltatimer.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/color.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/renderconfig.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/listenerlinks.h"
#include "game/ingame/ingameevents.h"

namespace {

// Draws with whatever colour and alpha the layer holds at the moment, so the caller decides both.
void FillRect(const TRectangle& area) {
  GetDrawingLayer().DrawRect(area.GetX(), area.GetY(), area.GetW(), area.GetH());
}

}  // namespace

// The message ----------------------------------------------------------------------------------------

TToastMessage::TToastMessage() {
  // The placeholder background prints this name together with the id.
  name = u"TToastMessage";
  // The entity base gave it its own GUID form before this type's was in place.
  GUID = TToastMessage::GenerateGUID();
  SetSize(200, 50);
  // This succeeds because _status starts as STATUS_CLOSED (1). Afterwards it is 5, closed and
  // changing, which is how an opening message is told from a closing one (6, open and changing).
  // No event is raised here; onOpen follows when the fade is over.
  Open();
}

int TToastMessage::SetOnCloseFunction(CloseFunction function) {
  _onCloseFunction = std::move(function);
  return 0;
}

// Keeps the caller's object and makes no copy, so later changes to it show up here too. After a
// null, GetData makes a fresh one.
int TToastMessage::SetData(const std::shared_ptr<TData>& data) {
  _data = data;
  return 0;
}

std::shared_ptr<TData> TToastMessage::GetData() {
  if (!_data) _data = TData::Create();
  return _data;
}

int TToastMessage::SetDimension(float width, float height) {
  SetSize(width, height);
  return 0;
}

// Sets or clears all given bits at once and leaves the others alone. From 1 (closed), enabling
// STATUS_CHANGING gives 5; disabling STATUS_CLOSED | STATUS_CHANGING on 7 leaves 2 (open). It
// raises no events and does not touch the timers.
int TToastMessage::SetStatus(int32_t bits, int enable) {
  _status = enable != 0 ? (_status | bits) : (_status & ~bits);
  return 0;
}

// Only marks the message as changing; STATUS_OPEN stays set until AdvanceChange has counted the
// full duration and calls SetClosed. A second call during the fade returns 0, so it cannot restart
// the timer.
int TToastMessage::Close() {
  if (!IsOpen()) return 0;
  SetStatus(STATUS_CHANGING, 1);
  _openCloseTimeGone = 0;
  return 1;
}

// The mirror of Close: STATUS_CLOSED stays set during the fade-in, and AdvanceChange reads it to
// know which way the change goes.
int TToastMessage::Open() {
  if (!IsClosed()) return 0;
  SetStatus(STATUS_CHANGING, 1);
  _openCloseTimeGone = 0;
  return 1;
}

int TToastMessage::IsOpen() const { return HasStatus(STATUS_OPEN) && !HasStatus(STATUS_CHANGING) ? 1 : 0; }

int TToastMessage::IsClosed() const {
  return HasStatus(STATUS_CLOSED) && !HasStatus(STATUS_CHANGING) ? 1 : 0;
}

// The bits are settled before the event is raised, so a listener already sees an open message and
// may call Close on it.
int TToastMessage::SetOpen() {
  SetStatus(STATUS_OPEN, 1);
  SetStatus(STATUS_CLOSED | STATUS_CHANGING, 0);
  TEventSimple::Create(ToastMessageEvent::kOnOpen, nullptr, Value(Self()))->Trigger();
  return 0;
}

// Does not check the current status, so calling it directly skips the fade-out but still raises
// the event and calls the close function.
int TToastMessage::SetClosed() {
  SetStatus(STATUS_CLOSED, 1);
  SetStatus(STATUS_OPEN | STATUS_CHANGING, 0);
  // This pointer keeps the message alive until the close function returns, even if a listener
  // drops the last entry that held it.
  const ToastMessagePtr self = Self<TToastMessage>();
  TEventSimple::Create(ToastMessageEvent::kOnClose, nullptr, Value(self))->Trigger();
  if (_onCloseFunction) _onCloseFunction(self);
  return 0;
}

// Both fields are set, as the start value serves two purposes: it is the divisor for the progress,
// and a value above 0 tells a life time that ran out from one that was never set. The countdown
// begins with the next Update, so the fade-in is part of the life time.
int TToastMessage::SetLifeTime(float seconds) {
  _lifeTime = seconds;
  _lifeTimeStartValue = seconds;
  return 0;
}

// With 1.5 of 6 seconds left this gives 0.25. A start value of 0 would divide by zero and gives 0
// instead. Without a limit both fields are -1 and the result is 1, which is why RenderBackground
// tests _lifeTime before it draws the bar.
float TToastMessage::GetLifeTimeProgress() const {
  return _lifeTimeStartValue != 0 ? _lifeTime / _lifeTimeStartValue : 0.0f;
}

// A duration of 0 or less counts as finished, which also avoids the division. The clamp is for a
// last step that overshoots: 0.3 s gone of 0.25 s gives 1, not 1.2.
float TToastMessage::GetOpeningClosingProgress() const {
  if (_openCloseDuration <= 0) return 1.0f;
  return std::clamp(_openCloseTimeGone / _openCloseDuration, 0.0f, 1.0f);
}

String TToastMessage::GenerateGUID() const { return u"toastmessage-" + IntToText(id); }

// Adds the step and, once the duration is exceeded, finishes the change in the direction the
// status bits name. Exactly reaching the duration is not enough: with 0.25 s and steps of 0.125 s,
// the second step still counts as changing and the third one finishes.
bool TToastMessage::AdvanceChange(float delta) {
  _openCloseTimeGone += delta;
  if (_openCloseTimeGone <= _openCloseDuration) return true;
  // STATUS_CLOSED together with STATUS_CHANGING means opening, so this has to be asked before
  // SetOpen clears both bits.
  if (HasStatus(STATUS_CLOSED)) {
    SetOpen();
    // A life time that ran out while the message opened closes it now that it can close.
    if (_lifeTimeStartValue > 0 && _lifeTime <= 0) Close();
    return true;
  }
  // Update stops when it gets false, so a message that has just closed takes no click and skips
  // the entity update.
  SetClosed();
  return false;
}

// The order matters: the life time comes first, so a message that expires starts its fade-out and
// advances it within the same step. Clicks are looked at after that, and the entity's own update
// comes last.
void TToastMessage::Update() {
  const float delta = GetDeltaTimer()->GetDelta();
  // A message without a limit (0 or less) skips the countdown. During the fade-in Close has no
  // effect, so an expiry at that time is picked up by AdvanceChange once the message is open.
  if (_lifeTime > 0) {
    _lifeTime -= delta;
    // A life time that runs out exactly on a step is over too; it is never counted down again.
    if (_lifeTime <= 0) Close();
  }
  if (HasStatus(STATUS_CHANGING) && !AdvanceChange(delta)) return;
  TMouseManager& mouse = MouseManager();
  // A click during a fade is also consumed and raised as an event, although Close then returns 0
  // and changes nothing.
  if ((mouse.isClicked(1) || mouse.isHit(1)) && THelper::MouseInRect(*GetScreenArea())) {
    Close();
    // Resetting the button keeps whatever is updated later in this step from reacting to the same
    // click.
    mouse.ResetKey(1);
    auto data = TData::Create();
    data->AddNumber(u"mouseButton", 1);
    TEventSimple::Create(ToastMessageEvent::kOnClick, data, Value(Self()))->Trigger();
  }
  TEntity::Update();
}

std::shared_ptr<TRectangle> TToastMessage::RenderArea(float x, float y) {
  auto area = GetScreenArea();
  area->SetXY(area->GetX() + x, area->GetY() + y);
  return area;
}

void TToastMessage::RenderBackground(float x, float y) {
  const auto area = RenderArea(x, y);
  DrawingLayer& layer = GetDrawingLayer();
  // An image replaces the whole placeholder, the life bar and the text included.
  if (canvasImage) {
    layer.DrawImage(*canvasImage, area->GetX(), area->GetY());
    return;
  }
  FillRect(*area);
  layer.SetColor(0, 0, 255);
  if (_lifeTime > 0) {
    // The bar keeps 5 pixels of margin at either side and shrinks towards the left. A message 200
    // wide with half its life time left gets 0.5 * 190 = 95 pixels.
    layer.DrawRect(area->GetX() + 5, area->GetY2() - 15, GetLifeTimeProgress() * (area->GetW() - 10), 10);
  }
  if (const BitmapFontPtr font = GetBitmapFontManager()->GetDefaultFont()) {
    font->draw(name + u" " + IntToText(id), area->GetX() + 5, area->GetY() + 5);
  }
  layer.SetColor(255, 255, 255);
}

void TToastMessage::RenderContent(float x, float y) {
  RenderBackground(x, y);
  RenderForeground(x, y);
}

// Draws nothing when closed and settled. An opening message still carries STATUS_CLOSED, but
// IsClosed is 0 for it because it is changing, so the fade-in is visible.
void TToastMessage::Render(float x, float y, const AlignPtr& alignment) {
  if (IsClosed()) return;
  const bool changing = HasStatus(STATUS_CHANGING) != 0;
  float progress = GetOpeningClosingProgress();
  // Open and changing means closing: the message fades out.
  if (HasStatus(STATUS_OPEN)) progress = 1 - progress;
  DrawingLayer& layer = GetDrawingLayer();
  const float alpha = layer.GetAlpha();
  // The fade multiplies the alpha found on the layer, so a caller's own transparency is kept. It
  // is put back before the children are drawn, which therefore do not fade.
  if (changing) layer.SetAlpha(alpha * progress);
  RenderContent(x, y);
  layer.SetAlpha(alpha);
  RenderChildren(x, y, alignment);
}

// The spawn point -----------------------------------------------------------------------------------

int TToastMessageSpawnPoint::AddMessage(const ToastMessagePtr& message, int onlyIfNew) {
  // Messages are compared by pointer, so two messages with equal content count as different.
  // Passing 0 for onlyIfNew allows the same message twice in the list.
  if (!message || (onlyIfNew != 0 && ContainsMessage(message))) return 0;
  message->SetParent(Self<TToastMessageSpawnPoint>());
  messages.push_back(message);
  return 1;
}

// Puts the message at the front, next to the edge the alignment names. GetChildY adds up the
// messages before a child, so the others move along by this one's height and the spacer.
int TToastMessageSpawnPoint::AddMessageFirst(const ToastMessagePtr& message, int onlyIfNew) {
  if (!message || (onlyIfNew != 0 && ContainsMessage(message))) return 0;
  message->SetParent(Self<TToastMessageSpawnPoint>());
  messages.insert(messages.begin(), message);
  return 1;
}

// Drops the messages without closing them: no onClose event is raised and no close function is
// called.
int TToastMessageSpawnPoint::RemoveAllMessages() {
  messages.clear();
  return 1;
}

// Erases the first matching entry only; further entries of the same message need further calls.
int TToastMessageSpawnPoint::RemoveMessage(const ToastMessagePtr& message) {
  const auto found = std::find(messages.begin(), messages.end(), message);
  if (found == messages.end()) return 0;
  messages.erase(found);
  return 1;
}

int TToastMessageSpawnPoint::ContainsMessage(const ToastMessagePtr& message) const {
  return std::find(messages.begin(), messages.end(), message) != messages.end() ? 1 : 0;
}

ToastMessagePtr TToastMessageSpawnPoint::GetMessageByGUID(StringView guid) const {
  for (const ToastMessagePtr& message : messages) {
    if (message->GetGUID() == guid) return message;
  }
  return nullptr;
}

void TToastMessageSpawnPoint::RenderBackground(float x, float y) {
  DrawingLayer& layer = GetDrawingLayer();
  const SavedDrawingColor saved;
  // The tint takes 0.3 of the alpha already in force: 0.5 becomes 0.15.
  layer.SetAlpha(saved.Alpha() * 0.3f);
  layer.SetColor(255, 0, 0);
  auto area = GetScreenArea();
  FillRect(*TRectangle::Create(area->GetX() + x, area->GetY() + y, area->GetW(), area->GetH()));
  layer.SetAlpha(saved.Alpha());
  layer.SetColor(255, 255, 255);
}

// Shares out the free width by the alignment. For a screen width of 250 and a child 200 wide, 0
// gives 0, 0.5 gives 25 and 1 gives 50.
float TToastMessageSpawnPoint::GetChildX(const std::shared_ptr<TRenderableEntity>& child) {
  if (!child) return TEntity::GetChildX(child);
  const float alignX = alignment ? alignment->x : 0;
  return alignX * (GetScreenWidth() - child->area->GetW());
}

// Positions are worked out from the list at each call, so messages close up when one before them
// leaves. With messages 50 high and a spacer of 5, the third one from the top sits at 110. Aligned
// to the bottom of an area 300 high, the first sits at 250 and the second at 195.
float TToastMessageSpawnPoint::GetChildY(const std::shared_ptr<TRenderableEntity>& child) {
  if (!child) return TEntity::GetChildY(child);
  const float alignY = alignment ? alignment->y : 0;
  if (alignY != 0 && alignY != 1) return 0;
  float before = 0;  // the heights and spacers of the messages before the child
  for (const ToastMessagePtr& message : messages) {
    if (message == child) break;
    before += message->area->GetH() + SpacerY();
  }
  return alignY == 0 ? before : area->GetH() - before - child->area->GetH();
}

// Push and Pop have to stay paired, so do not return early between them. The background is drawn
// first to lie under the messages, and the children come last.
void TToastMessageSpawnPoint::Render(float x, float y, const AlignPtr& renderAlignment) {
  TRenderConfig::Push();
  if (HasSize()) {
    const auto clip = GetScreenArea();
    GetGraphicsManager().SetViewport(TruncToInt(clip->GetX() + x), TruncToInt(clip->GetY() + y),
                                     TruncToInt(clip->GetW()), TruncToInt(clip->GetH()));
  }
  if (showBackground != 0) RenderBackground(x, y);
  // Iterates over a copy, so a message whose Render changes the list does not disturb the loop.
  for (const ToastMessagePtr& message : std::vector<ToastMessagePtr>(messages)) {
    message->Render(x, y, renderAlignment);
  }
  RenderChildren(x, y, renderAlignment);
  TRenderConfig::Pop();
}

void TToastMessageSpawnPoint::Update() {
  // Updating a message can finish its closing, and the listener for that event erases it from this
  // very list. Looping over the member itself would then continue with invalid iterators; the copy
  // also holds a reference to each message until the loop ends.
  for (const ToastMessagePtr& message : std::vector<ToastMessagePtr>(messages)) message->Update();
  UpdateChildren();
}

// The collection ------------------------------------------------------------------------------------

TToastMessageCollection::TToastMessageCollection() {
  name = u"TToastMessageCollection";
  SetSize(-1, -1);
  // Registered on construction so that the listener is in place before a message can be added
  // here. Further calls are harmless because the registration happens once.
  RegisterEvents();
}

std::shared_ptr<TToastMessageCollection> TToastMessageCollection::GetInstance() {
  return InstanceSlot<TToastMessageCollection>::Get();
}

std::shared_ptr<TToastMessageCollection> GetToastMessageCollection() {
  return TToastMessageCollection::GetInstance();
}

bool TToastMessageCollection::RegisterEvents() {
  return RunListeners<TToastMessageCollection>::RegisterOnce(
      {{ToastMessageEvent::kOnClose, &TToastMessageCollection::onCloseToastMessage}});
}

// Being static, it works on the instance from GetToastMessageCollection, whichever spawn point the
// message was in. Senders that are not toast messages are ignored with 0.
int TToastMessageCollection::onCloseToastMessage(TEventBase& event) {
  const auto message = event.GetSender().As<TToastMessage>();
  if (!message) return 0;
  // RemoveMessage takes one entry at a time; a closed message held in several spawn points (or
  // twice in one) must leave all of them, or the entry left behind would still take clicks.
  const auto collection = GetToastMessageCollection();
  int removed = 0;
  while (collection->RemoveMessage(message)) removed = 1;
  return removed;
}

// Returns a list of its own, so callers may loop over it while spawn points are added or replaced.
// Map values of another type are left out.
std::vector<ToastSpawnPointPtr> TToastMessageCollection::SpawnPointList() const {
  std::vector<ToastSpawnPointPtr> list;
  for (const auto& [key, value] : *spawnPoints) {
    if (auto spawnPoint = value.As<TToastMessageSpawnPoint>()) list.push_back(std::move(spawnPoint));
  }
  return list;
}

ToastSpawnPointPtr TToastMessageCollection::GetSpawnPoint(StringView name) const {
  return spawnPoints->ValueForKey(Value(ToUpperText(name))).As<TToastMessageSpawnPoint>();
}

int TToastMessageCollection::RemoveAllMessages() {
  for (const ToastSpawnPointPtr& spawnPoint : SpawnPointList()) spawnPoint->RemoveAllMessages();
  return 1;
}

// The key is taken from the name at this moment. Renaming the spawn point later does not move its
// entry, and it is still found under the old name.
int TToastMessageCollection::AddSpawnPoint(const ToastSpawnPointPtr& spawnPoint) {
  if (!spawnPoint) return 0;
  spawnPoint->SetParent(Self<TRenderableEntity>());
  spawnPoints->Insert(Value(ToUpperText(spawnPoint->name)), Value(spawnPoint));
  return 1;
}

// Values are copied from both arguments, so the caller may go on using or changing them. A null
// area leaves the spawn point's initial one, and a null alignment leaves it null, which stacks
// from the top left.
int TToastMessageCollection::AddNewSpawnPoint(const std::shared_ptr<TRectangle>& area,
                                              const std::shared_ptr<TVec2D>& alignment, StringView name) {
  auto spawnPoint = std::make_shared<TToastMessageSpawnPoint>();
  if (area) spawnPoint->area->CopyFrom(area);
  if (alignment) spawnPoint->alignment = alignment->Copy();
  spawnPoint->name = String(name);
  return AddSpawnPoint(spawnPoint);
}

// onlyIfNew looks through the whole collection, while the 1 passed to the spawn point guards that
// one list. With onlyIfNew 0 a message can therefore stand in two spawn points, and its parent is
// the one it was added to last.
int TToastMessageCollection::Add(const ToastMessagePtr& message, StringView spawnPointName, int onlyIfNew,
                                 bool first) {
  if (!message || (onlyIfNew != 0 && ContainsMessage(message))) return 0;
  const ToastSpawnPointPtr spawnPoint = GetSpawnPoint(spawnPointName);
  if (!spawnPoint) return 0;
  // A spawn point never holds a message twice; a message it holds already is not announced again.
  if (!(first ? spawnPoint->AddMessageFirst(message, 1) : spawnPoint->AddMessage(message, 1))) return 0;
  auto data = TData::Create();
  data->Add(u"spawnPoint", Value(spawnPoint));
  // Raised after the insertion, so listeners find the message in its spawn point. The message is
  // passed as the receiver; the sender stays empty.
  TEventSimple::Create(ToastMessageCollectionEvent::kOnAddMessage, data, Value(), Value(message))->Trigger();
  return 1;
}

int TToastMessageCollection::AddMessage(const ToastMessagePtr& message, StringView spawnPointName,
                                        int onlyIfNew) {
  return Add(message, spawnPointName, onlyIfNew, false);
}

int TToastMessageCollection::AddMessageFirst(const ToastMessagePtr& message, StringView spawnPointName,
                                             int onlyIfNew) {
  return Add(message, spawnPointName, onlyIfNew, true);
}

int TToastMessageCollection::ContainsMessage(const ToastMessagePtr& message) const {
  for (const ToastSpawnPointPtr& spawnPoint : SpawnPointList()) {
    if (spawnPoint->ContainsMessage(message)) return 1;
  }
  return 0;
}

// Stops at the first spawn point that held the message. onCloseToastMessage repeats the call until
// it returns 0.
int TToastMessageCollection::RemoveMessage(const ToastMessagePtr& message) {
  for (const ToastSpawnPointPtr& spawnPoint : SpawnPointList()) {
    if (spawnPoint->RemoveMessage(message)) return 1;
  }
  return 0;
}

ToastMessagePtr TToastMessageCollection::GetMessageByGUID(StringView guid) const {
  for (const ToastSpawnPointPtr& spawnPoint : SpawnPointList()) {
    if (ToastMessagePtr message = spawnPoint->GetMessageByGUID(guid)) return message;
  }
  return nullptr;
}

void TToastMessageCollection::Render(float x, float y, const AlignPtr& alignment) {
  for (const ToastSpawnPointPtr& spawnPoint : SpawnPointList()) spawnPoint->Render(x, y, alignment);
  RenderChildren(x, y, alignment);
}

// Messages may close and leave their spawn points during this loop, but the list of spawn points
// is a copy and stays as it was.
void TToastMessageCollection::Update() {
  for (const ToastSpawnPointPtr& spawnPoint : SpawnPointList()) spawnPoint->Update();
  UpdateChildren();
}

// The modules this one builds on are initialised before its own types are registered.
void InitModuleToastMessage() {
  ZEVRA_INIT_ONCE();
  InitModuleEntity();
  InitModuleEventManager();
  InitModuleDeltaTimer();
  InitModuleInput();
  InitModuleHelper();
  InitModuleRenderConfig();
  InitModuleGraphicsManager();
  InitModuleBitmapFont();
  InitModuleContainers();
  using M = TToastMessage;
  // Fields and methods are registered under the names given as text, so renaming a member means
  // changing its text here as well if the two are to agree.
  RegisterType<M>()
      .Constant(u"STATUS_CLOSED", M::STATUS_CLOSED)
      .Constant(u"STATUS_OPEN", M::STATUS_OPEN)
      .Constant(u"STATUS_CHANGING", M::STATUS_CHANGING)
      .Field(u"canvasImage", &M::canvasImage)
      .Field(u"_status", &M::_status)
      .Field(u"_openCloseDuration", &M::_openCloseDuration)
      .Field(u"_openCloseTimeGone", &M::_openCloseTimeGone)
      .Field(u"_lifeTime", &M::_lifeTime)
      .Field(u"_lifeTimeStartValue", &M::_lifeTimeStartValue)
      .Field(u"_data", &M::_data)
      .Field(u"_onCloseFunction", &M::_onCloseFunction)
      // SetOnCloseFunction takes a function, which reflection does not pass.
      .Method(u"SetData", &M::SetData)
      .Method(u"GetData", &M::GetData)
      .Method(u"SetDimension", &M::SetDimension)
      .Method(u"SetStatus", &M::SetStatus)
      .Method(u"HasStatus", &M::HasStatus)
      .Method(u"Close", &M::Close)
      .Method(u"Open", &M::Open)
      .Method(u"IsOpen", &M::IsOpen)
      .Method(u"IsClosed", &M::IsClosed)
      .Method(u"SetClosed", &M::SetClosed)
      .Method(u"SetOpen", &M::SetOpen)
      .Method(u"SetLifeTime", &M::SetLifeTime)
      .Method(u"GetLifeTimeProgress", &M::GetLifeTimeProgress)
      .Method(u"GetOpeningClosingProgress", &M::GetOpeningClosingProgress)
      .Method(u"RenderBackground", &M::RenderBackground)
      .Method(u"RenderForeground", &M::RenderForeground)
      .Method(u"RenderContent", &M::RenderContent)
      .Method(u"GenerateGUID", &M::GenerateGUID)
      .Method(u"Update", &M::Update)
      .Method(u"Render", &M::Render);
  using S = TToastMessageSpawnPoint;
  RegisterType<S>()
      .Field(u"alignment", &S::alignment)
      .Field(u"messages", &S::messages)
      .Field(u"spacerSize", &S::spacerSize)
      .Field(u"showBackground", &S::showBackground)
      .Method(u"AddMessage", &S::AddMessage)
      .Method(u"AddMessageFirst", &S::AddMessageFirst)
      .Method(u"RemoveAllMessages", &S::RemoveAllMessages)
      .Method(u"RemoveMessage", &S::RemoveMessage)
      .Method(u"ContainsMessage", &S::ContainsMessage)
      .Method(u"GetMessageByGUID", &S::GetMessageByGUID)
      .Method(u"RenderBackground", &S::RenderBackground)
      .Method(u"GetChildX", &S::GetChildX)
      .Method(u"GetChildY", &S::GetChildY)
      .Method(u"Render", &S::Render)
      .Method(u"Update", &S::Update);
  using C = TToastMessageCollection;
  // Function registers the static members, Method those that need an instance. GetSpawnPoint is
  // not among them and can be called from C++ only.
  RegisterType<C>()
      .Field(u"spawnPoints", &C::spawnPoints)
      .Function(u"GetInstance", &C::GetInstance)
      .Function(u"RegisterEvents", &C::RegisterEvents)
      .Function(u"onCloseToastMessage", &C::onCloseToastMessage)
      .Method(u"RemoveAllMessages", &C::RemoveAllMessages)
      .Method(u"AddSpawnPoint", &C::AddSpawnPoint)
      .Method(u"AddNewSpawnPoint", &C::AddNewSpawnPoint)
      .Method(u"AddMessage", &C::AddMessage)
      .Method(u"AddMessageFirst", &C::AddMessageFirst)
      .Method(u"ContainsMessage", &C::ContainsMessage)
      .Method(u"RemoveMessage", &C::RemoveMessage)
      .Method(u"GetMessageByGUID", &C::GetMessageByGUID)
      .Method(u"Render", &C::Render)
      .Method(u"Update", &C::Update);
}
