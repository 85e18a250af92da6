// Whether a control's text shows whole: its extent in the font the control
// is drawn with against the room the control gives it. The window layer
// shrinks a control's font until its text fits; the window test asks every
// control through kTextFitMessage.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "win/forms/form_description.h"

namespace kaldora::win32 {

struct TextFit {
  int needWidth = 0, needHeight = 0;  // what the text takes
  int haveWidth = 0, haveHeight = 0;  // what the control gives it
  bool Fits() const { return needWidth <= haveWidth && needHeight <= haveHeight; }
};

// The kinds of control whose text is measured: labels, memos, buttons and
// group boxes.
inline bool HasMeasuredText(ControlKind kind) {
  return kind == ControlKind::kLabel || kind == ControlKind::kMemo ||
         kind == ControlKind::kButton || kind == ControlKind::kBitButton ||
         kind == ControlKind::kGroupBox;
}

// Labels (word-wrapped as a static control wraps them), every line of a
// memo on its own row and all rows within the memo's formatting rectangle,
// buttons' captions on one line inside their frame, a group box's caption
// in its top edge. Nothing for controls without a text or with an empty
// one. A memo is measured as the control has wrapped it, so its font must
// be set.
std::optional<TextFit> MeasureTextFit(HWND control, const ControlDescription& c, HFONT font);

// Registered window message sent to a form with a control's handle in
// wParam; the answer is PackTextFit of that control's measure, in its
// current font and text.
inline constexpr const char* kTextFitMessage = "KaldoraTextFit";

inline LRESULT PackTextFit(const std::optional<TextFit>& fit) {
  if (!fit) return 0;
  auto part = [](int v, int shift) {
    return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v < 0 ? 0 : v & 0x7FFF)) << shift;
  };
  return static_cast<LRESULT>(part(fit->needWidth, 0) | part(fit->needHeight, 16) |
                              part(fit->haveWidth, 32) | part(fit->haveHeight, 48) |
                              (std::uint64_t{1} << 63));
}

inline std::optional<TextFit> UnpackTextFit(LRESULT packed) {
  const auto v = static_cast<std::uint64_t>(packed);
  if ((v >> 63) == 0) return std::nullopt;
  auto part = [v](int shift) { return static_cast<int>((v >> shift) & 0x7FFF); };
  return TextFit{part(0), part(16), part(32), part(48)};
}

}  // namespace kaldora::win32
