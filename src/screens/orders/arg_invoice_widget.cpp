/*
 * Builds the sheet's form once and keeps it in step with the model through redraw, which runs on
 * the changed signals of the model and of the app state. The close button and Escape lead to
 * requestClose, the filled button to issue, and both end in finish, which stores the result before
 * it emits finished. openAndWait shows the sheet in a modal overlay, lets that signal close it and
 * then reads the stored invoice from the sheet.
 */
#include "screens/orders/arg_invoice_widget.h"

#include "app_state.h"
#include "kit/controls/corvane_choice_chips.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/theme/corvane_theme.h"
#include "kit/util/busy_action.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/unsaved_input.h"

#include <QAbstractAnimation>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

namespace {

// The waiting text fades in while it slides up from 25 points below its place.
QList<AnimationEffect> waitingTextEffects()
{
    // Both effects share duration and curve, so they move as one: at 300 ms the curve stands at
    // 0.5, with the text half opaque and 12.5 points below its place.
    AnimationEffect fade;
    fade.kind = AnimationEffect::Kind::Fade;
    fade.duration = std::chrono::milliseconds(600);
    fade.curve = QEasingCurve::InOutQuad;
    fade.begin = 0.0;
    fade.end = 1.0;
    AnimationEffect slide;
    slide.kind = AnimationEffect::Kind::Move;
    slide.duration = std::chrono::milliseconds(600);
    slide.curve = QEasingCurve::InOutQuad;
    slide.begin = QPointF(0, 25);
    slide.end = QPointF(0, 0);
    return {fade, slide};
}

// A free coroutine with the pointer as a parameter keeps its own copy in its frame. Were the
// button's lambda itself the coroutine, its captures would live in the lambda object and could be
// gone after a suspension.
QCoro::Task<> closeOf(QPointer<ArgInvoiceWidget> view)
{
    if (view)
        co_await view->requestClose();
}

QCoro::Task<> issueOf(QPointer<ArgInvoiceWidget> view)
{
    if (view)
        co_await view->issue();
}

} // namespace

ArgInvoiceWidget::ArgInvoiceWidget(CvSession &session, QString orderId, QWidget *parent)
    : QFrame(parent), m_session(session), m_model(this, nullptr, session, std::move(orderId)),
      m_textOnPageLoadAnimation(AnimationTrigger::onPageLoad, waitingTextEffects)
{
    setObjectName(QStringLiteral("ArgInvoiceWidget"));
    appStyle::setSurface(this, appStyle::Surface::card);
    setMaximumWidth(600);
    setMinimumWidth(460);
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    QPointer<ArgInvoiceWidget> self(this);
    QPointer<ArgInvoiceModel> model(m_model.get());

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(20, 16, 20, 20);
    m_column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    auto *title = controlKit::label(this, appStyle::Text::titleLarge, appStyle::Tone::primaryText,
                                    QStringLiteral("Generar Factura Electrónica"));
    titleRow->addWidget(title, 1);
    m_closeButton = controlKit::closeButton(this, [self] { return closeOf(self); });
    titleRow->addWidget(m_closeButton);
    m_column->addLayout(titleRow);

    m_column->addWidget(controlKit::label(this, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
                                          QStringLiteral("Condición ante el impuesto del cliente:")));
    CorvaneRadioButton::Options radio;
    radio.options = ArgInvoiceModel::conditions();
    // The group works on the model's own controller, so the model reads the choice from there and
    // the callback below needs no value, only the news that it changed.
    radio.controller = &m_model->radioButtonValueController;
    radio.onChanged = [model](const std::optional<QString> &) {
        if (model)
            model->conditionChanged();
    };
    radio.textStyle = theme.bodyMedium();
    radio.textStyle.color = theme.primaryText();
    radio.selectedTextStyle = radio.textStyle;
    radio.radioColor = theme.primary();
    radio.inactiveRadioColor = theme.secondaryText();
    m_conditions = new CorvaneRadioButton(radio, this);
    m_conditions->setObjectName(QStringLiteral("conditionGroup"));
    m_column->addWidget(m_conditions);

    m_invoiceType = controlKit::label(this, appStyle::Text::bodyLarge);
    m_invoiceType->setObjectName(QStringLiteral("invoiceType"));
    m_column->addWidget(m_invoiceType);

    // Stays empty until redraw first needs the number field. The holder keeps the field's place
    // between the invoice line and the waiting text.
    m_documentHolder = new QWidget(this);
    auto *documentColumn = new QVBoxLayout(m_documentHolder);
    documentColumn->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_documentHolder);

    // The waiting text moves inside a holder of its own height, so that its slide does not
    // fight the column's layout.
    m_waitingHolder = new QWidget(this);
    m_waiting = controlKit::label(m_waitingHolder, appStyle::Text::labelSmall, appStyle::Tone::secondaryText,
                                  QStringLiteral("Esperando confirmación de la AFIP..."));
    m_waiting->setObjectName(QStringLiteral("waitingText"));
    m_waiting->move(0, 0);
    // Measured in its own text style, which it takes when polished.
    m_waiting->ensurePolished();
    // A widget without a layout has no size hint of its own, so the column could otherwise leave
    // it without height.
    m_waitingHolder->setFixedHeight(m_waiting->sizeHint().height());
    // With no layout in the holder, the label gets its size from eventFilter instead.
    m_waitingHolder->installEventFilter(this);
    animateOnActionTrigger(m_waiting, m_textOnPageLoadAnimation);
    m_column->addWidget(m_waitingHolder);

    m_issueButton =
        controlKit::filledButton(this, QStringLiteral("Generar factura"), [self] { return issueOf(self); });
    m_issueButton->setObjectName(QStringLiteral("issueButton"));
    m_column->addWidget(m_issueButton);

    connect(m_model.get(), &ArgInvoiceModel::changed, this, &ArgInvoiceWidget::redraw);
    // A change of the app state only repaints what the model holds; the invoice kind is derived
    // again at the next change of condition.
    connect(&session.appState(), &CvAppState::changed, this, &ArgInvoiceWidget::redraw);
    // The condition and the number remain in the model after the sheet has closed; m_finished
    // keeps them from counting as unsaved then.
    declareUnsavedInput(this, session, [this] { return !m_finished && m_model->hasInput(); });
    // Hides the invoice line, the number field's holder and the waiting text, which nothing has
    // hidden so far.
    redraw();
}

ArgInvoiceWidget::~ArgInvoiceWidget() = default;

CorvaneTextField *ArgInvoiceWidget::documentField() const
{
    // isHidden reports the explicit hide only, so the answer also holds before the sheet is on
    // screen, where isVisible would be false. The field itself survives being hidden, hence the
    // null for it.
    return m_documentHolder->isHidden() ? nullptr : m_documentField;
}

bool ArgInvoiceWidget::showsWaiting() const
{
    return !m_waitingHolder->isHidden();
}

void ArgInvoiceWidget::redraw()
{
    ArgInvoiceModel *model = m_model.get();
    m_invoiceType->setText(model->invoiceTypeLine());
    m_invoiceType->setVisible(model->invoiceLetter.has_value());

    const bool showsDocument = model->showsDocumentField();
    // A field with the right label is kept, so redraws for other reasons do not cost it focus or
    // cursor. The two document conditions give one label for a given company; it differs only if
    // the company's tax situation changed between two choices.
    if (showsDocument && (!m_documentField || m_documentField->label() != model->documentFieldLabel())) {
        // The label follows the document type: a new field on the same text.
        if (m_documentField)
            delete m_documentField;
        CorvaneTextField::Options number;
        number.label = model->documentFieldLabel();
        number.hint = QStringLiteral("Ingrese un número...");
        number.mode = CorvaneTextField::Mode::Digits;
        number.validator = ArgInvoiceModel::documentNumberRule;
        m_documentField =
            new CorvaneTextField(&model->textFieldDocNroTextController, number, m_documentHolder);
        m_documentField->setObjectName(QStringLiteral("documentField"));
        // Closes the range from above, as documentNumberRule does from below: the two together
        // leave exactly eleven.
        m_documentField->lineEdit()->setMaxLength(ArgInvoiceModel::documentDigits);
        m_documentField->setNext(m_issueButton);
        m_documentHolder->layout()->addWidget(m_documentField);
    }
    // The same field object comes back when a document is needed again, and would bring the
    // message of an earlier failed attempt with it.
    if (m_documentField && !showsDocument)
        m_documentField->clearError();
    m_documentHolder->setVisible(showsDocument);

    const bool waiting = model->waitingConfirmation;
    m_waitingHolder->setVisible(waiting);
    // Starts only on the step from not waiting to waiting. Redraws also come while the request
    // runs, and each would restart the fade. The stop comes first because starting a running
    // animation does nothing.
    if (waiting && !m_wasWaiting) {
        if (QAbstractAnimation *animation = m_textOnPageLoadAnimation.controller()) {
            animation->stop();
            animation->start();
        }
    }
    m_wasWaiting = waiting;
    m_closeButton->setEnabled(model->canClose());
    // The issue button is not disabled here; the model turns a second request away itself.
    m_conditions->setEnabled(!waiting);
    m_documentHolder->setEnabled(!waiting);
}

QCoro::Task<> ArgInvoiceWidget::requestClose()
{
    ArgInvoiceModel *model = m_model.get();
    // m_asking keeps a second press of Escape from opening a second question over the first.
    if (m_finished || m_asking || !model->canClose())
        co_return;
    if (!model->hasInput()) {
        finish(std::nullopt);
        co_return;
    }
    QPointer<ArgInvoiceWidget> self(this);
    m_asking = true;
    const bool leave = co_await confirmLeavingUnsaved(m_session.prompts());
    if (!self)
        co_return;
    self->m_asking = false;
    self->m_model->confirmExitAnswer = leave;
    // canClose is asked again because time passed while the question was open: a request started
    // meanwhile must still be able to hand over its invoice.
    if (leave && self->m_model->canClose())
        self->finish(std::nullopt);
}

QCoro::Task<> ArgInvoiceWidget::issue()
{
    QPointer<ArgInvoiceWidget> self(this);
    // The model calls this only when the buyer needs a document. A missing field or sheet counts
    // as not passed, so nothing is sent.
    const std::function<bool()> validateDocument = [self] {
        return self && self->m_documentField && self->m_documentField->validate();
    };
    QPointer<ArgInvoiceModel> model(m_model.get());
    if (!model)
        co_return;
    const std::optional<ArgInvoicesStruct> issued = co_await model->issue(validateDocument);
    // None covers a missing condition, a bad number and a refused request alike; the sheet stays
    // open with its input for another try.
    if (!self || !issued)
        co_return;
    self->finish(issued);
}

void ArgInvoiceWidget::finish(std::optional<ArgInvoicesStruct> invoice)
{
    if (m_finished)
        return;
    // The first result wins: a later call can neither replace m_issued nor emit finished again.
    // The flag goes up before the signal, so its slots find the sheet done.
    m_finished = true;
    m_issued = std::move(invoice);
    emit finished();
}

bool ArgInvoiceWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Sets the size but not the position, which belongs to the slide. The event is passed on
    // rather than consumed.
    if (watched == m_waitingHolder && event->type() == QEvent::Resize)
        m_waiting->resize(m_waitingHolder->width(), m_waitingHolder->height());
    return QFrame::eventFilter(watched, event);
}

void ArgInvoiceWidget::keyPressEvent(QKeyEvent *event)
{
    // Escape is the close button, with its question.
    if (event->key() == Qt::Key_Escape) {
        // Accepted, so that the key does not travel on to the parent widgets.
        event->accept();
        QPointer<ArgInvoiceWidget> self(this);
        runBusyAction(
            this, [self] { return closeOf(self); }, [] {});
        return;
    }
    QFrame::keyPressEvent(event);
}

QCoro::Task<std::optional<ArgInvoicesStruct>> ArgInvoiceWidget::openAndWait(CvSession &session,
                                                                            QWidget *parent, QString orderId)
{
    auto *sheet = new ArgInvoiceWidget(session, std::move(orderId));
    QPointer<ArgInvoiceWidget> guard(sheet);
    // Only the close button (or Escape, which is the same) leaves, so that leaving with something
    // chosen is always asked first.
    auto *overlay = new CvModalOverlay(parent, sheet, CvModalOverlay::Placement::BottomSheet, false);
    // The true only ends the overlay's wait; the invoice does not travel through it.
    connect(sheet, &ArgInvoiceWidget::finished, overlay, [overlay] { overlay->finishWith(true); });
    co_await CvModalOverlay::openAndWait(overlay);
    // The sheet can be destroyed while the overlay is open, and with it the result.
    if (!guard)
        co_return std::nullopt;
    co_return std::optional<ArgInvoicesStruct>(guard->m_issued);
}
