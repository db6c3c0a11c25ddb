#include "screens/menu/product_variant_history_widget.h"

#include "kit/controls/corvane_charts.h"
#include "kit/controls/corvane_data_table.h"
#include "kit/controls/corvane_data_table_controller.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_progress_indicator.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/util/busy_action.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "kit/util/cv_money.h"
#include "kit/util/log_categories.h"
#include "screens/menu/product_variant_history_model.h"
#include "ui/shared/tag_component_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kMaxWidth = 600;
constexpr int kChartHeight = 400;
constexpr int kTableHeight = 200;
constexpr int kColumnWidth = 90;

// The text shown when a point of the line is touched: its day and time and its price.
QString pointText(const QPointF &point)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(point.x())).toLocalTime();
    return dateTimeFormat(QStringLiteral("dd/MM/yy - HH:mm:ss"), at, QStringLiteral("es")) +
           QLatin1Char('\n') + CvMoney::displayTextOf(point.y());
}

} // namespace

ProductVariantHistoryWidget::ProductVariantHistoryWidget(CvSession &session,
                                                         ProductVariantsStruct productVariant,
                                                         QWidget *parent)
    : QFrame(parent), m_session(session), m_model(this, nullptr, session, std::move(productVariant)),
      m_rows(new CorvaneDataTableController<ProductVariantHistoryStruct>(this))
{
    setObjectName(QStringLiteral("ProductVariantHistoryWidget"));
    appStyle::setSurface(this, appStyle::Surface::card);
    setMaximumWidth(kMaxWidth);
    m_rows->init(
        [](const ProductVariantHistoryStruct &row, int, bool) -> std::optional<CvDataRow> {
            CvDataRow built;
            for (const QString &cell : ProductVariantHistoryModel::cells(row))
                built.cells.append(cell);
            return built;
        },
        {});

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 16, 20, 20);
    outer->setSpacing(12);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *title = new QLabel(QStringLiteral("Historial de Cambios"), this);
    title->setObjectName(QStringLiteral("historyTitle"));
    appStyle::setText(title, appStyle::Text::headlineSmall);
    titleRow->addWidget(title);
    titleRow->addWidget(new TagComponentWidget(QString(), QString(), true, this));
    titleRow->addStretch(1);
    CorvaneIconButton::Options closeLook;
    closeLook.size = 40;
    closeLook.borderRadius = 20;
    m_close = new CorvaneIconButton(
        CvIcon::fromGlyph(QStringLiteral("close"), 24),
        [this]() -> QCoro::Task<> {
            emit closeRequested();
            co_return;
        },
        closeLook, this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setAccessibleName(QStringLiteral("Cerrar"));
    titleRow->addWidget(m_close);
    outer->addLayout(titleRow);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(12);
    m_spinner = new CvProgressIndicator(50, std::nullopt, content);
    m_body->addStretch(1);
    m_body->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_body->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    connect(m_model.get(), &ProductVariantHistoryModel::loadedChanged, this,
            &ProductVariantHistoryWidget::showHistory);
}

ProductVariantHistoryWidget::~ProductVariantHistoryWidget() = default;

QCoro::Task<> ProductVariantHistoryWidget::openAndWait(CvSession &session, QWidget *parent,
                                                       ProductVariantsStruct productVariant)
{
    auto *dialog = new ProductVariantHistoryWidget(session, std::move(productVariant));
    auto *overlay = new CvModalOverlay(parent, dialog, CvModalOverlay::Placement::Centered, true);
    connect(dialog, &ProductVariantHistoryWidget::closeRequested, overlay,
            [overlay] { overlay->finishWith(QVariant()); });
    if (const QWidget *window = parent ? parent->window() : nullptr)
        dialog->setFixedSize(qMin(kMaxWidth, window->width() - 48), qMin(760, window->height() - 48));
    co_await CvModalOverlay::openAndWait(overlay);
}

void ProductVariantHistoryWidget::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    startDetached(m_model->load(), "Price history task");
}

void ProductVariantHistoryWidget::showHistory()
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    const QList<ProductVariantHistoryStruct> &rows = m_model->rows();
    m_spinner->hide();
    while (m_body->count() > 0) {
        QLayoutItem *item = m_body->takeAt(0);
        delete item;
    }

    // The chart: the prices over time, newest first as received.
    CvLineChartData line;
    line.xValues = ProductVariantHistoryModel::timeValues(rows);
    line.yValues = ProductVariantHistoryModel::priceValues(rows);
    line.lineStyle.color = theme.primary();
    line.lineStyle.width = 2;
    line.lineStyle.areaColor = theme.accent1();
    // Each recorded price is marked, so that a history of one row still shows it.
    line.lineStyle.showPoints = true;
    AxisLabelInfo dates;
    dates.title = QStringLiteral("Fechas");
    dates.titleTextStyle = theme.bodySmall();
    // The dates have no labels, yet keep their room: an axis without labels leaves none for its
    // title, which is then cut down to "...". Labels in no colour keep it.
    dates.labelTextStyle = theme.bodySmall();
    dates.labelTextStyle->color = Qt::transparent;
    AxisLabelInfo prices;
    prices.title = QStringLiteral("Precios");
    prices.titleTextStyle = theme.bodySmall();
    prices.labelTextStyle = theme.bodySmall();
    prices.labelInterval = 1000;
    prices.labelFormatter.format = &ProductVariantHistoryModel::priceAxisLabel;
    ChartStylingInfo styling;
    styling.backgroundColor = Qt::transparent;
    styling.showGrid = true;
    styling.enableTooltip = true;
    styling.borderColor = theme.secondaryText();
    m_chart = new CorvaneLineChart({line}, dates, prices, styling, m_body->parentWidget());
    m_chart->setObjectName(QStringLiteral("priceChart"));
    m_chart->setFixedHeight(kChartHeight);
    m_chart->setMaximumWidth(kMaxWidth);
    // A touched point tells its day and price.
    m_chart->setPointTooltip(&pointText);
    m_body->addWidget(m_chart);

    // The table of every recorded row.
    m_rows->updateData(rows);
    CorvaneDataTable::Options table;
    table.controller = m_rows;
    table.buildColumns = [](const CorvaneDataTable::SortCallback &) {
        QList<CvDataColumn> columns;
        // All of one width, so that the six fit the card side by side, also beside the table's
        // vertical scroll bar.
        for (const QString &label : ProductVariantHistoryModel::kColumns)
            columns.append({label, kColumnWidth});
        return columns;
    };
    table.role = appStyle::TableRole::accent;
    // Smaller than the cells, so that each heading fits its narrow column ("Número interno" on
    // two lines).
    table.headingFont = theme.bodySmall().font();
    table.borderRadius = 12;
    m_table = new CorvaneDataTable(table, m_body->parentWidget());
    m_table->setObjectName(QStringLiteral("historyTable"));
    m_table->setMinimumHeight(kTableHeight);
    m_body->addWidget(m_table);
    m_body->addStretch(1);
}

void ProductVariantHistoryWidget::mousePressEvent(QMouseEvent *event)
{
    // A press inside is this view's: it never reaches the overlay behind, which would take it
    // for a press outside the dialog.
    event->accept();
}
