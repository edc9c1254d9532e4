// The stations of a player's broadcasting network: an antenna covering a circle of the country map
// (TStationAntenna, and TStation, the kind players buy), a cable network covering one section
// (TStationCableNetwork) and a satellite covering a list of sections (TStationSatellite). A station
// knows its reach and how its owner's reach would change by building or selling it (cached until a
// refresh), its price, sale price, running costs and construction time, and becomes active at a
// planned game time after purchase, announcing it with "station.onSetActive".
//
//   auto antenna = std::make_shared<TStation>();
//   antenna->Init(TVec2D::Create(310, 260), -1, 1);   // price from the reach, player 1
//   antenna->GetReach();                               // people inside its circle
//   GetStationMap(1, 1)->AddStation(antenna, 1);       // bought: active after construction
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/rectangle.h"
#include "game/base/gameobject.h"

class TStationBase : public TOwnedGameObject {
  ZEVRA_TYPE(TStationBase, TOwnedGameObject)

  // Map position in pixels.
  std::shared_ptr<TVec2D> pos = std::make_shared<TVec2D>();
  // Cached values; -1 = not computed.
  int32_t reach = -1;
  int32_t reachIncrease = -1;
  int32_t reachDecrease = -1;
  // -1: computed from the reach on demand.
  int32_t price = -1;
  int32_t runningCosts = -1;
  // Game times of construction and activation (-1: none planned).
  double built = 0;
  double activationTime = -1;
  // The section it lies in (not persisted: found again from the position).
  String sectionName;
  String name;
  // ZVRStationType: 1 antenna, 2 cable network, 3 satellite.
  int32_t stationType = 0;
  // ZVRStationFlag bits.
  int32_t _flags = 0;
  String listSpriteNameOn = u"gfx_datasheet_icon_antenna.on";
  String listSpriteNameOff = u"gfx_datasheet_icon_antenna.off";

  String GenerateGUID() const override;
  // Owner, position (when given), price, built now, no activation, FIXED_PRICE for a price other
  // than -1, SELLABLE; then the cached values, reachDecrease = reachIncrease, and the kind's type.
  virtual TStationBase& Init(const std::shared_ptr<TVec2D>& position, int32_t stationPrice,
                             int32_t stationOwner);
  // The ZVRStationType of the kind, set by Init: 0 here.
  virtual int32_t KindStationType() const { return 0; }
  // Reach and increase computed again, and the price unless it is fixed.
  virtual void refreshData();
  bool HasFlag(int32_t flag) const { return (_flags & flag) != 0; }
  void SetFlag(int32_t flag, bool enable);
  // Whole game days since it was built.
  virtual int32_t GetAge() const;
  virtual int32_t GetAgeInMinutes() const;
  double GetActivationTime() const { return activationTime; }
  virtual int32_t GetReach(bool refresh = false);
  // The increase as a whole multiple of the reach (0 without reach).
  virtual int32_t GetRelativeReachIncrease(bool refresh = false);
  virtual int32_t GetReachIncrease(bool refresh = false) = 0;
  virtual int32_t GetReachDecrease(bool refresh = false) = 0;
  // The stored name unless it is empty or refresh is set; otherwise the section at the position
  // (stored when found, else the old value kept).
  virtual String GetSectionName(bool refresh = false);
  // The price times 0.95 on the day of purchase, 0.75 from the next day, cut to 10,000s.
  virtual int32_t GetSellPrice(bool refresh = false);
  // max(30,000, 30,000 per whole 10,000 people of reach), stored.
  virtual int32_t GetPrice(bool refresh = false);
  String GetName() const { return name; }
  virtual String GetTypeName() const;
  // The type name, followed by " " and the name when there is one.
  String GetLongName() const;
  bool IsActive() const;
  // A negative time means now; a time before now activates the station at once.
  virtual void SetActivationTime(double time);
  virtual void SetActive();
  virtual void SetInactive();
  // Hours: the rule's station construction time, times 1 to 5 by the reach.
  virtual int32_t GetConstructionTime();
  // Daily costs: 1,500 per started 50,000 of price (with the rule's yearly increase).
  virtual int32_t GetRunningCosts();
  // Credits the sale price to the owner's finances of today and clears the owner; 0 when they
  // refuse or there are none.
  virtual int32_t Sell();
  // Plans the activation after the construction time, then pays the price from the player's
  // finances of today (a station already PAID is not paid again); 1 when bought.
  virtual int32_t Buy(int32_t playerID);
  // Activates the station once its activation time has passed.
  virtual void Update();
  virtual int32_t GetOverlayOffsetY() const { return 0; }
  virtual void SetSectionName(StringView sectionNameValue);
  // The dark box with the section's name, reach, increase, construction time and price.
  virtual void DrawInfoTooltip();
  // The dark box saying when the station will be ready.
  virtual void DrawActivationTooltip();
  virtual void DrawBackground(bool selected);
  virtual void Draw(bool selected);

 protected:
  // A cached value (-1: none) is kept unless refresh is set; otherwise computed and stored.
  template <class Compute>
  static int32_t Cached(int32_t& value, bool refresh, Compute compute) {
    if (value < 0 || refresh) value = compute();
    return value;
  }
  // Sets the draw alpha as a station of that selection is drawn (0.4, or pulsing when selected).
  void ApplyDrawAlpha(bool selected) const;
  // The owner's icon at the position, in white.
  void DrawIcon() const;
  // The kinds without a circle: the alpha rules, a text while selected, and the icon.
  void DrawMarker(bool selected) const;
  // The top-left corner of a tooltip of that height: the left edge clamped to 20 .. maxLeft, the
  // box above the station, or below it where it would reach above y 20.
  void TooltipPosition(float height, float left, float maxLeft, int& x, int& y) const;
};

class TStationAntenna : public TStationBase {
  ZEVRA_TYPE(TStationAntenna, TStationBase)

  // The collection's antenna radius at construction.
  int32_t radius = 0;

  TStationAntenna();
  String GenerateGUID() const override;
  int32_t KindStationType() const override;
  // The square (x - radius, y - radius, 2 radius, 2 radius).
  std::shared_ptr<TRectangle> GetRect() const;
  int32_t GetReach(bool refresh = false) override;
  int32_t GetReachIncrease(bool refresh = false) override;
  int32_t GetReachDecrease(bool refresh = false) override;
  String GetTypeName() const override;
  int32_t GetOverlayOffsetY() const override { return radius; }
  void Draw(bool selected) override;
};

// The antenna that players buy.
class TStation : public TStationAntenna {
  ZEVRA_TYPE(TStation, TStationAntenna)
};

class TStationCableNetwork : public TStationBase {
  ZEVRA_TYPE(TStationCableNetwork, TStationBase)

  String GenerateGUID() const override;
  int32_t KindStationType() const override;
  // The named section's population.
  int32_t GetReach(bool refresh = false) override;
  // 0 when the owner already has a cable network in the section.
  int32_t GetReachIncrease(bool refresh = false) override;
  int32_t GetReachDecrease(bool refresh = false) override;
  String GetTypeName() const override;
  // Moves the station onto an opaque pixel of the section (its centre when that is one), then
  // stores the name.
  void SetSectionName(StringView sectionNameValue) override;
  // The section's shape in the owner's colour.
  void DrawBackground(bool selected) override;
  void Draw(bool selected) override;

 private:
  // The named section's population (0 without the section).
  int32_t SectionPopulation() const;
};

class TStationSatellite : public TStationBase {
  ZEVRA_TYPE(TStationSatellite, TStationBase)

  // Names of the sections it covers.
  std::vector<String> sectionsCovered;

  String GenerateGUID() const override;
  int32_t KindStationType() const override;
  int32_t GetReach(bool refresh = false) override;
  int32_t GetReachIncrease(bool refresh = false) override;
  int32_t GetReachDecrease(bool refresh = false) override;
  String GetTypeName() const override;
  void Draw(bool selected) override;

 private:
  // The populations of the covered sections that exist.
  int32_t CoveredPopulation() const;
};

void InitModuleStation();
