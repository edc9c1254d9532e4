// Every channel's public image: how much each target group of each gender likes it, 0 to 100.
// Broadcasts change it after every hour (the ranking of ChangeForTargetGroup), data-driven game
// modifiers change it ("ModifyChannelPublicImage", TGameModifierPublicImage_Modify), and the image
// raises the attraction of the channel's broadcasts and decides which advertising contracts it may
// sign.
//
//   auto image = TPublicImage::Create(1);                      // player 1, all zero, registered
//   auto change = std::make_shared<TAudience>();
//   change->InitValue(5, 5);
//   image->ChangeImage(change);                                // +5 everywhere, kept in 0 .. 100
//   GetPublicImageOfPlayer(1)->GetAverageImage();              // men and women weighted and added
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/data.h"
#include "game/base/gamemodifier.h"
#include "game/broadcast/audience.h"

class TPublicImage : public TObject {
  ZEVRA_TYPE(TPublicImage, TObject)

  int32_t playerID = 0;
  // One value per group and gender, 0 .. 100 after every change.
  std::shared_ptr<TAudience> ImageValues = std::make_shared<TAudience>();

  // A new image of the player with both sides at 0, set into the collection.
  static std::shared_ptr<TPublicImage> Create(int32_t playerID);
  // ImageValues / 100 + 1 per value: 1.0 for an image of 0, 2.0 for 100.
  virtual std::shared_ptr<TAudience> GetAttractionMods() const;
  // Both sides weighted by the population shares and added (50 everywhere gives 100).
  virtual float GetAverageImage() const;
  // Multiplies the values by (1 + change), then holds them in 0 .. 100. A missing change logs an
  // error, one whose values are all 0 changes nothing.
  virtual void ChangeImageRelative(const std::shared_ptr<TAudience>& change);
  // Adds the change, then holds the values in 0 .. 100; otherwise as ChangeImageRelative.
  virtual void ChangeImage(const std::shared_ptr<TAudience>& change);

  // The ranking of the channels in one of the seven base groups after a broadcast: audiences (Id =
  // player id) are sorted by that group's total, equal truncated totals share a place, and each
  // place's weight x factor is set (half to each gender) into images[Id - 1]. Weights by the
  // number of places R: 4 or more: 0.7, 0.4, 0.1, -0.2; 3: 0.7, 0.3, -0.2; 2: 0.75, -0.2; fewer: 0.
  // Audiences whose Id has no element in images (or an empty one) are skipped. Any other group
  // raises "ChangeForTargetGroup: unknown targetgroup "<group>".".
  static void ChangeForTargetGroup(const std::vector<std::shared_ptr<TAudience>>& images,
                                   const std::vector<std::shared_ptr<TAudience>>& audiences,
                                   int32_t targetGroup, float factor);

 private:
  // The two changes: multiplying by (1 + change) or adding it, then clamping and logging.
  void Change(const std::shared_ptr<TAudience>& change, bool relative);
};

class TPublicImageCollection : public TObject {
  ZEVRA_TYPE(TPublicImageCollection, TObject)

  // Element playerID - 1 is the player's image; empty at first.
  std::vector<std::shared_ptr<TPublicImage>> entries;

  // The one collection, made on first use.
  static std::shared_ptr<TPublicImageCollection> GetInstance();

  virtual void Initialize();
  // Ids outside 1 .. PLAYER_ID_LIMIT (playerid.h) are refused (logged); the array grows to playerID
  // elements when needed.
  virtual void Set(int32_t playerID, const std::shared_ptr<TPublicImage>& image);
  // The image, or none for ids below 1 or beyond the array.
  virtual std::shared_ptr<TPublicImage> Get(int32_t playerID) const;
  // A new image (playerID -1, not stored) with the mean values of the images of players 1 to 4
  // that exist; all zeros when none does.
  virtual std::shared_ptr<TPublicImage> GetAverage() const;
};

// The game modifier "ModifyChannelPublicImage": changes a channel's image by a TAudience, absolutely
// or relatively. Configured by a TData record:
//   "value"            a TAudience (the change), a TAudienceBase (the same change for both genders)
//                      or a number (half of it for each gender)
//   "valueMale", "valueFemale"  numbers for the two genders, used before a numeric "value"
//   "valueIsRelative"  true: the image is multiplied by 1 + change, else the change is added
//   "playerID"         the channel; 0 (default): the run parameters' "playerID"
//   "conditions"       a TData: "broadcaster_inPlayerIDs" / "broadcaster_notInPlayerIDs", comma
//                      lists of the player ids the run parameters' "playerID" must / must not be in
//   "log"              a text logged (debug) with every run
//
//   auto data = TData::Create();
//   data->AddNumber(u"value", 10).AddNumber(u"playerID", 2);
//   GetGameModifierManager().CreateAndInit(u"ModifyChannelPublicImage", data)->Run(nullptr);  // +5
class TGameModifierPublicImage_Modify : public TGameModifierBase {
  ZEVRA_TYPE(TGameModifierPublicImage_Modify, TGameModifierBase)

  // 0: the player of the run parameters.
  int32_t playerID = 0;
  std::shared_ptr<TAudience> value;
  int32_t valueIsRelative = 0;
  std::shared_ptr<TData> paramConditions;
  String logText;

  std::shared_ptr<TGameModifierBase> CreateNewInstance() const override;
  // Keeps a copy of data; null (with a debug line) when it holds no change.
  std::shared_ptr<TGameModifierBase> Init(const std::shared_ptr<TData>& data,
                                          const std::shared_ptr<TData>& extra = nullptr) override;
  // The base part, the player, the relative flag and copies of the value and the conditions; the
  // log text stays behind.
  std::shared_ptr<TGameModifierBase> Copy() const override;
  // True without conditions or without a player in params; false when the player is outside
  // "broadcaster_inPlayerIDs" (a non-empty list) or inside "broadcaster_notInPlayerIDs".
  virtual bool ParamConditionsFulfilled(const std::shared_ptr<TData>& params) const;
  // The base's run, only while the conditions on params hold; 0 otherwise.
  int32_t Run(const std::shared_ptr<TData>& params) override;
  // Changes the player's image; 0 (logged) without an image or a value.
  int32_t RunFunc(const std::shared_ptr<TData>& params) override;
};

TPublicImageCollection& GetPublicImageCollection();
// GetPublicImageCollection().Get(playerID).
std::shared_ptr<TPublicImage> GetPublicImageOfPlayer(int32_t playerID);

// Registers the types and the modifier kind "ModifyChannelPublicImage".
void InitModulePublicImage();
