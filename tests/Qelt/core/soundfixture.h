// The sound tests' fixture: the seams (a silent audio output, a manual clock, memory files) and
// helpers for the log and for sound files in the memory file system. The sound manager, the audio
// layer, time and log start afresh in every test (the test program's shared reset).
#pragma once

#include <gtest/gtest.h>

#include "Qelt/core/logger.h"
#include "Qelt/core/soundmanager.h"
#include "Qelt/core/time.h"
#include "support/audiofiles.h"
#include "support/seams.h"

class SoundTest : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleSoundManager();
    seams.clock->Advance(1000);  // a channel made now gets a time above 0
  }

  // The messages logged since the test began (the text after "FUNCTION: ").
  static std::vector<String> Messages() {
    std::vector<String> messages;
    for (const Value& line : *TLogger::AppLog()->Strings) {
      const String& text = line.Text();
      const std::size_t column = text.find(u"| ");
      const std::size_t colon = text.find(u": ", column);
      messages.push_back(colon == String::npos ? text : text.substr(colon + 2));
    }
    return messages;
  }
  static std::vector<String> LogLines() {
    std::vector<String> lines;
    for (const Value& line : *TLogger::AppLog()->Strings) lines.push_back(line.Text());
    return lines;
  }
  static bool Logged(StringView message) {
    for (const String& text : Messages()) {
      if (text == message) return true;
    }
    return false;
  }

  // A music title of the given milliseconds (Ogg Vorbis, 8000 frames a second) under the path.
  std::shared_ptr<TQeltAudioStream> Title(const char16_t* path, int milliseconds, int loop) {
    seams.files->SetFile(path, OggVorbisFile(1, 8000, milliseconds * 8));
    return TQeltAudioStream::Create(Value(path), loop);
  }
  // An effect of the given frames at 8000 frames a second.
  std::shared_ptr<TSound> Effect(int frames = 800) {
    seams.files->SetFile(u"effect.wav", Wav16(1, 8000, std::vector<float>(frames, 0.5f)));
    return LoadSound(u"effect.wav");
  }
  // Lets the mixer play the given milliseconds (at 8000 frames a second).
  static void Play(int milliseconds) {
    GetAudioMixer()->SetSampleRate(8000);
    std::vector<float> out(2 * 8 * static_cast<std::size_t>(milliseconds));
    GetAudioMixer()->Render(out.data(), 8 * milliseconds);
  }

  ScopedSeams seams;
};
