-- The data set's demo computer player. The host calls these functions by name (numbers arrive as
-- their text) and may register ZVR, the player's function set with its result codes. The player
-- counts the minutes it has seen and keeps that count across a reload of this script.

local minutesSeen = 0

function OnInit()
  minutesSeen = 0
  return 1
end

function OnMinute(minute)
  minutesSeen = minutesSeen + 1
  return minutesSeen
end

function OnDayBegins()
  if ZVR then return ZVR.RESULT_OK end
  return 1
end

function OnSaveState()
  return tostring(minutesSeen)
end

function OnLoadState(state)
  minutesSeen = tonumber(state) or 0
  return 1
end
