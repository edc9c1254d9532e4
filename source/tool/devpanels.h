// The tool's developer panels as one set: made and coloured once at start-up, updated every frame
// (a change requests an offer refresh) and laid out and drawn every frame at their places beside
// and below the ad agency room.
//
//   CreateDevPanels();                              // image, reach, quotes, offers, offer log
//   if (UpdateDevPanels()) refreshRequested = true;
//   LayoutDevPanels();                              // positions, sizes, Render at (0, 0)
//
// | panel | position | size | colour, alpha 0.75, border darkened |
// |---|---|---|---|
// | channel image | (805, 5) | 190 x 75 | 70, 10, 0 |
// | channel reach | (805, 85) | 190 x 75 | 10, 0, 40 |
// | broadcast quotes | (805, 160) | 190 x 350 | 10, 40, 0 |
// | ad agency offers | (5, b + 5) | 260 x 208 | 50, 50, 50 |
// | offer log | (270, b + 5) | 525 x 208 | 20, 20, 20; entries kept until the next reset |
//
// b is the bottom of the game's area above the interface (GameConfig().nonInterfaceRect: 385).
#pragma once

#include <memory>

#include "tool/devchannelpanels.h"
#include "tool/devofferlogpanel.h"
#include "tool/devofferpanel.h"

struct DevPanelSet {
  std::shared_ptr<TDevPanel_ChannelImage> devPanelChannelImage;
  std::shared_ptr<TDevPanel_ChannelReach> devPanelChannelReach;
  std::shared_ptr<TDevPanel_BroadcastQuotes> devPanelBroadcastQuotes;
  std::shared_ptr<TDevPanel_AdAgencyOffer> devPanelAdAgencyOffer;
  std::shared_ptr<TDevPanel_AdAgencyOfferLog> devPanelAdAgencyOfferLog;
};

DevPanelSet& DevPanels();

// Makes the panels in order and colours them (a second call replaces them).
void CreateDevPanels();
// Updates every panel in order; true when any of them changed a value.
bool UpdateDevPanels();
// Places, sizes and renders every panel.
void LayoutDevPanels();

void InitModuleDevPanels();
