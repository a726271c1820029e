#pragma once

class QApplication;

// Hints (tool tips) appear 300 ms after the pointer rests on a control and
// stay 8 seconds.
inline constexpr int HintPauseMs = 300;
inline constexpr int HintHidePauseMs = 8000;

void applyHintTimings(QApplication& app);
