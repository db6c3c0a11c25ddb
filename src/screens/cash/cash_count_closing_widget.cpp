#include "screens/cash/cash_count_closing_widget.h"

#include "app_state.h"
#include "backend/schema/util/cash_lookups.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_progress_indicator.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "screens/cash/cash_count_details_model.h"
#include "session/cv_session.h"
#include "ui/shared/comment_widget.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/created_by_widget.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/select_payment_method_item_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString moneyText(double amount)
{
    return formatNumber(amount, FormatType::decimal, DecimalType::automatic, QString());
}

// A line of a label and a figure at its end.
QWidget *figureLine(const QString &label, QLabel **figure, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(controlKit::label(line, appStyle::Text::titleMedium, appStyle::Tone::primaryText, label));
    row->addStretch(1);
    *figure = controlKit::label(line, appStyle::Text::titleMedium, appStyle::Tone::primaryText);
    row->addWidget(*figure);
    return line;
}

QLabel *sectionBar(const QString &text, QWidget *parent)
{
    auto *bar = controlKit::label(parent, appStyle::Text::titleSmall, appStyle::Tone::primaryText, text);
    appStyle::setSurface(bar, appStyle::Surface::tableHeader);
    bar->setContentsMargins(12, 8, 12, 8);
    return bar;
}

} // namespace

CashCountClosingWidget::CashCountClosingWidget(CvSession &session, CashCountDetailsModel *model,
                                               std::function<void()> done, QWidget *parent)
    : QWidget(parent), m_session(session), m_model(model), m_done(std::move(done))
{
    setObjectName(QStringLiteral("CashCountClosingWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (model->isOpen())
        buildOpenForm(column);
    else
        buildClosedData(column);
    refresh();
}

CashCountClosingWidget::~CashCountClosingWidget() = default;

void CashCountClosingWidget::buildOpenForm(QVBoxLayout *column)
{
    column->addWidget(sectionBar(QStringLiteral("Cierre del Arqueo de Caja"), this));
    m_rowColumn = new QVBoxLayout;
    m_rowColumn->setSpacing(6);
    column->addLayout(m_rowColumn);

    const QPointer<CashCountClosingWidget> self(this);
    m_add = controlKit::outlinedButton(
        this, QStringLiteral("Agregar"),
        [self]() -> QCoro::Task<> {
            if (self && self->m_model)
                self->m_model->addToCashCountPaymentMethods();
            co_return;
        },
        QStringLiteral("add"));
    m_add->setObjectName(QStringLiteral("addRowButton"));
    column->addWidget(m_add);

    column->addWidget(figureLine(QStringLiteral("Total"), &m_total, this));
    m_total->setObjectName(QStringLiteral("closingTotal"));

    m_differenceBox = new QFrame(this);
    m_differenceBox->setObjectName(QStringLiteral("differenceBox"));
    auto *box = new QHBoxLayout(m_differenceBox);
    box->setContentsMargins(12, 8, 12, 8);
    box->addWidget(controlKit::label(m_differenceBox, appStyle::Text::titleMedium,
                                     appStyle::Tone::primaryText, QStringLiteral("Diferencia")));
    box->addStretch(1);
    m_difference =
        controlKit::label(m_differenceBox, appStyle::Text::titleMedium, appStyle::Tone::primaryText);
    m_difference->setObjectName(QStringLiteral("differenceText"));
    box->addWidget(m_difference);
    column->addWidget(m_differenceBox);

    CorvaneTextField::Options comment;
    comment.label = QStringLiteral("Comentario (opcional)");
    comment.hint = QStringLiteral("Comentario (opcional)");
    comment.mode = CorvaneTextField::Mode::MultiLine;
    comment.lines = 2;
    m_comment = new CorvaneTextField(&m_model->commentController, comment, this);
    m_comment->setObjectName(QStringLiteral("closingComment"));
    column->addWidget(m_comment);

    m_finish = controlKit::filledButton(this, QStringLiteral("Finalizar arqueo"), [self]() -> QCoro::Task<> {
        if (self && co_await self->finish() && self && self->m_done)
            self->m_done();
    });
    m_finish->setObjectName(QStringLiteral("finishButton"));
    column->addWidget(m_finish);

    // Deleting the count stands apart from finishing it, past a rule and a gap, so that a press
    // meant for one never lands on the other.
    column->addSpacing(24);
    auto *rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("deleteRule"));
    appStyle::setSurface(rule, appStyle::Surface::divider);
    column->addWidget(rule);
    column->addSpacing(12);
    const QPointer<CashCountDetailsModel> model(m_model);
    m_delete = controlKit::dangerButton(this, QStringLiteral("Eliminar"), [self, model]() -> QCoro::Task<> {
        if (model && co_await model->remove() && self && self->m_done)
            self->m_done();
    });
    m_delete->setObjectName(QStringLiteral("deleteCountButton"));
    column->addWidget(m_delete);
}

void CashCountClosingWidget::buildClosedData(QVBoxLayout *column)
{
    const CashCountsStruct &count = m_model->count();
    column->addWidget(controlKit::label(this, appStyle::Text::titleMedium, appStyle::Tone::primaryText,
                                        QStringLiteral("Datos de Cierre")));
    if (!count.finalComment().isEmpty())
        column->addWidget(new CommentWidget(count.finalComment(), this));
    if (!count.closedAt().isEmpty()) {
        column->addWidget(controlKit::label(this, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
                                            QStringLiteral("Horario de Cierre: ") +
                                                dateTimeFormat(QStringLiteral("dd/MM/yy - HH:mm:ss"),
                                                               stringToDateTimeLocal(count.closedAt()),
                                                               QStringLiteral("es"))));
    }
    column->addWidget(
        new CreatedByWidget(m_session, count.closedBy(), QStringLiteral("Cerrado por"), true, this));

    m_storedSpinner = new CvProgressIndicator(50, std::nullopt, this);
    column->addWidget(m_storedSpinner, 0, Qt::AlignHCenter);
    m_storedColumn = new QVBoxLayout;
    m_storedColumn->setSpacing(6);
    column->addLayout(m_storedColumn);
    column->addWidget(figureLine(QStringLiteral("Total"), &m_total, this));
    m_total->setObjectName(QStringLiteral("closingTotal"));

    m_differenceBox = new QFrame(this);
    m_differenceBox->setObjectName(QStringLiteral("differenceBox"));
    auto *box = new QHBoxLayout(m_differenceBox);
    box->setContentsMargins(12, 8, 12, 8);
    box->addWidget(controlKit::label(m_differenceBox, appStyle::Text::titleMedium,
                                     appStyle::Tone::primaryText, QStringLiteral("Diferencia")));
    box->addStretch(1);
    m_difference =
        controlKit::label(m_differenceBox, appStyle::Text::titleMedium, appStyle::Tone::primaryText);
    m_difference->setObjectName(QStringLiteral("differenceText"));
    box->addWidget(m_difference);
    column->addWidget(m_differenceBox);
}

QList<SelectPaymentMethodItemWidget *> CashCountClosingWidget::rows() const
{
    QList<SelectPaymentMethodItemWidget *> shown;
    for (SelectPaymentMethodItemWidget *row : findChildren<SelectPaymentMethodItemWidget *>())
        if (!row->isHidden())
            shown.append(row);
    return shown;
}

QString CashCountClosingWidget::totalText() const
{
    return m_total ? m_total->text() : QString();
}

QString CashCountClosingWidget::differenceText() const
{
    return m_difference ? m_difference->text() : QString();
}

QStringList CashCountClosingWidget::storedLines() const
{
    QStringList lines;
    if (!m_storedColumn)
        return lines;
    for (int index = 0; index < m_storedColumn->count(); ++index)
        if (auto *line = qobject_cast<QLabel *>(m_storedColumn->itemAt(index)->widget());
            line && line->objectName() == QStringLiteral("storedLine"))
            lines << line->text();
    return lines;
}

void CashCountClosingWidget::paintDifference(QFrame *box, QLabel *text, std::optional<double> difference,
                                             const QString &shown)
{
    text->setText(shown);
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    QString fill = QStringLiteral("transparent");
    if (difference && *difference > 0)
        fill = theme.success().name();
    else if (difference && *difference < 0)
        fill = theme.error().name();
    // Style sheet: the box takes the colour of the difference's sign from the theme in effect.
    box->setStyleSheet(QStringLiteral("QFrame#differenceBox { background: %1; border: 1px solid %2; "
                                      "border-radius: 8px; }")
                           .arg(fill, theme.alternate().name()));
}

void CashCountClosingWidget::refresh()
{
    if (!m_model)
        return;
    if (m_model->isOpen()) {
        QList<QString> key;
        for (const CashCountDetailsModel::ClosingRow &row : m_model->cashCountPaymentMethods())
            key << row.paymentMethodId.value_or(QString());
        if (!m_rowsMade || key != m_rowKey) {
            m_rowKey = key;
            m_rowsMade = true;
            rebuildRows();
        }
        m_add->setVisible(m_model->canAddRow());
        m_total->setText(m_model->rowsTotal().toDisplayText());
        const std::optional<CvMoney> difference = m_model->difference();
        paintDifference(m_differenceBox, m_difference,
                        difference ? std::optional<double>(difference->toDouble()) : std::nullopt,
                        difference ? difference->toDisplayText() : QStringLiteral("$0"));
        return;
    }

    const auto &stored = m_model->storedMethods();
    m_storedSpinner->setVisible(!stored.has_value());
    while (QLayoutItem *item = m_storedColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (stored) {
        if (stored->isEmpty()) {
            m_storedColumn->addWidget(new EmptyListWidget(
                QStringLiteral("No hay método de pagos"),
                QStringLiteral("Ningún método de pago fue utilizado para cerrar el arqueo."), this));
        } else {
            auto *intro = controlKit::label(
                this, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText,
                QStringLiteral("El arqueo de caja fue cerrado con los siguientes métodos de pago:"));
            intro->setWordWrap(true);
            m_storedColumn->addWidget(intro);
            const CacheManagerStruct &cache = m_session.appState().cacheManager();
            for (const CashCountPaymentMethodsStruct &row : *stored) {
                auto *line =
                    controlKit::label(this, appStyle::Text::bodyLarge, appStyle::Tone::primaryText,
                                      paymentMethodName(cache, row.paymentMethodId()) + QStringLiteral(": ") +
                                          moneyText(row.paymentMethodAmount()));
                line->setObjectName(QStringLiteral("storedLine"));
                m_storedColumn->addWidget(line);
            }
        }
    }
    m_total->setText(m_model->storedTotal().toDisplayText());
    const double difference = m_model->count().difference();
    paintDifference(m_differenceBox, m_difference, difference, moneyText(difference));
}

void CashCountClosingWidget::rebuildRows()
{
    while (QLayoutItem *item = m_rowColumn->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const QPointer<CashCountDetailsModel> model(m_model);
    const QList<CashCountDetailsModel::ClosingRow> &closing = m_model->cashCountPaymentMethods();
    for (int index = 0; index < closing.size(); ++index) {
        SelectPaymentMethodItemWidget::Options row;
        row.paymentMethodId = closing.at(index).paymentMethodId.value_or(QString());
        row.amount = closing.at(index).amount;
        row.paymentMethods = m_model->methodsForRow(index);
        row.onPaymentMethodChanged = [model, index](QString methodId) -> QCoro::Task<> {
            if (model)
                model->setRowMethod(index, methodId);
            co_return;
        };
        row.onAmountChanged = [model, index](CvMoney amount) -> QCoro::Task<> {
            if (model)
                model->setRowAmount(index, amount);
            co_return;
        };
        row.onRemoved = [model, index]() -> QCoro::Task<> {
            if (model)
                model->removeAtIndexFromCashCountPaymentMethods(index);
            co_return;
        };
        auto *widget = new SelectPaymentMethodItemWidget(row, this);
        widget->setObjectName(QStringLiteral("closingRow_%1_of_%2").arg(index).arg(closing.size()));
        m_rowColumn->addWidget(widget);
    }
}

QCoro::Task<bool> CashCountClosingWidget::finish()
{
    // What is sent is what the fields show: a field that does not read as money (or was emptied)
    // stops the closing with its message, rather than sending the last amount it read.
    bool readable = true;
    for (SelectPaymentMethodItemWidget *row : rows())
        if (!row->amountField()->validate())
            readable = false;
    if (!readable || !m_model)
        co_return false;
    co_return co_await m_model->close();
}
