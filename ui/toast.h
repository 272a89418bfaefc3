// A toast: a short message in a dark rounded strip near the bottom of the
// screen that fades in, stays a moment and fades away, as a phone's system
// shows one. It sits in the system overlay, above every scene and across a
// scene change, and takes no touch: the game goes on under it. Toasts take
// turns, as a phone's do: one shown while another is up waits for it to go
// (at most three wait; the same text twice in a row shows once).
//
//   showToast(LocalizedString("TOAST_NO_BROWSER", "ERROR"));
//   showToast("图片已保存：" + path, ToastLength::Long);
#pragma once

#include <string>

enum class ToastLength { Short, Long };

// Seconds a toast stays fully shown: Android's short and long toasts.
inline constexpr float kToastShortSeconds = 2.0f;
inline constexpr float kToastLongSeconds = 3.5f;

void showToast(const std::string& text, ToastLength length = ToastLength::Short);
