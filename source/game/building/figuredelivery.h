// Figures that deliver to rooms and trust the room board to find them: the delivery boy, the
// terrorist (who leaves a bomb in the room he delivered to) and the marshal (who takes a programme
// licence from the owner of the archive he delivered to).
//
// A job runs: off screen -> walk to the room board's door (of the room "roomboard" owned by 0) and
// enter -> after his stay read the board: the door whose home place the target room's sign now
// occupies -> walk there and enter (the job is done when that is the room he meant) -> after his
// stay do the job's effect and leave -> off screen -> the next queued job. A locked room, a room
// blocked for more than 600 s, more failed entries than the maximum or no room at the board place
// end the job without effect; other failed entries are tried again after a pause.
//
//   TFigureDeliveryBoy::SendFigureToRoom(modifier, params);  // modifier data: "figure", "room"
//   boy->AddDeliverToRoom(room, -1);                          // or a world time in seconds
//   TFigureMarshal::CreateConfiscationJob(data, nullptr);     // data: "figure", the licence's GUID
//
// Log lines go under "TFigureDeliveryBoy" with the types debug and AI.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/data.h"
#include "game/base/gamemodifier.h"
#include "game/building/buildingtime.h"
#include "game/building/figure.h"

class TFigureDeliveryBoy : public TFigure {
  ZEVRA_TYPE(TFigureDeliveryBoy, TFigure)

  TFigureDeliveryBoy();

  // 1 once he visited the room board for the current job.
  int32_t checkedRoomboard = 0;
  // The room he goes to (replaced by the room read from the board) and the room he was sent to;
  // rooms live in their collection.
  RoomBasePtr GetDeliverToRoom() const { return deliverToRoom_.lock(); }
  RoomBasePtr GetIntentedDeliverToRoom() const { return intentedDeliverToRoom_.lock(); }
  // 0 while a job is open.
  int32_t deliveryDone = 1;
  // Failed entries in a row, and the count beyond which he gives up.
  int32_t enterRoomTryCount = 0;
  int32_t enterRoomTryCountMax = 3;
  // The pause before trying again, and his stay in a room.
  std::shared_ptr<TBuildingIntervalTimer> enterRoomTryTimer = std::make_shared<TBuildingIntervalTimer>();
  std::shared_ptr<TBuildingIntervalTimer> nextActionTimer = std::make_shared<TBuildingIntervalTimer>();
  // Queued jobs, and per job the world time in seconds from which it may start (-1: at once).
  std::vector<std::weak_ptr<TRoomBase>> scheduledDeliverRooms;
  std::vector<int64_t> scheduledDeliverTime;

  // A game-modifier run function: queues the room "room" of the modifier's data for the figure
  // "figure", after params' "delayTime" seconds (else the data's) when that is above 0. 1; 0
  // without figure or room.
  static int32_t SendFigureToRoom(const std::shared_ptr<TGameModifierBase>& modifier,
                                  const std::shared_ptr<TData>& params);
  virtual void AddDeliverToRoom(const RoomBasePtr& room, int64_t time);
  // Opens a job for the room; the open one goes back to the front of the queue unless keepCurrent.
  virtual void SetDeliverToRoom(const RoomBasePtr& room, bool keepCurrent);
  virtual bool HasToDeliver() const { return deliveryDone == 0; }
  bool BeginEnterRoom(const std::shared_ptr<TRoomDoorBase>& door, const RoomBasePtr& room) override;
  bool FinishEnterRoom() override;
  bool FailEnterRoom(const RoomBasePtr& room, const std::shared_ptr<TRoomDoorBase>& door,
                     StringView reason) override;
  // The job's effect, when he leaves the room he delivered to; nothing here.
  virtual void FinishDelivery() {}
  int32_t UpdateCustom() override;

 protected:
  void SetDeliverToRoomField(const RoomBasePtr& room) { deliverToRoom_ = room; }
  // Ends the open job without effect: the line logged, the job closed and forgotten, off screen.
  virtual void AbortJob(StringView logLine);
  static void Log(StringView text);

 private:
  // The room board part of an open job while he is idle.
  void UpdateOpenJob();
  void SendToRoomFromBoard();

  std::weak_ptr<TRoomBase> deliverToRoom_;
  std::weak_ptr<TRoomBase> intentedDeliverToRoom_;
};

class TFigureTerrorist : public TFigureDeliveryBoy {
  ZEVRA_TYPE(TFigureTerrorist, TFigureDeliveryBoy)

  TFigureTerrorist();

  // The bomb goes into the room he delivered to; then off screen.
  void FinishDelivery() override;
  // By floor, like a player: 0 on an even floor, 2 on an odd one.
  int32_t GetGreetingTypeForFigure(const std::shared_ptr<TFigure>& figure) override;
  bool IsAcceptingEntityInSameRoom(const std::shared_ptr<TEntity>& entity,
                                   const std::shared_ptr<TRoomBase>& room) const override;
};

class TFigureMarshal : public TFigureDeliveryBoy {
  ZEVRA_TYPE(TFigureMarshal, TFigureDeliveryBoy)

  TFigureMarshal();

  // Parallel queues of confiscation jobs.
  std::vector<String> confiscateProgammeLicenceGUID;
  std::vector<int32_t> confiscateProgammeLicenceFromOwner;

  // Queues the licence "confiscateProgrammeLicenceGUID" of data for the marshal "figure". 0.
  static int32_t CreateConfiscationJob(const std::shared_ptr<TData>& data,
                                       const std::shared_ptr<TData>& params);
  // The licence (an episode's series) from the owner (-1: the licence's); 1 when queued, 0 for an
  // unknown licence or an owner who is no player.
  virtual int32_t AddConfiscationJob(StringView guid, int32_t owner);
  virtual bool HasNextConfiscationJob() const { return !confiscateProgammeLicenceFromOwner.empty(); }
  virtual void RemoveCurrentConfiscationJob();
  virtual String GetConfiscateProgrammeLicenceGUID() const;
  virtual int32_t GetConfiscateProgrammeLicenceFromOwner() const;
  // The sprite's name before its first "."; the whole name without "." or when it begins with one.
  virtual String GetBaseSpriteName() const;
  // The next job to the owner's archive, with the letter in hand; 1 when one started.
  virtual int32_t StartNextConfiscationJob();
  // Takes the licence in the owner's archive (the job's, else a random one), with its plan entries.
  void FinishDelivery() override;
  int32_t UpdateCustom() override;
  bool IsAcceptingEntityInSameRoom(const std::shared_ptr<TEntity>& entity,
                                   const std::shared_ptr<TRoomBase>& room) const override;

 protected:
  // A confiscation job that cannot be delivered is dropped.
  void AbortJob(StringView logLine) override;

 private:
  void SetSpriteSuffix(StringView suffix);
};

void InitModuleFigureDelivery();
