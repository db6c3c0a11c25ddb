/*
 * Lays out one row with an outlined create button, optionally preceded by an arrow. The
 * constructor and refresh() take the button's look from the same theme-based helper. The look is
 * computed once per call, so a theme change reaches the button only when the owner calls
 * refresh().
 */
#include "screens/menu/menu_create_row_widget.h"

#include "kit/cv_button_widget.h"
#include "kit/theme/app_fonts.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
CvButtonOptions createLook(const QWidget *context)
{
    const CorvaneTheme &theme = CorvaneTheme::of(context);
    CvButtonOptions look;
    look.textStyle = theme.titleSmall();
    look.textStyle.color = theme.primary();
    look.textStyle.fontSize = 14;
    look.height = 36;
    look.padding = QMargins(12, 0, 14, 0);
    look.color = theme.secondaryBackground();
    look.hoverColor = theme.primaryBackground();
    look.borderSide = CvBorderSide{theme.primary(), 1};
    look.borderRadius = 10;
    return look;
}
} // namespace

MenuCreateRowWidget::MenuCreateRowWidget(const QString &text, bool withArrow, int indent,
                                         std::function<void()> onPressed, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(indent, 4, 0, 4);
    row->setSpacing(8);
    if (withArrow) {
        // The text is a ligature name: the icon font set below draws it as one glyph, where a text
        // font would show the words.
        m_arrow = new QLabel(QStringLiteral("subdirectory_arrow_right"), this);
        QFont glyphs(QString::fromLatin1(kMaterialIconsRoundFamily));
        glyphs.setPixelSize(18);
        m_arrow->setFont(glyphs);
        m_arrow->setFixedSize(24, 24);
        m_arrow->setAlignment(Qt::AlignCenter);
        appStyle::setTone(m_arrow, appStyle::Tone::secondaryText);
        row->addWidget(m_arrow);
    }
    // onPressed() runs without a suspension before co_return, so the captured function is not read
    // after the call. It must hold a callable, since calling an empty std::function throws.
    m_button = new CvButtonWidget(
        text, CvIcon::fromGlyph(QStringLiteral("add"), 18),
        [onPressed]() -> QCoro::Task<> {
            onPressed();
            co_return;
        },
        createLook(this), this);
    row->addWidget(m_button);
    row->addStretch(1);
}

void MenuCreateRowWidget::refresh()
{
    m_button->setOptions(createLook(this));
}
