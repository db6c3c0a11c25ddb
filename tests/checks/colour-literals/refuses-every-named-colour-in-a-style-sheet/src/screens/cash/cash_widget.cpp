// Each colour a style sheet or rich text knows by name, one a line.
void CashWidget::build()
{
    // Each call replaces the text the call before it set, so no line depends on another and their
    // order is free.
    m_note->setText(QStringLiteral("<span style='color: white'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: black'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: red'>x</span>"));
    // A search for the whole word red does not match darkred, so the dark names need lines of
    // their own.
    m_note->setText(QStringLiteral("<span style='color: darkred'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: green'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: darkgreen'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: blue'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: darkblue'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: cyan'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: darkcyan'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: magenta'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: darkmagenta'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: yellow'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: darkyellow'>x</span>"));
    // gray and grey are two spellings of one colour. A match on the text of one misses the other,
    // so both stand here, and again in the dark and light pairs below.
    m_note->setText(QStringLiteral("<span style='color: gray'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: grey'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: darkgray'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: darkgrey'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: lightgray'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: lightgrey'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: silver'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: maroon'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: purple'>x</span>"));
    // In CSS fuchsia is the same colour as magenta, but it is another word to match.
    m_note->setText(QStringLiteral("<span style='color: fuchsia'>x</span>"));
    // In CSS lime is the full green (0, 255, 0) and green the darker (0, 128, 0), so these two are
    // no synonyms.
    m_note->setText(QStringLiteral("<span style='color: lime'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: olive'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: navy'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: teal'>x</span>"));
    // In CSS aqua is the same colour as cyan, again under a second word.
    m_note->setText(QStringLiteral("<span style='color: aqua'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: orange'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: pink'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: brown'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: gold'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: violet'>x</span>"));
    m_note->setText(QStringLiteral("<span style='color: indigo'>x</span>"));
}
