// The tooltip over the interface panel's audience figure: the potential audience and the
// broadcasting area of the active player, hints about the Alt key, and, once it has been fully
// visible for 1.5 seconds or while the panel asks for it (showDetailed), a table of the audience by
// target group in nine rows of lineIconHeight with the group icons "gfx_targetGroup_" + the group's
// name. The panel sets the title and the result each hovered frame:
//
//   auto tooltip = TTooltipAudience::Create(u"", u"", 490, 440, 0, 0, 1000);
//   tooltip->SetTitle(title);
//   tooltip->SetAudienceResult(GetBroadcastManager().GetAudienceResult(playerID));  // redraws on change
//   tooltip->enabled = 1;
//   tooltip->Hover();
//   tooltip->Update();                                   // every logic update
//   tooltip->Render();                                   // every frame
//
// Without a result the content is the line "Audience data missing". When the table opens the
// tooltip keeps its position and returns to it when the table closes. A group whose potential
// audience is 0 shows the share "0.00%".
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/core/vector.h"
#include "Qelt/gfx/tooltip.h"

class TAudienceResult;

class TTooltipAudience : public TTooltip {
  ZEVRA_TYPE(TTooltipAudience, TTooltip)

  std::shared_ptr<TAudienceResult> audienceResult;
  // The table is shown.
  int32_t showDetails = 0;
  // The table is wanted (the panel, or this tooltip after 1.5 s of full visibility).
  int32_t showDetailed = 0;
  // The panel keeps the tooltip open (Alt).
  int32_t forceShow = 0;
  // The height of a text line and of a table row.
  int32_t lineHeight = 0;
  int32_t lineIconHeight = 0;
  // The position before the table opened.
  std::shared_ptr<TVec2D> originalPos;

  static std::shared_ptr<TTooltipAudience> Create(StringView title, StringView content, int x, int y, int w,
                                                  int h, int lifetimeMs);
  // The tooltip's initialisation, then the line and row heights from the content font and the
  // "gfx_targetGroup_men" icon.
  TTooltip& Initialize(StringView newTitle, StringView newContent, int x, int y, int w, int h,
                       int lifetimeMs) override;
  // Opens or closes the table (see the header comment), then the tooltip's update.
  void Update() override;
  // The width of the potential audience line; without a result, of its text with ": 100 (100%)".
  int GetContentInnerWidth() override;
  // The two lines, a gap, the table or the hint line, and the padding.
  int GetContentHeight(int width) override;
  void DrawContent(float x, float y, float width, float height) override;
  // Stores a different result and marks the picture for redrawing.
  virtual void SetAudienceResult(const std::shared_ptr<TAudienceResult>& result);

 private:
  String PotentialAudienceLine() const;
  String BroadcastingAreaLine() const;
};

void InitModuleTooltipAudience();
