// The style stack of one text drawing call: the fonts, styles and colours that the inline commands
// open and close. A command is the text between two bars: "|b|" ... "|/b|" bold, "|i|" ... "|/i|"
// italic, "|color=r,g,b|" or "|color=r,g,b,a|" (a from 0 to 255) ... "|/color|"; other commands
// are swallowed, and "\|" draws a bar. The drawing itself (draw, drawStyled with the emboss,
// shadow and glow effects, drawWithBG, drawBlock / drawLinesBlock, TextToMultiLine) is
// TBitmapFont's (bitmapfont.h), which reads the commands and applies them to this stack.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Qelt/gfx/bitmapfont.h"

// The fonts, styles and colours open during one drawing call, the current one last. One stack
// serves all lines of a block, so a style opened on one line goes on in the next.
class TBitmapFontStyle : public TObject {
  ZEVRA_TYPE(TBitmapFontStyle, TObject)

  std::vector<String> fontNames;
  std::vector<String> fontSizes;           // decimal texts
  std::array<int, 2> fontStyles = {0, 0};  // depth of open bold, italic commands
  std::vector<std::shared_ptr<TColor>> colors;
  int ignoreColorTag = 0;   // colour commands do nothing while above 0
  int ignoreStyleTags = 0;  // not consulted by the commands

  void Reset();
  // Pushes the name, size, style and a copy of the colour (null: the current colour).
  TBitmapFontStyle& Push(const String& name, int size, int style, const ConstColorPtr& color);
  // Null pushes the current colour (GetColor).
  void PushColor(std::shared_ptr<TColor> color);
  // The last colour, removed; null when there is none.
  std::shared_ptr<TColor> PopColor();
  // Bit 1 opens bold, bit 2 italic.
  void PushFontStyle(int style);
  // Bit 1 closes bold, bit 2 italic (never below 0); the style that results.
  int PopFontStyle(int style);
  // 0 pushes the current size.
  void PushFontSize(int size);
  int PopFontSize();
  void PushFontName(const String& name);
  String PopFontname();
  // The last colour; without one, a new colour holding the drawing layer's colour and alpha.
  std::shared_ptr<TColor> GetColor() const;
  String GetFontName() const;
  int GetFontSize() const;
  // 1 while bold is open, plus 2 while italic is open.
  int GetFontStyle() const;
  // The manager's font of the current name, size and style.
  BitmapFontPtr GetFont() const;
};
