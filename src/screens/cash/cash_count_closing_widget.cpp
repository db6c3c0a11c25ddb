/*
 * Shows the closing of a cash count in one of two layouts, chosen once in the constructor: an
 * editable form for an open count, the stored figures for a closed one. The figures live in the
 * model. What a row's field or button reports is written to the model, whose change signal leads
 * back to refresh, and refresh brings rows, total and difference up to date. Finishing goes from
 * field validation to the model's close and then to the callback given at construction.
 */
#include "screens/cash/cash_count_closing_widget.h"

#include "app_state.h"
#include "backend/schema/util/cash_lookups.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_progress_indicator.h"
#include "kit/theme/app_style.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "kit/util/cv_money.h"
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
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A line of a label and a figure at its end.
QWidget *figureLine(const QString &label, QLabel **figure, QWidget *parent)
{
    // The figure's label is handed back through `figure` for later updates. It is a child of the
    // line and lives only as long as the line does.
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

// The count is moved into the model holder, so everything after the initialisers reads it through
// m_model and not from the parameter.
CashCountClosingWidget::CashCountClosingWidget(CvSession &session, CashCountsStruct count,
                                               std::function<void()> done, CashCountDetailsModel *model,
                                               QWidget *parent)
    : QWidget(parent), m_session(session), m_model(this, model, session, std::move(count)),
      m_done(std::move(done))
{
    setObjectName(QStringLiteral("CashCountClosingWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Only one layout is built, and the other one's pointers stay null. rows(), totalText(),
    // differenceText() and storedLines() therefore test theirs before use.
    if (m_model->isOpen())
        buildOpenForm(column);
    else
        buildClosedData(column);
    // A model of its own (none lent) the closing reads and follows itself; a lent one is read and
    // followed by the view that lends it.
    if (!model) {
        // Connected before the read starts, so that no change the read reports can be missed.
        connect(m_model.get(), &CashCountDetailsModel::changed, this, &CashCountClosingWidget::refresh);
        // The task starts at once and runs on after `reading` goes out of scope. Its answers
        // arrive through the changed signal.
        auto reading = m_model->reload();
    }
    // Draws what the model already holds, which for a lent model may include answers, instead of
    // waiting for the next change.
    refresh();
}

CashCountClosingWidget::~CashCountClosingWidget() = default;

void CashCountClosingWidget::buildOpenForm(QVBoxLayout *column)
{
    column->addWidget(sectionBar(QStringLiteral("Cierre del Arqueo de Caja"), this));
    m_rowColumn = new QVBoxLayout;
    m_rowColumn->setSpacing(6);
    column->addLayout(m_rowColumn);
    // One row per closing row, kept by the row's key while the row lives.
    using ClosingRows = KeyedRowList<ShownRow, SelectPaymentMethodItemWidget>;
    ClosingRows::Options rows;
    // The position cannot serve as key, as it shifts when an earlier row goes, and neither can the
    // method, as several rows may have none yet. With keys 4, 5 and 6, removing the first leaves 5
    // and 6 with their own widgets.
    rows.keyOf = [](const ShownRow &shown, int) { return QString::number(shown.key); };
    rows.make = [this](const ShownRow &shown, int) { return makeRow(shown); };
    // Only the offered methods are refreshed. The amount is not written back, since the field is
    // where it came from and someone may be typing in it.
    rows.update = [](SelectPaymentMethodItemWidget *row, const ShownRow &shown, int) {
        row->setPaymentMethods(shown.methods);
    };
    m_rows = std::make_unique<ClosingRows>(m_rowColumn, rows);

    // The button callbacks can run or resume after the model is destroyed. The QPointer turns null
    // then, and they do nothing.
    const QPointer<CashCountDetailsModel> model(m_model.get());
    m_add = controlKit::outlinedButton(
        this, QStringLiteral("Agregar"),
        [model]() -> QCoro::Task<> {
            if (model)
                model->addToCashCountPaymentMethods();
            co_return;
        },
        QStringLiteral("add"));
    m_add->setObjectName(QStringLiteral("addRowButton"));
    column->addWidget(m_add);

    column->addWidget(figureLine(QStringLiteral("Total"), &m_total, this));
    m_total->setObjectName(QStringLiteral("closingTotal"));
    column->addWidget(differenceBox());

    CorvaneTextField::Options comment;
    comment.label = QStringLiteral("Comentario (opcional)");
    comment.hint = QStringLiteral("Comentario (opcional)");
    comment.mode = CorvaneTextField::Mode::MultiLine;
    comment.lines = 2;
    comment.bound = textBounds::of("CASH_COUNTS", "final_comment");
    // The text lives in the model's controller, where close() picks it up as the final comment, so
    // it is never passed along by this widget.
    m_comment = new CorvaneTextField(&m_model->commentController, comment, this);
    m_comment->setObjectName(QStringLiteral("closingComment"));
    column->addWidget(m_comment);

    const QPointer<CashCountClosingWidget> self(this);
    // `self` is tested again after the wait because the widget can be destroyed while a dialog or
    // the server is being waited for. The callback runs only when finish answers true, so a
    // refused or cancelled closing leaves the details open.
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
    // Goes straight to the model without validating the fields, so an unreadable amount does not
    // stand in the way of deleting the count.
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

    // Stays visible until the model has an answer for the stored rows. drawStoredLines shows or
    // hides it.
    m_storedSpinner = new CvProgressIndicator(50, std::nullopt, this);
    column->addWidget(m_storedSpinner, 0, Qt::AlignHCenter);
    m_storedColumn = new QVBoxLayout;
    m_storedColumn->setSpacing(6);
    column->addLayout(m_storedColumn);
    column->addWidget(figureLine(QStringLiteral("Total"), &m_total, this));
    m_total->setObjectName(QStringLiteral("closingTotal"));
    // Before the stored rows are read this is a sum over nothing. drawStoredLines writes it again
    // together with the lines.
    m_total->setText(m_model->storedTotal().toDisplayText());
    column->addWidget(differenceBox());
    // What was stored does not change while the details are open.
    const double difference = count.difference();
    // Taken from the count's own stored field, not worked out from the rows as the open form does.
    m_difference->setText(CvMoney::displayTextOf(difference));
    showDifferenceSign(CvMoney::signOf(difference));
}

// Shared by both layouts. It sets m_differenceBox and m_difference, which showDifferenceSign and
// refresh use without a null test, so it has to run before either of them.
QFrame *CashCountClosingWidget::differenceBox()
{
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
    return m_differenceBox;
}

QList<SelectPaymentMethodItemWidget *> CashCountClosingWidget::rows() const
{
    return m_rows ? m_rows->rows() : QList<SelectPaymentMethodItemWidget *>();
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
    // The column can also hold the introduction, itself a QLabel, or the empty-list placeholder.
    // The object name given in drawStoredLines is what singles out the payment lines.
    for (int index = 0; index < m_storedColumn->count(); ++index)
        if (auto *line = qobject_cast<QLabel *>(m_storedColumn->itemAt(index)->widget());
            line && line->objectName() == QStringLiteral("storedLine"))
            lines << line->text();
    return lines;
}

void CashCountClosingWidget::showDifferenceSign(int sign)
{
    // m_differenceSign starts without a value, so the first call gives the box its surface even
    // for sign 0. After that, a difference moving from 100 to 150 keeps sign 1 and returns here,
    // while a move to -50 switches to the error surface.
    if (m_differenceSign == sign)
        return;
    m_differenceSign = sign;
    appStyle::setSurface(m_differenceBox, sign > 0   ? appStyle::Surface::successBox
                                          : sign < 0 ? appStyle::Surface::errorBox
                                                     : appStyle::Surface::outlinedBox);
}

// Can be called at any time and as often as needed: both branches work from the model's present
// state. With a lent model it is up to the lender to call it after a change.
void CashCountClosingWidget::refresh()
{
    CashCountDetailsModel *model = m_model.get();
    if (!model)
        return;
    // The model takes over only the system figures from later reads, never the closing time, so
    // this test keeps agreeing with the layout that was built. In the other layout m_rows or
    // m_storedSpinner would be null.
    if (!model->isOpen()) {
        drawStoredLines();
        return;
    }
    QList<ShownRow> shown;
    const QList<CashCountDetailsModel::ClosingRow> &closing = model->cashCountPaymentMethods();
    // The offer is worked out again for every row, because picking a method in one row takes it
    // away from the others.
    for (int index = 0; index < closing.size(); ++index)
        shown.append({model->rowKey(index), closing.at(index), model->methodsForRow(index)});
    // Typing an amount also ends up in this method but changes no key. Comparing the keys keeps
    // the tidying below to real additions and removals.
    const QList<QString> before = m_rows->keys();
    m_rows->setRecords(shown);
    // A row added or removed: every amount nobody is typing in shows in the field's own form.
    if (m_rows->keys() != before)
        for (SelectPaymentMethodItemWidget *row : m_rows->rows())
            row->tidyAmount();
    m_add->setVisible(model->canAddRow());
    m_total->setText(model->rowsTotal().toDisplayText());
    const std::optional<CvMoney> difference = model->difference();
    // Without rows there is no difference, which is shown as $0 on the neutral surface. A system
    // total of 5,000 with nothing counted therefore does not appear as 5,000 missing.
    m_difference->setText(difference ? difference->toDisplayText() : QStringLiteral("$0"));
    showDifferenceSign(difference ? difference->sign() : 0);
}

void CashCountClosingWidget::drawStoredLines()
{
    CashCountDetailsModel *model = m_model.get();
    const auto &stored = model->storedMethods();
    m_storedSpinner->setVisible(!stored.has_value());
    // The model raises its stored version with each answer. An equal number means these lines are
    // already on screen, and they are left alone.
    if (!stored || model->storedVersion() == m_drawnStored)
        return;
    m_drawnStored = model->storedVersion();
    // takeAt only detaches the item from the layout. The widget and the item each need their own
    // delete, the widget first because it is reached through the item.
    while (QLayoutItem *item = m_storedColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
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
                                      CvMoney::displayTextOf(row.paymentMethodAmount()));
            line->setObjectName(QStringLiteral("storedLine"));
            m_storedColumn->addWidget(line);
        }
    }
    // Comes from the same answer as the lines above it, so the two are replaced together.
    m_total->setText(model->storedTotal().toDisplayText());
}

SelectPaymentMethodItemWidget *CashCountClosingWidget::makeRow(const ShownRow &shown)
{
    // The row's actions find its line by the key, as rows before it may have gone meanwhile.
    const QPointer<CashCountDetailsModel> model(m_model.get());
    const quint64 key = shown.key;
    SelectPaymentMethodItemWidget::Options row;
    // A row without a method starts with an empty id. The model keeps the two apart with an
    // optional.
    row.paymentMethodId = shown.row.paymentMethodId.value_or(QString());
    row.amount = shown.row.amount;
    row.paymentMethods = shown.methods;
    row.amountRule = CashCountDetailsModel::closingAmountRule;
    row.amountBound = CashCountDetailsModel::closingAmountBound;
    // With keys 4, 5 and 6, once row 4 is gone key 6 is found at index 1, where a captured index 2
    // would point past the end. The model's setters ignore an index outside the rows.
    row.onPaymentMethodChanged = [model, key](QString methodId) -> QCoro::Task<> {
        if (model)
            model->setRowMethod(model->rowIndex(key), methodId);
        co_return;
    };
    row.onAmountChanged = [model, key](CvMoney amount) -> QCoro::Task<> {
        if (model)
            model->setRowAmount(model->rowIndex(key), amount);
        co_return;
    };
    // Removing the line makes the model emit changed, and the refresh that follows drops its key
    // from the row list.
    row.onRemoved = [model, key]() -> QCoro::Task<> {
        if (model)
            model->removeAtIndexFromCashCountPaymentMethods(model->rowIndex(key));
        co_return;
    };
    return new SelectPaymentMethodItemWidget(row, this);
}

QCoro::Task<bool> CashCountClosingWidget::finish()
{
    // What is sent is what the fields show: a field the closing rule refuses (not money, emptied,
    // negative) stops the closing with its message, rather than sending the last amount it read.
    bool readable = true;
    // The loop does not stop at the first refusal, so every wrong field shows its message at once.
    for (SelectPaymentMethodItemWidget *row : rows())
        if (!row->amountField()->validate())
            readable = false;
    CashCountDetailsModel *model = m_model.get();
    if (!readable || !model)
        co_return false;
    // The model makes its own checks, asks for confirmation and writes. Nothing of the widget is
    // read after this wait, as it may be gone by then.
    co_return co_await model->close();
}
