// Every channel's public image: how much each target group of each gender likes it, 0 to 100.
// Broadcasts change it after every hour (the ranking of ChangeForTargetGroup), data-driven game
// modifiers change it, and the image raises the attraction of the channel's broadcasts and decides
// which advertising contracts it may sign.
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
  // Ids of 0 and below are ignored; the array grows to playerID elements when needed.
  virtual void Set(int32_t playerID, const std::shared_ptr<TPublicImage>& image);
  // The image, or none for ids below 1 or beyond the array.
  virtual std::shared_ptr<TPublicImage> Get(int32_t playerID) const;
  // A new image (playerID -1, not stored) with the mean values of the images of players 1 to 4
  // that exist; all zeros when none does.
  virtual std::shared_ptr<TPublicImage> GetAverage() const;
};

TPublicImageCollection& GetPublicImageCollection();
// GetPublicImageCollection().Get(playerID).
std::shared_ptr<TPublicImage> GetPublicImageOfPlayer(int32_t playerID);

void InitModulePublicImage();
