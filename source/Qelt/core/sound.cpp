/*
 * Describes a music title by url and loop flag, cues it as music on a new channel and keeps the
 * clock that tells how long it has run. A successful GetChannel stamps lastChannelTime; the played
 * and remaining times count from that stamp, so they follow the last channel made.
 */
#include "Qelt/core/sound.h"

#include "Qelt/core/logger.h"
#include "Qelt/core/time.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

void TQeltAudioStream::SetUrlAndLoop(const Value& newUrl, int newLoop) {
  loop = newLoop;
  // url is never empty after this; the check in GetChannel is for streams whose url was not set
  // this way.
  url = newUrl.IsText() && !newUrl.Text().empty() ? newUrl.Text() : String(u"unknown");
}

std::shared_ptr<TQeltAudioStream> TQeltAudioStream::Create(const Value& url, int loop) {
  auto stream = std::make_shared<TQeltAudioStream>();
  stream->SetUrlAndLoop(url, loop);
  return stream;
}

// The flag is ignored. playtime, playing and the time stamp start at 0 in the copy, so its owner
// has to set playtime again.
std::shared_ptr<TQeltAudioStream> TQeltAudioStream::Clone(int) const { return Create(url, loop); }

int TQeltAudioStream::isValid() const { return !url.empty() && GetFileSystem().TypeOf(url) == FILETYPE_FILE; }

// Does not wrap at playtime: 65000 ms after the stamp a title of 60000 ms has -5000 ms left.
int TQeltAudioStream::GetLoopedTimePlayed() const {
  return lastChannelTime == 0 ? 0 : static_cast<int>(Time::MilliSecsLong() - lastChannelTime);
}

std::shared_ptr<TAudioChannel> TQeltAudioStream::GetChannel(float volume) {
  if (url.empty()) Throw(u"no url to play");
  String reason;
  auto channel = CueMusic(url, loop != 0, &reason);
  if (!channel) {
    TLogger::Log(u"TQeltAudioStream.GetChannel()", reason, LOG_ERROR);
    Throw(u"TQeltAudioStream.GetChannel() failed to CueMusic");
  }
  // Stamped only after cueing worked, so a failure leaves the earlier stamp and flag untouched.
  lastChannelTime = Time::MilliSecsLong();
  playing = 1;
  channel->SetVolume(volume);
  return channel;
}

std::shared_ptr<TQeltAudioStream> TQeltAudioStreamOgg::Clone(int) const {
  auto stream = std::make_shared<TQeltAudioStreamOgg>();
  stream->SetUrlAndLoop(url, loop);
  return stream;
}

// The last parameter is ignored.
TQeltAudioStreamOgg& TQeltAudioStreamOgg::CreateWithFile(const Value& newUrl, int newLoop, int) {
  SetUrlAndLoop(newUrl, newLoop);
  return *this;
}

void InitModuleSound() {
  ZEVRA_INIT_ONCE();
  InitModuleAudio();
  InitModuleLogger();
  InitModuleTime();
  RegisterType<TQeltAudioStream>()
      .Field(u"loop", &TQeltAudioStream::loop)
      .Field(u"url", &TQeltAudioStream::url)
      .Field(u"playtime", &TQeltAudioStream::playtime)
      .Field(u"playing", &TQeltAudioStream::playing)
      .Field(u"lastChannelTime", &TQeltAudioStream::lastChannelTime)
      .Function(u"Create", &TQeltAudioStream::Create)
      .Method(u"Clone", &TQeltAudioStream::Clone)
      .Method(u"isValid", &TQeltAudioStream::isValid)
      .Method(u"IsPlaying", &TQeltAudioStream::IsPlaying)
      .Method(u"SetPlaying", &TQeltAudioStream::SetPlaying)
      .Method(u"SetLoopedPlaytime", &TQeltAudioStream::SetLoopedPlaytime)
      .Method(u"GetLoopedPlaytime", &TQeltAudioStream::GetLoopedPlaytime)
      .Method(u"GetLoopedTimePlayed", &TQeltAudioStream::GetLoopedTimePlayed)
      .Method(u"GetLoopedPlaytimeLeft", &TQeltAudioStream::GetLoopedPlaytimeLeft)
      .Method(u"GetChannel", &TQeltAudioStream::GetChannel);
  RegisterType<TQeltAudioStreamOgg>()
      .Method(u"Clone", &TQeltAudioStreamOgg::Clone)
      .Method(u"CreateWithFile", &TQeltAudioStreamOgg::CreateWithFile);
}
