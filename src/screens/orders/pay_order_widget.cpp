#include "screens/orders/pay_order_widget.h"

#include "kit/controls/corvane_drop_down.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/keyboard_rules.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/form_kit.h"
#include "ui/shared/open_count_note.h"
#include "ui/shared/record_dialog_frame.h"
#include "ui/shared/select_payment_method_item_widget.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

PayOrderWidget::PayOrderWidget(CvSession &session, QString orderId, CvMoney total, QString sectorId,
                               QWidget *parent)
    : QWidget(parent), m_model(this, nullptr, session, std::move(orderId), total, std::move(sectorId)),
      m_registers(nullptr), m_methods(new QWidget(this)), m_rowColumn(nullptr), m_change(nullptr),
      m_add(nullptr), m_noCount(nullptr)
{
    setObjectName(QStringLiteral("PayOrderWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *totalLine = controlKit::label(this, appStyle::Text::titleLarge, appStyle::Tone::primaryText,
                                        QStringLiteral("Total: ") + total.toDisplayText());
    totalLine->setObjectName(QStringLiteral("totalLine"));
    column->addWidget(totalLine);

    const auto [values, labels] = choicesOf(m_model->offeredRegisters(), &CashRegistersStruct::cashRegisterId,
                                            &CashRegistersStruct::cashRegisterName);
    m_registers = formKit::dropDown(this, &m_model->cashRegisterController, values, labels,
                                    QStringLiteral("Seleccione una caja"), {});
    m_registers->setObjectName(QStringLiteral("registerDropDown"));
    column->addWidget(m_registers);
    // An order is charged into a register of its own sector; with none there, an empty list and a
    // later "Caja requerida" would not say what to do.
    if (values.isEmpty()) {
        auto *none =
            controlKit::label(this, appStyle::Text::bodyMedium, appStyle::Tone::error,
                              QStringLiteral("Este sector no tiene ninguna caja para cobrar. Agrega una "
                                             "en Configuración, tarjeta \"Cajas\", eligiendo este "
                                             "sector."));
        none->setObjectName(QStringLiteral("noRegisterNote"));
        none->setWordWrap(true);
        column->addWidget(none);
    }

    // A payment into a register without an open count is taken, but belongs to no count: said
    // before it is sent, with where a count is opened.
    m_noCount = new OpenCountNote(m_model->openCount(), QStringLiteral("El cobro"), this);
    column->addWidget(m_noCount);

    auto *methodsColumn = new QVBoxLayout(m_methods);
    methodsColumn->setContentsMargins(0, 0, 0, 0);
    methodsColumn->setSpacing(8);
    methodsColumn->addWidget(controlKit::label(m_methods, appStyle::Text::titleMedium,
                                               appStyle::Tone::primaryText,
                                               QStringLiteral("Métodos de Pago")));
    auto *help = controlKit::label(
        m_methods, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText,
        QStringLiteral("Seleccione los métodos de pago que desea utilizar para pagar esta orden."));
    help->setWordWrap(true);
    methodsColumn->addWidget(help);
    m_rowColumn = new QVBoxLayout;
    m_rowColumn->setSpacing(8);
    methodsColumn->addLayout(m_rowColumn);
    m_change = controlKit::label(m_methods, appStyle::Text::titleSmall, appStyle::Tone::success);
    m_change->setObjectName(QStringLiteral("changeLine"));
    methodsColumn->addWidget(m_change);
    // One row per visible line, kept by the line's key while the line lives.
    using PaymentRows = KeyedRowList<ShownLine, SelectPaymentMethodItemWidget>;
    PaymentRows::Options rows;
    rows.keyOf = [](const ShownLine &shown, int) { return QString::number(shown.key); };
    rows.make = [this](const ShownLine &shown, int) { return makeRow(shown); };
    rows.update = [](SelectPaymentMethodItemWidget *row, const ShownLine &shown, int) {
        row->setPaymentMethods(shown.methods);
    };
    m_rows = std::make_unique<PaymentRows>(m_rowColumn, rows);
    QPointer<PayOrderModel> model(m_model.get());
    m_add = controlKit::outlinedButton(
        m_methods, QStringLiteral("Agregar método de pago"),
        [model]() -> QCoro::Task<> {
            if (model)
                model->addEmptyLine();
            co_return;
        },
        QStringLiteral("add"));
    m_add->setObjectName(QStringLiteral("addMethodButton"));
    methodsColumn->addWidget(m_add);
    m_methods->setVisible(total > CvMoney());
    column->addWidget(m_methods);

    connect(m_model.get(), &PayOrderModel::changed, this, &PayOrderWidget::redraw);
    m_model->start();
    redraw();
    // The lines are drawn as they come: Tab takes them where the layout draws them, after the
    // register, so that the dialog opens on the register and goes down the form from there.
    KeyboardRules::followLayout(this);
}

PayOrderWidget::~PayOrderWidget() = default;

QList<SelectPaymentMethodItemWidget *> PayOrderWidget::rows() const
{
    return m_rows->rows();
}

QString PayOrderWidget::changeText() const
{
    return m_change->isHidden() ? QString() : m_change->text();
}

void PayOrderWidget::setFinishButton(CvButtonWidget *button)
{
    m_finish = button;
    redraw();
}

void PayOrderWidget::redraw()
{
    QList<ShownLine> shown;
    for (const int index : m_model->visibleLineIndexes())
        shown.append({m_model->lineKey(index), m_model->lines().at(index), m_model->methodsForLine(index)});
    const QList<QString> before = m_rows->keys();
    m_rows->setRecords(shown);
    // A line added or removed: every amount nobody is typing in shows in the field's own form.
    if (m_rows->keys() != before)
        for (SelectPaymentMethodItemWidget *row : m_rows->rows())
            row->tidyAmount();
    const QString change = m_model->changeLineText();
    m_change->setText(change);
    m_change->setVisible(!change.isEmpty());
    m_add->setVisible(m_model->canAddLine());
    if (m_finish)
        m_finish->setEnabled(m_model->finishEnabled());
}

SelectPaymentMethodItemWidget *PayOrderWidget::makeRow(const ShownLine &shown)
{
    // The row's actions find its line by the key, as lines before it may have gone meanwhile.
    QPointer<PayOrderModel> model(m_model.get());
    const quint64 key = shown.key;
    SelectPaymentMethodItemWidget::Options row;
    row.paymentMethodId = shown.line.paymentMethodId.value_or(QString());
    row.amount = shown.line.amount.value_or(CvMoney());
    row.paymentMethods = shown.methods;
    row.amountRule = PayOrderModel::lineAmountRule;
    row.amountBound = PayOrderModel::lineAmountBound;
    row.onPaymentMethodChanged = [model, key](QString methodId) -> QCoro::Task<> {
        if (model)
            model->setLineMethod(model->lineIndex(key), methodId);
        co_return;
    };
    row.onAmountChanged = [model, key](CvMoney amount) -> QCoro::Task<> {
        if (model)
            model->setLineAmount(model->lineIndex(key), amount);
        co_return;
    };
    row.onRemoved = [model, key]() -> QCoro::Task<> {
        if (model)
            model->removeAtIndexFromOrderPaymentMethods(model->lineIndex(key));
        co_return;
    };
    return new SelectPaymentMethodItemWidget(row, m_methods);
}

QCoro::Task<bool> PayOrderWidget::save()
{
    if (!m_model->finishEnabled())
        co_return false;
    co_return co_await m_model->pay();
}

QCoro::Task<> PayOrderWidget::openAndWait(CvSession &session, QWidget *parent, QString orderId, CvMoney total,
                                          QString sectorId)
{
    RecordDialogFrame::Options look;
    look.title = QStringLiteral("Cobrar orden");
    look.mainButtonText = QStringLiteral("Finalizar orden");
    // "Finalizar orden" is usable only while the payment lines add up.
    look.onBuilt = [](RecordDialogFrame *frame) {
        frame->fields<PayOrderWidget>()->setFinishButton(frame->mainButton());
    };
    co_await RecordDialogFrame::openView<PayOrderWidget>(session, parent, look, std::move(orderId), total,
                                                         std::move(sectorId));
}
