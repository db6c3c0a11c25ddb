#include "alert_dialog_card.h"

#include "corvane/cv_button_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kMaximumWidth = 500;
// The rounded delete-forever glyph of the icon font.
const QString kDeleteForeverGlyph = QString(QChar(0xE92B));
} // namespace

AlertDialogCard::AlertDialogCard(const QString &title, const QString &description, widgetTheme::Color accent,
                                 QWidget *parent)
    : QFrame(parent), m_title(new QLabel(title, this)), m_description(new QLabel(description, this)),
      m_body(new QVBoxLayout)
{
    setObjectName(QStringLiteral("alertDialogCard"));
    setMaximumWidth(kMaximumWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setStyleSheet(QStringLiteral("#alertDialogCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(widgetTheme::color(this, widgetTheme::Color::secondaryBackground).name(QColor::HexArgb),
                           widgetTheme::color(this, widgetTheme::Color(accent)).name(QColor::HexArgb)));

    auto labelStyle = [this](QLabel *label, widgetTheme::Style style) {
        label->setFont(widgetTheme::font(style));
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, widgetTheme::styleColor(this, style));
        label->setPalette(pal);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
    };
    m_title->setObjectName(QStringLiteral("title"));
    labelStyle(m_title, widgetTheme::Style::headlineMedium);
    m_description->setObjectName(QStringLiteral("description"));
    labelStyle(m_description, widgetTheme::Style::labelLarge);

    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;")
                               .arg(widgetTheme::color(this, widgetTheme::Color::primaryBackground).name()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addWidget(m_title);
    layout->addWidget(divider);
    layout->addWidget(m_description);
    m_body->setContentsMargins(0, 4, 0, 0);
    m_body->setSpacing(12);
    layout->addLayout(m_body);
}

AlertDialogCard::~AlertDialogCard() = default;

QString AlertDialogCard::title() const { return m_title->text(); }
QString AlertDialogCard::description() const { return m_description->text(); }

CvButtonWidget *AlertDialogCard::addConfirmCancelRow(widgetTheme::Color confirmFill, bool deleteIcon,
                                                     std::optional<widgetTheme::Color> confirmDisabledFill)
{
    using widgetTheme::Color;
    using widgetTheme::Style;

    CvButtonOptions confirmLook;
    confirmLook.textStyle = CvTextStyle::fromFont(widgetTheme::font(Style::titleSmall), QColor(Qt::white));
    confirmLook.height = 44;
    confirmLook.width = CvButtonOptions::infinity;
    confirmLook.padding = QMargins(12, 0, 12, 0);
    confirmLook.color = widgetTheme::color(this, confirmFill);
    if (confirmDisabledFill) {
        confirmLook.disabledColor = widgetTheme::color(this, *confirmDisabledFill);
        confirmLook.disabledTextColor = widgetTheme::color(this, Color::secondaryText);
    }
    std::optional<CvIcon> icon;
    if (deleteIcon)
        icon = CvIcon::fromGlyph(kDeleteForeverGlyph, 20, QColor(Qt::white));

    CvButtonOptions cancelLook;
    QFont cancelFont = widgetTheme::font(Style::labelLarge);
    cancelFont.setWeight(QFont::Normal);
    cancelLook.textStyle = CvTextStyle::fromFont(cancelFont, widgetTheme::styleColor(this, Style::labelLarge));
    cancelLook.height = 44;
    cancelLook.width = CvButtonOptions::infinity;
    cancelLook.padding = QMargins(12, 0, 12, 0);
    cancelLook.color = widgetTheme::color(this, Color::primaryBackground);

    auto *confirm = new CvButtonWidget(
        QStringLiteral("Confirmar"), icon,
        [this]() -> QCoro::Task<> {
            emit answered(true);
            co_return;
        },
        confirmLook, this);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    auto *cancel = new CvButtonWidget(
        QStringLiteral("Cancelar"), std::nullopt,
        [this]() -> QCoro::Task<> {
            emit answered(false);
            co_return;
        },
        cancelLook, this);
    cancel->setObjectName(QStringLiteral("cancelButton"));

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(confirm, 1);
    row->addWidget(cancel, 1);
    m_body->addLayout(row);
    return confirm;
}
