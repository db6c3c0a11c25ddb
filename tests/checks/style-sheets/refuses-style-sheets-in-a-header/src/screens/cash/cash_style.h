inline void makeBold(QWidget *widget) { widget->setStyleSheet(QStringLiteral("font-weight: bold")); }
// A header's calls are read too: the first line's has nothing above it (the file's last line is
// not above it), and a call is a call with a space before its parenthesis.
inline void makePlain(QWidget *widget) { widget->setStyleSheet (QString()); }
// Style sheet: a reason at the file's end belongs to no call.
