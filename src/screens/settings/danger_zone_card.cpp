/*
 * Lays out the bulk deletions as one section each and paints the card's own frame. addSection()
 * turns the runs from description() into rich text, creates the button and appends it to
 * m_buttons; a click then goes through run() to the settings model. The order in which the
 * constructor adds the sections is part of the logic, because button() finds a button by the
 * number of its action.
 */
#include "screens/settings/danger_zone_card.h"

#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/tab_stop_label.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The guarded pointer is taken by value, so the coroutine's frame keeps its own copy. If the model
// is gone when the task starts, the task ends without doing anything; after the wait the model is
// not touched again.
QCoro::Task<> run(QPointer<SettingsModel> model, DangerZoneAction action)
{
    if (model)
        co_await model->runDangerZoneAction(action);
}

// The runs as rich text that keeps their line breaks and tabs.
QString richText(const QList<DangerZoneCard::Run> &runs)
{
    // HTML folds line breaks and tabs into single spaces; pre-wrap keeps them, and the bullet
    // lists depend on both.
    QString html = QStringLiteral("<div style=\"white-space: pre-wrap;\">");
    for (const DangerZoneCard::Run &run : runs) {
        // Escaped before the tags are added: characters such as "<" or "&" show as written, while
        // the <u> around the text still works as markup.
        const QString text = run.text.toHtmlEscaped();
        html += run.underlined ? QStringLiteral("<u>") + text + QStringLiteral("</u>") : text;
    }
    return html + QStringLiteral("</div>");
}

} // namespace

DangerZoneCard::DangerZoneCard(SettingsModel &model, QWidget *parent)
    : SettingsCard(QStringLiteral("dangerZoneCard"), Frame::own, parent), m_model(model)
{
    // paintEvent() draws the background, so the style sheet must not paint one for this widget.
    setAttribute(Qt::WA_StyledBackground, false);
    addTitle(QStringLiteral("Danger Zone"));
    addText(
        QStringLiteral("Eliminar estos registros es útil cuando se han creado solo para propósitos de prueba "
                       "y se desea iniciar operaciones con datos reales."));
    // Keep these calls in the order of the action numbers, starting from 1. A section added out of
    // turn would make button() return the button of another action.
    addSection(QStringLiteral("Ventas"), DangerZoneAction::deleteSales, QStringLiteral("Eliminar ventas"));
    addSection(QStringLiteral("Menú"), DangerZoneAction::deleteMenu, QStringLiteral("Eliminar menú"));
    addSection(QStringLiteral("Sucursal"), DangerZoneAction::deleteBranch,
               QStringLiteral("Eliminar sucursal"));
    addSection(QStringLiteral("Empresa"), DangerZoneAction::resetCompany,
               QStringLiteral("Restablecer valores"));
    // The colours are looked up at each painting, so a repaint is enough after a change of theme.
    // QWidget::update has several overloads; qOverload<>() picks the one without arguments.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
}

QList<DangerZoneCard::Run> DangerZoneCard::description(DangerZoneAction action)
{
    const Run intro{QStringLiteral("Se eliminarán los siguientes datos de la ")};
    // The line break belongs to this run, so the list that follows starts on a line of its own.
    const Run branch{QStringLiteral("sucursal actual:\n"), true};
    switch (action) {
    case DangerZoneAction::deleteSales:
        return {intro,
                branch,
                {QStringLiteral("• Órdenes.\n• Facturas.\n• Arqueos de cajas.\n• Movimientos de cajas.\n"
                                "• Clientes y sus transacciones.")}};
    case DangerZoneAction::deleteMenu:
        // The last bullet and its tab end the plain run, which leaves only the warning itself
        // underlined.
        return {intro,
                branch,
                {QStringLiteral("•\tMenú.\n•\t")},
                {QStringLiteral("Se eliminará ventas también."), true}};
    case DangerZoneAction::deleteBranch:
        return {intro,
                branch,
                {QStringLiteral(
                    "•\tTurnos.\n•\tCajas.\n•\tSectores.\n•\tUsuarios de la sucursal.\n•\tSe eliminarán "
                    "las invitaciones de usuarios pendientes.\n•\tEn caso de ser la única sucursal se "
                    "creará una sucursal nueva vacía.\n•\t")},
                {QStringLiteral("Se eliminará menú y ventas también."), true}};
    case DangerZoneAction::resetCompany:
        return {{QStringLiteral("Se restablecerán ")},
                {QStringLiteral("todos"), true},
                {QStringLiteral(" los datos de la empresa:\n")},
                {QStringLiteral(
                    "•\tConfiguración de la empresa.\n•\tSe eliminarán todas las sucursales (con todo "
                    "su contenido) y se creará una sucursal nueva vacía.\n•\tRoles y permisos (solo se "
                    "mantendrán los roles predeterminados).\n•\tMétodos de pago.")}};
    }
    // Reached only by a value that matches none of the cases; the section would then have an empty
    // description.
    return {};
}

void DangerZoneCard::addSection(const QString &heading, DangerZoneAction action, const QString &buttonText)
{
    auto *section = new QFrame(this);
    section->setObjectName(QStringLiteral("dangerSection"));
    appStyle::setSurface(section, appStyle::Surface::pageCard);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);
    auto *title =
        controlKit::label(section, appStyle::Text::titleMedium, appStyle::Tone::primaryText, heading);
    title->setObjectName(QStringLiteral("sectionHeading"));
    layout->addWidget(title);
    layout->addWidget(controlKit::divider(section));
    auto *text = new TabStopLabel(QString(), section);
    appStyle::setText(text, appStyle::Text::bodyMedium);
    text->setObjectName(QStringLiteral("sectionDescription"));
    text->setTextFormat(Qt::RichText);
    text->setText(richText(description(action)));
    layout->addWidget(text);
    // The click handler keeps a guarded pointer instead of using the m_model reference, which
    // could not tell that the model has been destroyed.
    QPointer<SettingsModel> model(&m_model);
    // The handler returns the task of run(), which gives the button something to follow until the
    // whole sequence has ended.
    auto *button = controlKit::button(
        section, appStyle::ButtonRole::danger, buttonText, [model, action] { return run(model, action); },
        QStringLiteral("delete_forever"));
    button->setObjectName(QStringLiteral("dangerButton%1").arg(int(action)));
    layout->addWidget(button);
    m_buttons << button;
    column()->addWidget(section);
}

CvButtonWidget *DangerZoneCard::button(DangerZoneAction action) const
{
    // Actions count from 1 and the list from 0, so action 3 is m_buttons[2]. value() gives null
    // for an index outside the list.
    return m_buttons.value(int(action) - 1);
}

void DangerZoneCard::paintEvent(QPaintEvent *)
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one pixel wide is centred on its path. Moving the path in by half a pixel keeps the
    // border whole and sharp: on a card 300 wide it runs from 0.5 to 299.5 and covers 0 to 300.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, theme.secondaryBackground());
    // The red of what destroys is the theme's error red, the same in both palettes.
    fill.setColorAt(1, theme.error());
    painter.setBrush(fill);
    painter.setPen(QPen(theme.error(), 1));
    painter.drawRoundedRect(box, 12, 12);
}
