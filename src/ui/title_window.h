// The title window "About": the first window of every run, and the version
// window of the help menu. Creating it switches to the title music; its OK
// button closes it, starts or resumes the game and switches to the game music.
#pragma once

#include <functional>
#include <string_view>

#include "ui/framed_window.h"

class QPushButton;

namespace ui {

class TitleWindow : public FramedWindow {
  Q_OBJECT

 public:
  // music takes one multimedia command ("close all", "open s1.mid", ...);
  // startMain creates the main window if need be, enables its frame timer and
  // shows it.
  TitleWindow(std::function<void(std::string_view)> music, std::function<void()> startMain, QWidget* parent = nullptr);

  // Any other way of closing the window goes the way of OK, so the game never
  // stays paused behind a window that is gone.
  void reject() override;

  // The music as the window opens (the title tune from its start) and as its
  // OK closes it (the game tune from its start). A replay passing a visit to
  // the version window sends the same, so the music comes out as it did.
  static void startTitleMusic(const std::function<void(std::string_view)>& music);
  static void startGameMusic(const std::function<void(std::string_view)>& music);

 private:
  void buildControls(QWidget* client);
  void Form_Load();
  void Command1_Click();

  std::function<void(std::string_view)> music_;
  std::function<void()> startMain_;
  QPushButton* Command1 = nullptr;
  bool clicked_ = false;
};

}  // namespace ui
