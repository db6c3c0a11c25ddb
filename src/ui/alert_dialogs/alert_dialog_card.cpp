/*
 * Builds the frame shared by the dialogs and, on request, its row of confirm and cancel buttons.
 * The constructor lays out the title, divider and description and leaves an empty body layout at
 * the end, which derived dialogs fill from their own constructors. The buttons only emit
 * answered(); closing the dialog is left to whoever listens. Colours are passed as pointers to
 * theme getters rather than as values, so the styler can read them afresh from each theme it is
 * given.
 */
#include "alert_dialog_card.h"

#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "ui/shared/fit_to_cell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kMaximumWidth = 500;
// The rounded delete-forever glyph of the icon font.
const QString kDeleteForeverGlyph = QString(QChar(0xE92B));

} // namespace

AlertDialogCard::AlertDialogCard(const QString &title, const QString &description, appStyle::Tone accent,
                                 QWidget *parent)
    : QFrame(parent), m_title(new QLabel(title, this)), m_description(new QLabel(description, this)),
      m_body(new QVBoxLayout)
{
    setObjectName(QStringLiteral("alertDialogCard"));
    appStyle::setSurface(this, appStyle::Surface::popup);
    appStyle::setBorder(this, accent);
    appStyle::setText(m_title, appStyle::Text::headlineMedium);
    appStyle::setText(m_description, appStyle::Text::labelLarge, appStyle::Tone::secondaryText);
    setMaximumWidth(kMaximumWidth);
    // Vertically the card may shrink but does not grow past its size hint, so spare height in the
    // window does not stretch it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    m_title->setObjectName(QStringLiteral("title"));
    m_description->setObjectName(QStringLiteral("description"));
    // Both break between their words at every width, and a word wider than the card (an
    // address, a long name) is drawn smaller, or broken at the smallest readable size, rather
    // than cut at the card's edge.
    for (QLabel *label : {m_title, m_description}) {
        // Plain text shows a title or description containing markup, such as <b>, exactly as
        // written.
        label->setTextFormat(Qt::PlainText);
        fitToCell(label);
    }
    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    appStyle::setSurface(divider, appStyle::Surface::softDivider);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addWidget(m_title);
    layout->addWidget(divider);
    layout->addWidget(m_description);
    // The top margin of 4 adds to the outer spacing of 12, which leaves 16 between the description
    // and the dialog's own content.
    m_body->setContentsMargins(0, 4, 0, 0);
    m_body->setSpacing(12);
    // m_body was created without a parent; adding it here hands it to the card's layout, which
    // then owns it.
    layout->addLayout(m_body);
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
    appStyle::follow(this, std::move(styler));
}

CvButtonWidget *AlertDialogCard::addConfirmCancelRow(ThemeColor confirmFill, bool deleteIcon,
                                                     std::optional<ThemeColor> confirmDisabledFill)
{
    std::optional<CvIcon> icon;
    if (deleteIcon)
        icon = CvIcon::fromGlyph(kDeleteForeverGlyph, 20);

    // Both buttons start with default options and take their real look from the styler registered
    // below.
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

    // The colour getters are captured by value because the styler runs again long after this call
    // has returned.
    addStyler([confirm, cancel, confirmFill, confirmDisabledFill](const CorvaneTheme &theme) {
        CvButtonOptions confirmLook = appStyle::filledButton(theme, (theme.*confirmFill)());
        if (confirmDisabledFill) {
            // The optional is dereferenced first, then the getter it holds is called on the theme.
            // Without a disabled fill, the colours from filledButton() stay.
            confirmLook.disabledColor = (theme.**confirmDisabledFill)();
            confirmLook.disabledTextColor = theme.secondaryText();
        }
        confirm->setOptions(confirmLook);

        cancel->setOptions(appStyle::quietButton(theme));
    });

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(confirm, 1);
    row->addWidget(cancel, 1);
    m_body->addLayout(row);
    // The keyboard starts on the safe answer: Enter right after the question never confirms.
    setFocusProxy(cancel);
    return confirm;
}
