/*
 * Lays out the width field and the test button, and keeps the test and save buttons in step with
 * the model's verdict on the width. Edits restart a short timer whose timeout calls
 * refreshButtons(). The save button belongs to the surrounding dialog frame, so openAndWait()
 * passes it in once the frame is built.
 */
#include "screens/settings/config_printing_widget.h"

#include "kit/controls/corvane_text_field.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "session/cv_session.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/record_dialog_frame.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The guarded pointer is taken by value, so the coroutine holds its own copy. If the model is
// already gone, the task ends without printing.
QCoro::Task<> printIn(QPointer<ConfigPrintingModel> model)
{
    if (model)
        co_await model->testPrint();
}

} // namespace

ConfigPrintingWidget::ConfigPrintingWidget(CvSession &session, QWidget *parent)
    : QWidget(parent), m_model(this, nullptr, session), m_recheck(new QTimer(this))
{
    setObjectName(QStringLiteral("ConfigPrintingWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *intro =
        controlKit::label(this, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
                          QStringLiteral("Configura el ancho del papel del ticket a imprimir. Los valores "
                                         "más comunes son 58 mm y 80 mm."));
    intro->setObjectName(QStringLiteral("introText"));
    intro->setWordWrap(true);
    column->addWidget(intro);
    CorvaneTextField::Options widthOptions;
    widthOptions.label = QStringLiteral("Ancho del papel en mm");
    widthOptions.hint = QStringLiteral("Ingresa el ancho del papel...");
    m_width = new CorvaneTextField(&m_model->widthController, widthOptions, this);
    m_width->setObjectName(QStringLiteral("widthField"));
    column->addWidget(m_width);
    QPointer<ConfigPrintingModel> model(m_model.get());
    m_testPrint = controlKit::outlinedButton(this, QStringLiteral("Impresión de prueba"),
                                             [model] { return printIn(model); });
    m_testPrint->setObjectName(QStringLiteral("testPrintButton"));
    column->addWidget(m_testPrint);

    m_recheck->setSingleShot(true);
    m_recheck->setInterval(100);
    connect(m_recheck, &QTimer::timeout, this, &ConfigPrintingWidget::refreshButtons);
    // Starting a running single-shot timer restarts it, so a burst of typing causes one refresh:
    // edits at 0, 60 and 120 ms lead to a single check at 220 ms.
    connect(&m_model->widthController, &FormFieldNotifier::valueChanged, m_recheck,
            qOverload<>(&QTimer::start));
    // Sets the first state at once, since the timer runs only after an edit. The save button is
    // still null at this point.
    refreshButtons();
}

ConfigPrintingWidget::~ConfigPrintingWidget() = default;

void ConfigPrintingWidget::setSaveButton(CvButtonWidget *button)
{
    m_save = button;
    // A newly attached button takes the right state immediately instead of waiting for the next
    // edit.
    refreshButtons();
}

void ConfigPrintingWidget::refreshButtons()
{
    const bool usable = m_model->widthUsable();
    m_testPrint->setEnabled(usable);
    // The save button stays null until setSaveButton() is called, and the fields work without it.
    if (m_save)
        m_save->setEnabled(usable);
}

QCoro::Task<> ConfigPrintingWidget::openAndWait(CvSession &session, QWidget *parent)
{
    RecordDialogFrame::Options look;
    look.title = QStringLiteral("Configurar impresión");
    look.mainButtonText = QStringLiteral("Guardar cambios");
    // The main button's use follows the width, and Enter in the width moves on to it.
    look.onBuilt = [](RecordDialogFrame *frame) {
        // The private field is reachable here because the lambda is written inside a member
        // function of this class.
        auto *fields = frame->fields<ConfigPrintingWidget>();
        fields->setSaveButton(frame->mainButton());
        fields->m_width->setNext(frame->mainButton());
    };
    co_await RecordDialogFrame::openView<ConfigPrintingWidget>(session, parent, look);
}
