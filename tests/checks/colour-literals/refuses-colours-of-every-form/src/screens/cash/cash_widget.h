// Each form of a colour that no other case holds, one a line, in a screen's header: a QColor of
// a text of each kind, each maker QColor::from…() and qRgb…() of numbers, a toolkit colour from a
// number in braces, and a colour in a text after each mark that starts one, in each notation.
class CashWidget
{
    QColor m_plain = QColor("tomato");
    QColor m_wide = QColor(u8"tomato");
    QColor m_latin = QColor(QLatin1String("tomato"));
    QColor m_rgba = QColor::fromRgba(0xff336699);
    QColor m_rgbF = QColor::fromRgbF(0.1f, 0.2f, 0.3f);
    QColor m_rgba64 = QColor::fromRgba64(100, 200, 300);
    QColor m_hsv = QColor::fromHsv(120, 100, 50);
    QColor m_hsvF = QColor::fromHsvF(0.3f, 0.4f, 0.5f);
    QColor m_hslF = QColor::fromHslF(0.3f, 0.4f, 0.5f);
    QColor m_cmyk = QColor::fromCmyk(10, 20, 30, 40);
    QColor m_cmykF = QColor::fromCmykF(0.1f, 0.2f, 0.3f, 0.4f);
    QRgb m_hexRgb = qRgb(0x20, 0x20, 0x20);
    QRgba64 m_rgb64 = qRgba64(100, 200, 300, 400);
    Qt::GlobalColor m_braced = Qt::GlobalColor{7};
    QString m_equals = QStringLiteral("<font color=#c33>x</font>");
    QString m_quoted = QStringLiteral("#c33");
    QString m_apostrophe = QStringLiteral("<font color='#c33'>x</font>");
    QString m_parenthesis = QStringLiteral("<p style=\"border-color: (#c33)\">x</p>");
    QString m_nine = QStringLiteral("<span style='color:#fff000fff'>x</span>");
    QString m_twelve = QStringLiteral("<span style='color:#ffff00000000'>x</span>");
    QString m_rgb = QStringLiteral("<span style='color: rgb(255, 0, 0)'>x</span>");
    QString m_hsl = QStringLiteral("<span style='color: hsla(120, 50%, 50%, 0.5)'>x</span>");
    QString m_hsvText = QStringLiteral("<span style='color: hsv(120, 50%, 50%)'>x</span>");
    QString m_hsvaText = QStringLiteral("<span style='color: hsva(120, 50%, 50%, 0.5)'>x</span>");
    QString m_background = QStringLiteral("<p style=\"background: white\">x</p>");
    QString m_outline = QStringLiteral("<p style=\"outline: 1px solid black\">x</p>");
};
