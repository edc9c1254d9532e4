#include "game/building/buildingsound.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/building/figurebase.h"
#include "game/building/roomdoor.h"

std::shared_ptr<TFigureBaseSoundSource> TFigureBaseSoundSource::Create(
    const std::shared_ptr<TFigureBase>& figure) {
  auto source = std::make_shared<TFigureBaseSoundSource>();
  source->Figure = figure;
  return source;
}

std::shared_ptr<TElevatorSoundSource> TElevatorSoundSource::Create(int32_t movable) {
  auto source = std::make_shared<TElevatorSoundSource>();
  source->Movable = movable;
  return source;
}

std::shared_ptr<TElevatorSoundSource> TElevatorSoundSource::GetInstance() {
  if (!InstanceSlot<TElevatorSoundSource>::Exists()) InstanceSlot<TElevatorSoundSource>::Set(Create(1));
  return InstanceSlot<TElevatorSoundSource>::Get();
}

std::shared_ptr<TDoorSoundSource> TDoorSoundSource::Create(const std::shared_ptr<TRoomDoor>& door) {
  auto source = std::make_shared<TDoorSoundSource>();
  source->door = door;
  return source;
}

void InitModuleBuildingSound() {
  ZEVRA_INIT_ONCE();
  using S = TBuildingSoundSource;
  RegisterType<S>()
      .Method(u"PlaySfx", &S::PlaySfx)
      .Method(u"PlayRandomSfx", &S::PlayRandomSfx)
      .Method(u"PlayOrContinueSfx", &S::PlayOrContinueSfx)
      .Method(u"PlayOrContinueRandomSfx", &S::PlayOrContinueRandomSfx)
      .Method(u"Stop", &S::Stop);
  using F = TFigureBaseSoundSource;
  RegisterType<F>()
      .Field(u"Figure", &F::Figure)
      .Field(u"ChannelInitialized", &F::ChannelInitialized)
      .Function(u"Create", &F::Create);
  using E = TElevatorSoundSource;
  RegisterType<E>()
      .Field(u"Movable", &E::Movable)
      .Function(u"Create", &E::Create)
      .Function(u"GetInstance", &E::GetInstance);
  using D = TDoorSoundSource;
  RegisterType<D>()
      .Field(u"door", &D::door)
      .Field(u"IsGamePlayerAction", &D::IsGamePlayerAction)
      .Function(u"Create", &D::Create)
      .Method(u"PlayOpenDoorSfx", &D::PlayOpenDoorSfx)
      .Method(u"PlayCloseDoorSfx", &D::PlayCloseDoorSfx);
}
