// Music titles: a streamed title described by its file path and loop flag, cued on a new channel of
// the audio layer when it is to play, and the time it has played since.
#pragma once

#include <memory>

#include "Qelt/platform/audio.h"

class TQeltAudioStream : public TObject {
  ZEVRA_TYPE(TQeltAudioStream, TObject)

  int loop = 0;
  String url;
  int playtime = 0;  // one pass in milliseconds, set by the owner
  int playing = 0;
  int64_t lastChannelTime = 0;  // Time::MilliSecsLong when a channel was last made

  // The url is the given text when it is a non-empty text, else "unknown".
  static std::shared_ptr<TQeltAudioStream> Create(const Value& url, int loop);
  // A new stream of the same class with the same loop flag and url.
  virtual std::shared_ptr<TQeltAudioStream> Clone(int deep) const;
  // Whether url names an existing regular file.
  int isValid() const;
  int IsPlaying() const { return playing; }
  void SetPlaying(int flag) { playing = flag; }
  void SetLoopedPlaytime(int ms) { playtime = ms; }
  int GetLoopedPlaytime() const { return playtime; }
  // Milliseconds since the last channel was made (0 before the first).
  int GetLoopedTimePlayed() const;
  int GetLoopedPlaytimeLeft() const { return playtime - GetLoopedTimePlayed(); }
  // The music cued paused on a new channel at the volume; marks the stream as playing. Raises
  // "no url to play" without a url and "TQeltAudioStream.GetChannel() failed to CueMusic" (the
  // reason is logged) when the file cannot be played.
  std::shared_ptr<TAudioChannel> GetChannel(float volume);

 protected:
  void SetUrlAndLoop(const Value& url, int loop);
};

// A stream of an Ogg Vorbis file.
class TQeltAudioStreamOgg : public TQeltAudioStream {
  ZEVRA_TYPE(TQeltAudioStreamOgg, TQeltAudioStream)

  std::shared_ptr<TQeltAudioStream> Clone(int deep) const override;
  // Sets url and loop as Create does; returns this stream.
  TQeltAudioStreamOgg& CreateWithFile(const Value& url, int loop, int ignored);
};

void InitModuleSound();
