// A module the runtime loads draws with the colours it is handed, and may name its own.
const QColor kGrid = QColor(0xe0, 0xe0, 0xe0);
