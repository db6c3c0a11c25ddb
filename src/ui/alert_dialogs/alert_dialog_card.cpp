#include "alert_dialog_card.h"

#include "corvane/cv_button_widget.h"
#include "corvane/theme/corvane_theme.h"
#include "corvane/theme/theme_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kMaximumWidth = 500;
// The rounded delete-forever glyph of the icon font.
const QString kDeleteForeverGlyph = QString(QChar(0xE92B));

void styleLabel(QLabel *label, const TextStyle &style)
{
    label->setFont(style.font());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, style.color);
    label->setPalette(pal);
}

CvButtonOptions mainButtonLook(const CorvaneTheme &theme, QColor fill)
{
    CvButtonOptions look;
    look.textStyle = theme.titleSmall();
    look.textStyle.color = theme.white();
    look.height = 44;
    look.width = CvButtonOptions::infinity;
    look.padding = QMargins(12, 0, 12, 0);
    look.color = fill;
    return look;
}
} // namespace

AlertDialogCard::AlertDialogCard(const QString &title, const QString &description, ThemeColor accent,
                                 QWidget *parent)
    : QFrame(parent), m_title(new QLabel(title, this)), m_description(new QLabel(description, this)),
      m_body(new QVBoxLayout)
{
    setObjectName(QStringLiteral("alertDialogCard"));
    setMaximumWidth(kMaximumWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    m_title->setObjectName(QStringLiteral("title"));
    m_description->setObjectName(QStringLiteral("description"));
    for (QLabel *label : {m_title, m_description}) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
    }
    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addWidget(m_title);
    layout->addWidget(divider);
    layout->addWidget(m_description);
    m_body->setContentsMargins(0, 4, 0, 0);
    m_body->setSpacing(12);
    layout->addLayout(m_body);

    addStyler([this, accent, divider](const CorvaneTheme &theme) {
        setStyleSheet(
            QStringLiteral("#alertDialogCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                .arg(theme.secondaryBackground().name(QColor::HexArgb),
                     (theme.*accent)().name(QColor::HexArgb)));
        divider->setStyleSheet(
            QStringLiteral("background: %1; border: none;").arg(theme.primaryBackground().name()));
        styleLabel(m_title, theme.headlineMedium());
        styleLabel(m_description, theme.labelLarge());
    });
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &AlertDialogCard::restyle);
}

AlertDialogCard::~AlertDialogCard() = default;

QString AlertDialogCard::title() const
{
    return m_title->text();
}
QString AlertDialogCard::description() const
{
    return m_description->text();
}

void AlertDialogCard::addStyler(std::function<void(const CorvaneTheme &)> styler)
{
    styler(CorvaneTheme::of(this));
    m_stylers.push_back(std::move(styler));
}

void AlertDialogCard::restyle()
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    for (const auto &styler : m_stylers)
        styler(theme);
}

CvButtonWidget *AlertDialogCard::addConfirmCancelRow(ThemeColor confirmFill, bool deleteIcon,
                                                     std::optional<ThemeColor> confirmDisabledFill)
{
    std::optional<CvIcon> icon;
    if (deleteIcon)
        icon = CvIcon::fromGlyph(kDeleteForeverGlyph, 20, QColor(Qt::white));

    auto *confirm = new CvButtonWidget(
        QStringLiteral("Confirmar"), icon,
        [this]() -> QCoro::Task<> {
            emit answered(true);
            co_return;
        },
        CvButtonOptions{}, this);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    auto *cancel = new CvButtonWidget(
        QStringLiteral("Cancelar"), std::nullopt,
        [this]() -> QCoro::Task<> {
            emit answered(false);
            co_return;
        },
        CvButtonOptions{}, this);
    cancel->setObjectName(QStringLiteral("cancelButton"));

    addStyler([confirm, cancel, confirmFill, confirmDisabledFill](const CorvaneTheme &theme) {
        CvButtonOptions confirmLook = mainButtonLook(theme, (theme.*confirmFill)());
        if (confirmDisabledFill) {
            confirmLook.disabledColor = (theme.**confirmDisabledFill)();
            confirmLook.disabledTextColor = theme.secondaryText();
        }
        confirm->setOptions(confirmLook);

        CvButtonOptions cancelLook = mainButtonLook(theme, theme.primaryBackground());
        cancelLook.textStyle = theme.labelLarge().override(theme.labelLarge().family, {.fontWeight = 400});
        cancel->setOptions(cancelLook);
    });

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(confirm, 1);
    row->addWidget(cancel, 1);
    m_body->addLayout(row);
    return confirm;
}
