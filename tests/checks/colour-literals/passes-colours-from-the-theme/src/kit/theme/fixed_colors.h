#pragma once
// The runtime names the colours.
inline const QColor shadow = QColor(0, 0, 0, 40);
