/*
 * Builds the home page's eight dashboard panels in a masonry grid and fills them with figures. The
 * constructor creates every table, pie and note once, without data; refresh() then passes the
 * metrics through the dashboardPanels functions and chooses between a panel's figures and its
 * empty text. Lists indexed by the Panel value tie each panel to its holder and its table, if it
 * has one. The number of columns follows the widget's width, up to the limit given to
 * setColumnCount(). The remaining methods read back what is shown or pass hold and release on to
 * the pies and tables.
 */
#include "screens/home/dashboard_panels_widget.h"

#include "backend/schema/structs/cache_manager_struct.h"
#include "backend/schema/structs/metrics_struct.h"
#include "kit/masonry_layout.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/fixed_colors.h"
#include "kit/util/cv_money.h"
#include "screens/home/dashboard_panel.h"
#include "screens/home/dashboard_panels_model.h"
#include "screens/home/dashboard_pie.h"
#include "screens/home/dashboard_table.h"
#include "screens/home/load_in_holder.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/fit_to_cell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Goes together with one of the two longer sentences below in every empty text of these panels.
const QString kNoResults = QStringLiteral("Sin resultados");
// The tables' wording and the pies' differ on purpose.
const QString kNoResultsForTables = QStringLiteral("No hay resultados para el período especificado.");
const QString kNoResultsForPies = QStringLiteral("No hay resultados para el período elegido.");

const QString kRecurrenceExplanation = QStringLiteral(
    "Mide la Lealtad de tus Clientes\n\nEsta métrica te muestra qué porcentaje de tus clientes registrados "
    "han "
    "regresado durante un período determinado. No importa cuántas veces visite un cliente, siempre se cuenta "
    "como "
    "una sola vez por período.\n\nEjemplo Práctico:\nSi 15 de tus 50 clientes vuelven durante una semana, tu "
    "tasa de retorno será del 30%. ¡Es una forma fácil de ver cuán fieles son tus clientes!");

// The pies work in doubles, so the count is rounded back to a whole number before the singular is
// chosen: 1.0 gives "1 orden", 0 gives "0 órdenes".
QString ordersText(double count)
{
    const qint64 whole = qRound64(count);
    return QString::number(whole) + (whole == 1 ? QStringLiteral(" orden") : QStringLiteral(" órdenes"));
}

QString clientsText(double count)
{
    const qint64 whole = qRound64(count);
    return QString::number(whole) + (whole == 1 ? QStringLiteral(" cliente") : QStringLiteral(" clientes"));
}

// A panel's table, with the tables' empty texts.
DashboardTable *panelTable(const QStringList &columns, QWidget *parent)
{
    return new DashboardTable(columns, kNoResults, kNoResultsForTables, parent);
}

QLabel *lineLabel(QWidget *parent, appStyle::Text style)
{
    auto *label = new QLabel(parent);
    appStyle::setText(label, style);
    return label;
}

} // namespace

// The order matters: the first colour is meant for the first payment method, the second for the
// next. The theme's colours are read at the moment of the call.
QList<QColor> DashboardPanelsWidget::pieColors(const CorvaneTheme &theme)
{
    return {theme.tertiary(), fixedColors::chartIndigo(), theme.success(), fixedColors::chartBlue(),
            theme.warning(),  theme.secondary()};
}

// The lists start at full length with null entries so that they can be indexed by Panel straight
// away. The entries of m_tables for loyalCustomers and recurrence stay null, as those panels have
// a pie but no table. The order of the addPanel() calls is the order in which the grid receives
// the panels.
DashboardPanelsWidget::DashboardPanelsWidget(QWidget *parent)
    : QWidget(parent), m_grid(new MasonryLayout(this, 1, 12)), m_panels(panelCount, nullptr),
      m_holders(panelCount, nullptr), m_tables(panelCount, nullptr)
{
    setObjectName(QStringLiteral("DashboardPanelsWidget"));
    using Mark = DashboardPanel::Mark;

    auto *registers =
        addPanel(cashRegisters,
                 new DashboardPanel(QStringLiteral("Arqueos de cajas"), Mark::information,
                                    QStringLiteral("Solamente se contemplan arqueos de caja cerrados.")));
    m_cashTotal = lineLabel(registers, appStyle::Text::displaySmall);
    m_cashTotal->setObjectName(QStringLiteral("cashTotal"));
    // A total too wide for a narrow panel is drawn smaller on its line, never cut nor broken.
    fitFigure(m_cashTotal);
    registers->body()->addWidget(m_cashTotal);
    registers->body()->addWidget(controlKit::divider(registers));
    // Default-built metrics are enough here, because only the column titles are used; the rows
    // arrive with refresh(). The other tables are created in the same way.
    m_tables[cashRegisters] = panelTable(dashboardPanels::cashRegistersTable({}).columns, registers);
    registers->body()->addWidget(m_tables[cashRegisters]);
    m_outsideCounts = controlKit::label(registers, appStyle::Text::bodySmall, appStyle::Tone::warning);
    m_outsideCounts->setObjectName(QStringLiteral("salesOutsideCounts"));
    m_outsideCounts->setWordWrap(true);
    // Stays hidden until refresh() has a note to put in it, so that an empty label takes no room
    // in the panel.
    m_outsideCounts->hide();
    registers->body()->addWidget(m_outsideCounts);

    auto *products = addPanel(
        topProducts, new DashboardPanel(QStringLiteral("Top 10 Productos más vendidos"), Mark::trend));
    m_tables[topProducts] = panelTable(dashboardPanels::topProductsTable({}, {}).columns, products);
    products->body()->addWidget(m_tables[topProducts]);

    auto *methods =
        addPanel(paymentMethods,
                 new DashboardPanel(
                     QStringLiteral("Métodos de Pago"), Mark::information,
                     QStringLiteral("Los porcentajes son calculados en base a la cantidad de órdenes.")));
    m_methodsPie = new DashboardPie(methods);
    methods->body()->addWidget(m_methodsPie, 0, Qt::AlignHCenter);
    m_tables[paymentMethods] = panelTable(dashboardPanels::paymentMethodsTable({}).columns, methods);
    methods->body()->addWidget(m_tables[paymentMethods]);

    auto *users = addPanel(salesByUser, new DashboardPanel(QStringLiteral("Ventas por usuario"), Mark::none));
    m_tables[salesByUser] = panelTable(dashboardPanels::salesByUserTable({}).columns, users);
    users->body()->addWidget(m_tables[salesByUser]);

    auto *clients = addPanel(
        frequentCustomers, new DashboardPanel(QStringLiteral("Top 10 clientes más frecuentes"), Mark::trend));
    m_tables[frequentCustomers] = panelTable(dashboardPanels::frequentCustomersTable({}).columns, clients);
    clients->body()->addWidget(m_tables[frequentCustomers]);

    m_loyal = makeTwoPart(
        addPanel(loyalCustomers,
                 new DashboardPanel(
                     QStringLiteral("Clientes fidelizados"), Mark::information,
                     QStringLiteral("Esta estadística muestra la cantidad de órdenes asociadas a clientes "
                                    "registrados y no registrados."))));

    auto *rate = addPanel(recurrence, new DashboardPanel(QStringLiteral("Tasa de Recurrencia"),
                                                         Mark::information, kRecurrenceExplanation));
    m_recurrence = makeTwoPart(rate);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    // Each pair joins a caption to the address of the member that will point to its number label.
    // The loop writes the new label through that address, which is how m_returned and
    // m_notReturned get their values.
    for (auto [label, number] : {std::pair{QStringLiteral("Regresaron: "), &m_returned},
                                 std::pair{QStringLiteral("No Regresaron: "), &m_notReturned}}) {
        auto *line = new QHBoxLayout;
        line->setSpacing(0);
        QLabel *caption = lineLabel(m_recurrence.content, appStyle::Text::bodyMedium);
        caption->setText(label);
        line->addWidget(caption);
        *number = lineLabel(m_recurrence.content, appStyle::Text::labelMedium);
        line->addWidget(*number);
        line->addStretch(1);
        lines->addLayout(line);
    }
    // layout() returns the base type, which has no addLayout(). The cast relies on makeTwoPart()
    // giving the content a QVBoxLayout; with another layout type it would yield null.
    qobject_cast<QVBoxLayout *>(m_recurrence.content->layout())->addLayout(lines);

    auto *invoicing =
        addPanel(billing, new DashboardPanel(QStringLiteral("Facturación Electrónica"), Mark::none));
    m_billing = makeTwoPart(invoicing);
    m_tables[billing] = panelTable(dashboardPanels::billingTable({}).columns, m_billing.content);
    // The table goes into the content widget, not straight into the panel's body, so it disappears
    // together with the pie when the empty text is shown.
    m_billing.content->layout()->addWidget(m_tables[billing]);
}

// Records the panel under its Panel value and returns it, so that the constructor can go on
// filling it. What enters the grid is the holder around the panel, not the panel itself.
DashboardPanel *DashboardPanelsWidget::addPanel(Panel which, DashboardPanel *panel)
{
    m_panels[which] = panel;
    // Each panel rises 90 into its place, in the grid's order.
    auto *holder = new LoadInHolder(panel, QPoint(0, 90), LoadInHolder::defaultDurationMs, this);
    m_holders[which] = holder;
    m_grid->addWidget(holder);
    return panel;
}

// Puts an empty text and a content widget one above the other in the panel's body; refresh() shows
// exactly one of them. Whatever is later added to the content shares its visibility, as the
// recurrence lines and the billing table do.
DashboardPanelsWidget::TwoPart DashboardPanelsWidget::makeTwoPart(DashboardPanel *panel)
{
    TwoPart part;
    part.empty = new EmptyListWidget(kNoResults, kNoResultsForPies, panel);
    panel->body()->addWidget(part.empty);
    part.content = new QWidget(panel);
    auto *column = new QVBoxLayout(part.content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    part.pie = new DashboardPie(part.content);
    column->addWidget(part.pie, 0, Qt::AlignHCenter);
    panel->body()->addWidget(part.content);
    return part;
}

// Every value other than loyalCustomers and recurrence ends at m_billing, so callers must first
// make sure that the panel is one of the three with two parts.
DashboardPanelsWidget::TwoPart &DashboardPanelsWidget::twoPart(Panel which)
{
    return which == loyalCustomers ? m_loyal : which == recurrence ? m_recurrence : m_billing;
}

const DashboardPanelsWidget::TwoPart &DashboardPanelsWidget::twoPart(Panel which) const
{
    return which == loyalCustomers ? m_loyal : which == recurrence ? m_recurrence : m_billing;
}

void DashboardPanelsWidget::setColumnCount(int most)
{
    // This is an upper limit, not the final count. It must be at least 1, because fitColumns()
    // uses it as the upper end of a range that starts at 1.
    m_mostColumns = qMax(1, most);
    fitColumns();
}

void DashboardPanelsWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

// A row of n panels needs n least widths and n - 1 gaps, so one gap is added to the width before
// dividing by panel plus gap. With a least width of 300 and a gap of 12, for example, a width of
// 924 gives 936 / 312 = 3 columns, while 923 gives 2.
void DashboardPanelsWidget::fitColumns()
{
    // Before its first layout the grid has no width to go by.
    const int fitting =
        width() > 0 ? (width() + m_grid->gap()) / (leastPanelWidth + m_grid->gap()) : m_mostColumns;
    // A widget narrower than one least panel width gives 0 in the division, and is raised to one
    // column here.
    const int columns = qBound(1, fitting, m_mostColumns);
    // This runs on every resize, so the grid is touched only when the count really changes.
    if (columns != m_grid->columnCount())
        m_grid->setColumnCount(columns);
}

// Replaces the contents of every panel, so it can be called again for each new set of metrics. The
// pies' colours are also worked out here from the theme passed in.
void DashboardPanelsWidget::refresh(const MetricsStruct &metrics, const CacheManagerStruct &cache,
                                    const CorvaneTheme &theme)
{
    using namespace dashboardPanels;
    m_cashTotal->setText(cashRegistersTotal(metrics.vwCashRegistersMetrics()).toDisplayText());
    // The fit depends on the length of the text, so it is done again after each new total.
    fitFigure(m_cashTotal);
    m_tables[cashRegisters]->setRows(cashRegistersTable(metrics).rows);
    const QString outside = dashboardPanels::salesOutsideCountsNote(metrics);
    m_outsideCounts->setText(outside);
    m_outsideCounts->setVisible(!outside.isEmpty());
    m_tables[topProducts]->setRows(topProductsTable(metrics, cache).rows);
    m_tables[salesByUser]->setRows(salesByUserTable(metrics).rows);
    m_tables[frequentCustomers]->setRows(frequentCustomersTable(metrics).rows);

    const QList<double> orders = paymentMethodOrders(metrics);
    // With no payment methods only the pie is hidden; the table below it gets no rows and is left
    // to show its own empty text.
    m_methodsPie->setVisible(!orders.isEmpty());
    if (!orders.isEmpty()) {
        DashboardPie::Look look;
        look.values = orders;
        look.colors = pieColors(theme);
        look.names = paymentMethodNames(metrics);
        // Names and orders come from the same rows, so one index serves both. A row with 12 orders
        // gets its name followed by ": 12 órdenes".
        for (int i = 0; i < orders.size(); ++i)
            look.tooltips.append(look.names.value(i) + QStringLiteral(": ") + ordersText(orders.at(i)));
        m_methodsPie->setPie(look, theme);
    }
    m_tables[paymentMethods]->setRows(paymentMethodsTable(metrics).rows);

    const QList<QColor> endured{theme.success(), theme.error()};
    // The look is taken by value because the figures and tooltips are written into it. The
    // caller's copy keeps only its colours, sizes and names, and can serve as the start of another
    // pie.
    const auto showTwoParts = [&theme](TwoPart &part, const TwoParts &figures, DashboardPie::Look look,
                                       const std::function<QString(double)> &describe) {
        part.empty->setVisible(figures.empty);
        part.content->setVisible(!figures.empty);
        // The pie keeps its previous look in this case, which goes unseen because its content
        // widget has just been hidden.
        if (figures.empty)
            return;
        look.values = {figures.first, figures.second};
        look.tooltips = {look.names.value(0) + QStringLiteral(": ") + describe(figures.first),
                         look.names.value(1) + QStringLiteral(": ") + describe(figures.second)};
        part.pie->setPie(look, theme);
    };
    DashboardPie::Look loyal;
    loyal.colors = endured;
    loyal.radius = 75;
    loyal.hole = 50;
    loyal.names = {QStringLiteral("Registrados"), QStringLiteral("No registrados")};
    // The qualifier is needed: within this class the bare name loyalCustomers means the Panel
    // value, which hides the function of that name. The same holds for recurrence and billing
    // below.
    showTwoParts(m_loyal, dashboardPanels::loyalCustomers(metrics), loyal, ordersText);

    // Takes over the colours, radius and hole, so the two pies look alike; only the names are
    // replaced.
    DashboardPie::Look rate = loyal;
    rate.names = {QStringLiteral("Regresaron"), QStringLiteral("No regresaron")};
    const VwRecurrenceRateStruct recurrenceRate = metrics.vwRecurrenceRate();
    showTwoParts(m_recurrence, dashboardPanels::recurrence(metrics), rate, clientsText);
    m_returned->setText(countText(recurrenceRate.activeClients()));
    m_notReturned->setText(countText(recurrenceRate.inactiveClients()));

    DashboardPie::Look invoiced;
    // The orders without fiscal validity in the grey of secondary text, which stands apart from
    // the card in both palettes (the translucent accent it had was the card's own white, or its
    // own dark grey).
    invoiced.colors = {theme.info(), theme.secondaryText()};
    invoiced.names = {QStringLiteral("Con validez fiscal"), QStringLiteral("Sin validez fiscal")};
    // These slices are amounts, so their tooltips use the money format where the other two pies
    // use counts.
    showTwoParts(m_billing, dashboardPanels::billing(metrics), invoiced, CvMoney::displayTextOf);
    m_tables[billing]->setRows(billingTable(metrics).rows);
}

DashboardTable *DashboardPanelsWidget::table(Panel which) const
{
    // Gives null for the panels without a table, and also for an index outside the list.
    return m_tables.value(which);
}

DashboardPie *DashboardPanelsWidget::pie(Panel which) const
{
    if (which == paymentMethods)
        return m_methodsPie;
    if (which == loyalCustomers || which == recurrence || which == billing)
        return twoPart(which).pie;
    return nullptr;
}

bool DashboardPanelsWidget::showsPie(Panel which) const
{
    const DashboardPie *shown = pie(which);
    // isHidden() tells whether this very widget was hidden, not whether it can be seen on screen,
    // so the answer also holds while the page is not showing. For the same reason a hidden content
    // widget does not mark its pie as hidden, and the last line has to ask the content too.
    if (!shown || shown->isHidden())
        return false;
    return which == paymentMethods || !twoPart(which).content->isHidden();
}

bool DashboardPanelsWidget::showsEmptyText(Panel which) const
{
    const EmptyListWidget *empty = emptyText(which);
    return empty && !empty->isHidden();
}

EmptyListWidget *DashboardPanelsWidget::emptyText(Panel which) const
{
    // The billing panel has both a two-part text and a table. The two-part text is the one that
    // counts, since the table is hidden whenever that text shows.
    if (which == loyalCustomers || which == recurrence || which == billing)
        return twoPart(which).empty;
    const DashboardTable *shown = table(which);
    return shown ? shown->emptyText() : nullptr;
}

QString DashboardPanelsWidget::cashTotalText() const
{
    return m_cashTotal->text();
}

QStringList DashboardPanelsWidget::recurrenceLines() const
{
    // The captions are written out again here, not read from their labels, so a change to them in
    // the constructor must be repeated.
    return {QStringLiteral("Regresaron: ") + m_returned->text(),
            QStringLiteral("No Regresaron: ") + m_notReturned->text()};
}

void DashboardPanelsWidget::finishLoading()
{
    // There is no null check, so each Panel value below panelCount must have gone through
    // addPanel().
    for (LoadInHolder *holder : m_holders)
        holder->finish();
}

QList<DashboardPie *> DashboardPanelsWidget::pies() const
{
    // All four are created in the constructor, which is why hold() and release() use them without
    // a null check.
    return {m_methodsPie, m_loyal.pie, m_recurrence.pie, m_billing.pie};
}

void DashboardPanelsWidget::hold()
{
    for (DashboardPie *shown : pies())
        shown->hold();
    for (DashboardTable *table : std::as_const(m_tables))
        if (table)
            table->hold();
}

// Must reach the same pies and tables as hold(), or one that was held would never be released.
void DashboardPanelsWidget::release()
{
    for (DashboardPie *shown : pies())
        shown->release();
    for (DashboardTable *table : std::as_const(m_tables))
        if (table)
            table->release();
}
