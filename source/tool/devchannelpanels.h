// The three channel panels of the tool: channel image, channel reach and the hourly audience
// quotes of the synthetic statistics. Each lays out one row per player (or hour) 14 pixels apart,
// starting 15 pixels below its origin (screen position + (1, 1)), with a spinner per row; each
// UpdatePanel reports true when it changed a value, so that the tool refreshes the ad agency's
// offers.
//
//   auto image = std::make_shared<TDevPanel_ChannelImage>();
//   image->SetPosition(805, 5); image->SetSize(190, 75);
//   if (image->UpdatePanel()) refreshRequested = true;    // a step s adds s x 0.05 to the image
//   image->Render();
#pragma once

#include <cstdint>

#include "tool/devpanel.h"

class TDevPanel_ChannelImage : public TDevPanel {
  ZEVRA_TYPE(TDevPanel_ChannelImage, TDevPanel)

  // Per player a spinner; a step s changes every value of the player's public image by s x 0.05
  // (kept within 0 .. 100 by the image).
  bool UpdatePanel() override;
  void Render(float x = 0, float y = 0, const std::shared_ptr<const TVec2D>& alignment = nullptr) override;
};

class TDevPanel_ChannelReach : public TDevPanel {
  ZEVRA_TYPE(TDevPanel_ChannelReach, TDevPanel)

  // Per player a spinner; a step s sets the station map's reach to max(0, reach + s x 5000) (the map
  // is not recomputed).
  bool UpdatePanel() override;
  void Render(float x = 0, float y = 0, const std::shared_ptr<const TVec2D>& alignment = nullptr) override;
};

class TDevPanel_BroadcastQuotes : public TDevPanel {
  ZEVRA_TYPE(TDevPanel_BroadcastQuotes, TDevPanel)

  // The player (0 .. 3) whose quotes are shown.
  int32_t channelIndex = 0;

  // The channel spinner steps channelIndex on single presses (wrapping); per hour a spinner changes
  // the quote by s x 0.001 within 0 .. 1. True when a quote really changed.
  bool UpdatePanel() override;
  void Render(float x = 0, float y = 0, const std::shared_ptr<const TVec2D>& alignment = nullptr) override;
};

void InitModuleDevChannelPanels();
