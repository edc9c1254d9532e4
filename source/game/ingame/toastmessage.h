// Toast messages: small boxes in a corner of the game screen that fade in, stay for their life time
// or until clicked, and fade out. The one collection holds named spawn points (screen areas with an
// alignment); each spawn point stacks its messages from the edge its alignment names, with
// spacerSize pixels between them.
//
//   auto& toasts = *GetToastMessageCollection();
//   toasts.AddNewSpawnPoint(TRectangle::Create(20, 10, 250, 300), TVec2D::Create(0, 0), u"TOPLEFT");
//   auto toast = std::make_shared<TToastMessage>();         // 200 x 50, opening at once
//   toast->SetLifeTime(6);                                   // seconds; -1: until clicked
//   toasts.AddMessage(toast, u"topleft");                    // spawn point names in any case
//   toasts.Update();                                         // every logic update
//   toasts.Render(0, 0);                                     // every frame
//
// A message opens and closes over 0.25 s of the delta timer's steps. It starts closing when its
// life time runs out, when it is clicked, or on Close; Close only acts on an open message, so a
// message whose life time runs out while it still opens starts closing as soon as it is open. A
// closed message raises
// "toastmessage.onClose" (sender the message), and the collection's listener of that event takes it
// out of every spawn point that holds it, every entry (RemoveMessage alone takes one entry). Other
// events: "toastmessage.onOpen" (sender the message),
// "toastmessage.onClick" ("mouseButton" 1, sender the message; the click is consumed) and
// "ToastMessageCollection.onAddMessage" ("spawnPoint", receiver the message).
//
// Messages draw at their spawn point's screen position plus the offsets Render is given. The plain
// message draws a placeholder (or its canvasImage); the game's toasts (gametoastmessage.h) replace
// RenderBackground and RenderForeground.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Qelt/core/data.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/gfx/entity.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/platform/containers.h"
#include "Qelt/platform/image.h"

class TToastMessage;
class TToastMessageSpawnPoint;

using ToastMessagePtr = std::shared_ptr<TToastMessage>;
using ToastSpawnPointPtr = std::shared_ptr<TToastMessageSpawnPoint>;

class TToastMessage : public TEntity {
  ZEVRA_TYPE(TToastMessage, TEntity)

  // Status bits.
  static constexpr int32_t STATUS_CLOSED = 1;
  static constexpr int32_t STATUS_OPEN = 2;
  static constexpr int32_t STATUS_CHANGING = 4;

  using CloseFunction = std::function<void(const ToastMessagePtr& message)>;

  // 200 x 50, opening.
  TToastMessage();

  ImagePtr canvasImage;
  int32_t _status = STATUS_CLOSED;
  float _openCloseDuration = 0.25f;
  float _openCloseTimeGone = 0;
  // Seconds left; 0 or less: no limit.
  float _lifeTime = -1;
  float _lifeTimeStartValue = -1;
  std::shared_ptr<TData> _data;
  CloseFunction _onCloseFunction;

  virtual int SetOnCloseFunction(CloseFunction function);
  virtual int SetData(const std::shared_ptr<TData>& data);
  // Made on the first call.
  virtual std::shared_ptr<TData> GetData();
  virtual int SetDimension(float width, float height);
  virtual int SetStatus(int32_t bits, int enable);
  virtual int HasStatus(int32_t bits) const { return (_status & bits) != 0 ? 1 : 0; }
  // Starts closing an open message (and nothing else).
  virtual int Close();
  // Starts opening a closed message (and nothing else).
  virtual int Open();
  // Open, or closed, and not changing.
  virtual int IsOpen() const;
  virtual int IsClosed() const;
  // Open now; raises "toastmessage.onOpen".
  virtual int SetOpen();
  // Closed now; raises "toastmessage.onClose", then calls the close function.
  virtual int SetClosed();
  virtual int SetLifeTime(float seconds);
  // 1 when the life time was set, falling to 0 as it runs out.
  virtual float GetLifeTimeProgress() const;
  // The part of the opening or closing done, 0 to 1.
  virtual float GetOpeningClosingProgress() const;
  // The canvas image, else a placeholder box with the life bar and the name and id.
  virtual void RenderBackground(float x, float y);
  virtual void RenderForeground(float /*x*/, float /*y*/) {}
  // RenderBackground, then RenderForeground.
  virtual void RenderContent(float x, float y);

  // "toastmessage-" + id.
  String GenerateGUID() const override;
  // Life time, opening and closing by the delta timer's step, clicks; then the entity's update.
  void Update() override;
  // Faded in while opening and out while closing; nothing while closed.
  void Render(float x = 0, float y = 0, const AlignPtr& alignment = nullptr) override;

 protected:
  // The screen area moved by the render offsets.
  std::shared_ptr<TRectangle> RenderArea(float x, float y);

 private:
  // One step of the opening or closing; false when the message has just closed.
  bool AdvanceChange(float delta);
};

class TToastMessageSpawnPoint : public TEntity {
  ZEVRA_TYPE(TToastMessageSpawnPoint, TEntity)

  // x 0 left ... 1 right, y 0 top, 1 bottom; null counts as top left.
  std::shared_ptr<TVec2D> alignment;
  std::vector<ToastMessagePtr> messages;
  std::shared_ptr<TVec2D> spacerSize = TVec2D::Create(0, 5);
  // Draws the area as a red box.
  int32_t showBackground = 0;

  // With onlyIfNew a message already held is not added again (0). The spawn point becomes its
  // parent.
  virtual int AddMessage(const ToastMessagePtr& message, int onlyIfNew = 1);
  virtual int AddMessageFirst(const ToastMessagePtr& message, int onlyIfNew = 1);
  virtual int RemoveAllMessages();
  virtual int RemoveMessage(const ToastMessagePtr& message);
  virtual int ContainsMessage(const ToastMessagePtr& message) const;
  virtual ToastMessagePtr GetMessageByGUID(StringView guid) const;
  virtual void RenderBackground(float x, float y);

  // Along the alignment: x flush with the left or right edge, y stacked down from the top or up
  // from the bottom (other y alignments: 0); a message not held comes after all of them.
  float GetChildX(const std::shared_ptr<TRenderableEntity>& child) override;
  float GetChildY(const std::shared_ptr<TRenderableEntity>& child) override;
  // Clipped to the area when it has a size.
  void Render(float x = 0, float y = 0, const AlignPtr& alignment = nullptr) override;
  // Every message (over a copy: messages may leave during it), then the children.
  void Update() override;

 private:
  // The spacer between messages along y.
  float SpacerY() const { return spacerSize ? spacerSize->y : 0; }
};

class TToastMessageCollection : public TRenderableEntity {
  ZEVRA_TYPE(TToastMessageCollection, TRenderableEntity)

  // Upper-case name -> spawn point.
  std::shared_ptr<TMap> spawnPoints = std::make_shared<TMap>();

  // -1 x -1; the type's event listener registered.
  TToastMessageCollection();

  static std::shared_ptr<TToastMessageCollection> GetInstance();
  // Registers onCloseToastMessage for "toastmessage.onClose" once; true the first time.
  static bool RegisterEvents();
  // Removes the event's sender from the collection: every entry of it in every spawn point.
  static int onCloseToastMessage(TEventBase& event);

  virtual int RemoveAllMessages();
  // Stored under the upper-case name (replacing one of that name); the collection is its parent.
  virtual int AddSpawnPoint(const ToastSpawnPointPtr& spawnPoint);
  // A spawn point over the rectangle's values with a copy of the alignment.
  virtual int AddNewSpawnPoint(const std::shared_ptr<TRectangle>& area,
                               const std::shared_ptr<TVec2D>& alignment, StringView name);
  // False when onlyIfNew and some spawn point holds it, or when no spawn point has the name.
  virtual int AddMessage(const ToastMessagePtr& message, StringView spawnPointName, int onlyIfNew = 1);
  virtual int AddMessageFirst(const ToastMessagePtr& message, StringView spawnPointName, int onlyIfNew = 1);
  virtual int ContainsMessage(const ToastMessagePtr& message) const;
  virtual int RemoveMessage(const ToastMessagePtr& message);
  virtual ToastMessagePtr GetMessageByGUID(StringView guid) const;
  // The spawn point of the name in any case, or null.
  ToastSpawnPointPtr GetSpawnPoint(StringView name) const;

  void Render(float x = 0, float y = 0, const AlignPtr& alignment = nullptr) override;
  void Update() override;

 private:
  std::vector<ToastSpawnPointPtr> SpawnPointList() const;
  int Add(const ToastMessagePtr& message, StringView spawnPointName, int onlyIfNew, bool first);
};

std::shared_ptr<TToastMessageCollection> GetToastMessageCollection();

void InitModuleToastMessage();
