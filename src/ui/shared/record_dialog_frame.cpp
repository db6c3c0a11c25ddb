#include "ui/shared/record_dialog_frame.h"

#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_unsaved_input.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/util/log_categories.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "ui/help/help_requests.h"
#include "ui/shared/icon_button_options.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>

namespace {

// Runs one of the dialog's actions; a failure that escapes it counts as a refusal.
QCoro::Task<bool> runAction(RecordDialogFrame::RecordAction action)
{
    if (!action)
        co_return false;
    try {
        co_return co_await action();
    } catch (const std::exception &error) {
        qCWarning(lcUi).noquote() << "Record dialog action failed:" << error.what();
    } catch (...) {
        qCWarning(lcUi) << "Record dialog action failed";
    }
    co_return false;
}

// Asks through the prompts; a question that fails counts as a no.
QCoro::Task<bool> ask(CvPrompts &prompts, bool deletion, QString title, QString question)
{
    try {
        if (deletion)
            co_return co_await prompts.confirmDelete(title, question);
        co_return co_await prompts.confirm(title, question);
    } catch (const std::exception &error) {
        qCWarning(lcUi).noquote() << "Record dialog question failed:" << error.what();
    } catch (...) {
        qCWarning(lcUi) << "Record dialog question failed";
    }
    co_return false;
}

} // namespace

RecordDialogFrame::RecordDialogFrame(CvSession &session, const ContentMaker &makeContent, Options options,
                                     QString deleteButtonText, QWidget *parent)
    : QFrame(parent), m_session(session), m_options(std::move(options)),
      m_deleteButtonText(std::move(deleteButtonText)), m_title(new QLabel(m_options.title, this)),
      m_content(nullptr)
{
    // Made here, before the frame's own controls, the fields come first in the focus chain.
    m_content = makeContent ? makeContent(this, m_options) : nullptr;
    build();
}

void RecordDialogFrame::build()
{
    setObjectName(QStringLiteral("recordDialog"));
    setMaximumWidth(m_options.maximumWidth);
    setMinimumWidth(qMin(m_options.maximumWidth, 360));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    appStyle::setSurface(this, appStyle::Surface::card);

    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    appStyle::setText(m_title, appStyle::Text::headlineMedium);

    // The fields come first for the keyboard: the content is taken in before the frame's own
    // controls are made, so that it opens on the first field and Tab runs through the fields,
    // then the main button (and the delete button), and last the close control.
    if (m_content && m_content->parentWidget() != this)
        m_content->setParent(this);
    m_mainButton = new CvButtonWidget(
        m_options.mainButtonText, std::nullopt, [this] { return save(); }, CvButtonOptions{}, this);
    m_mainButton->setObjectName(QStringLiteral("mainButton"));
    // A delete button with nothing to run would ask and then do nothing.
    if (!m_deleteButtonText.isEmpty() && m_options.remove) {
        m_deleteButton = new CvButtonWidget(
            m_deleteButtonText, CvIcon::fromGlyph(QStringLiteral("delete_forever"), 20),
            [this] { return remove(); }, CvButtonOptions{}, this);
        m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    }

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    if (m_options.help || m_options.titleBadge) {
        // The icon and the chip follow the title's last word, so the title keeps to one line.
        m_title->setWordWrap(false);
        titleRow->addWidget(m_title);
        if (m_options.help) {
            m_helpButton = new CorvaneIconButton(CvIcon::fromGlyph(QStringLiteral("help_outline"), 20),
                                                 m_options.help, roundIconButton(32), this);
            m_helpButton->setObjectName(QStringLiteral("helpButton"));
            titleRow->addWidget(m_helpButton);
        }
        if (m_options.titleBadge)
            titleRow->addWidget(m_options.titleBadge(this), 0, Qt::AlignVCenter);
        titleRow->addStretch(1);
    } else {
        titleRow->addWidget(m_title, 1);
    }
    m_closeButton = new CorvaneIconButton(
        CvIcon::fromGlyph(QStringLiteral("close"), 24), [this] { return requestClose(); },
        roundIconButton(40), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    titleRow->addWidget(m_closeButton, 0, Qt::AlignTop);

    auto *divider = new QFrame(this);
    appStyle::setSurface(divider, appStyle::Surface::divider);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);
    column->addLayout(titleRow);
    column->addWidget(divider);
    if (m_content)
        column->addWidget(m_content);
    column->addWidget(m_mainButton);
    if (m_deleteButton)
        column->addWidget(m_deleteButton);

    restyle();
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &RecordDialogFrame::restyle);
    // Closing the window or signing out asks what the close control asks, while it would.
    CvUnsavedInput::declare(
        this, [this] { return !m_finished && hasChanges(); }, [this] { return mayLeave(); });
    if (m_options.onBuilt)
        m_options.onBuilt(this);
}

bool RecordDialogFrame::hasChanges() const
{
    return m_options.isDirty && m_options.isDirty();
}

RecordDialogFrame::~RecordDialogFrame() = default;

bool RecordDialogFrame::offersHelp(CvSession &session)
{
    return manualIsSet(session.settings());
}

QString RecordDialogFrame::title() const
{
    return m_title->text();
}

void RecordDialogFrame::restyle()
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    m_mainButton->setOptions(appStyle::filledButton(theme, theme.primary()));
    if (m_deleteButton)
        m_deleteButton->setOptions(appStyle::filledButton(theme, theme.error()));
    m_closeButton->setIcon(CvIcon::fromGlyph(QStringLiteral("close"), 24, theme.secondaryText()));
    if (m_helpButton)
        m_helpButton->setIcon(CvIcon::fromGlyph(QStringLiteral("help_outline"), 20, theme.primaryText()));
}

void RecordDialogFrame::finish(Outcome outcome)
{
    if (m_finished)
        return;
    m_finished = true;
    emit finished(outcome);
}

QCoro::Task<> RecordDialogFrame::requestClose()
{
    // While a save or a delete runs the dialog waits for it; a question already open is enough.
    if (m_busy || m_asking || m_finished)
        co_return;
    QPointer<RecordDialogFrame> self(this);
    const bool leave = co_await mayLeave();
    if (self && leave)
        finish(Outcome::Closed);
}

QCoro::Task<bool> RecordDialogFrame::mayLeave()
{
    if (!hasChanges())
        co_return true;
    QPointer<RecordDialogFrame> self(this);
    CvSession &session = m_session;
    const QString title = QStringLiteral("Hay información sin guardar");
    const QString question = QStringLiteral("¿Quieres salir de todos modos?");
    m_asking = true;
    const bool leave = co_await ask(session.prompts(), false, title, question);
    if (self)
        m_asking = false;
    co_return leave;
}

QCoro::Task<> RecordDialogFrame::save()
{
    if (m_busy || m_asking || m_finished)
        co_return;
    QPointer<RecordDialogFrame> self(this);
    // A copy: the action's captures must outlive the dialog while the action runs.
    const RecordAction action = m_options.save;
    m_busy = true;
    const bool saved = co_await runAction(action);
    if (!self)
        co_return;
    m_busy = false;
    if (saved)
        finish(Outcome::Saved);
}

QCoro::Task<> RecordDialogFrame::remove()
{
    if (m_busy || m_asking || m_finished)
        co_return;
    QPointer<RecordDialogFrame> self(this);
    CvSession &session = m_session;
    const RecordAction action = m_options.remove;
    const QString title = QStringLiteral("Eliminar");
    const QString question = QStringLiteral("¿Estás seguro?");
    m_busy = true;
    const bool confirmed = co_await ask(session.prompts(), true, title, question);
    if (!self)
        co_return;
    if (!confirmed) {
        m_busy = false;
        co_return;
    }
    const bool removed = co_await runAction(action);
    if (!self)
        co_return;
    m_busy = false;
    if (removed)
        finish(Outcome::Deleted);
}

QList<QWidget *> RecordDialogFrame::tabStops() const
{
    // The fields in their own order, wherever in the window's chain a field made later stands.
    QList<QWidget *> stops;
    const auto takes = [this](QWidget *widget) {
        return widget && widget->isEnabled() && widget->isVisibleTo(this) &&
               (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
    };
    if (m_content) {
        if (takes(m_content))
            stops.append(m_content);
        for (QWidget *widget = m_content->nextInFocusChain(); widget && widget != m_content;
             widget = widget->nextInFocusChain()) {
            if (m_content->isAncestorOf(widget) && takes(widget))
                stops.append(widget);
        }
    }
    for (QWidget *own : {static_cast<QWidget *>(m_mainButton), static_cast<QWidget *>(m_deleteButton),
                         static_cast<QWidget *>(m_helpButton), static_cast<QWidget *>(m_closeButton)}) {
        if (takes(own))
            stops.append(own);
    }
    return stops;
}

bool RecordDialogFrame::focusNextPrevChild(bool next)
{
    const QList<QWidget *> stops = tabStops();
    if (stops.isEmpty())
        return QFrame::focusNextPrevChild(next);
    QWidget *focused = QApplication::focusWidget();
    // A control with a focus proxy (a field's inner input) counts where its owner stands.
    qsizetype at = -1;
    for (QWidget *widget = focused; widget && at < 0; widget = widget->parentWidget()) {
        at = stops.indexOf(widget);
        if (widget == this)
            break;
    }
    const qsizetype count = stops.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void RecordDialogFrame::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // The task runs on by itself and checks that the frame still exists.
        requestClose();
        return;
    }
    QFrame::keyPressEvent(event);
}

RecordDialogFrame::Options RecordDialogFrame::Texts::options(bool editing) const
{
    Options options;
    options.title = editing ? editTitle : createTitle;
    options.mainButtonText = editing ? editButton : createButton;
    return options;
}

QCoro::Task<RecordDialogFrame::Outcome>
RecordDialogFrame::openAndWait(QWidget *parent, bool closesOnOutsidePress, FrameMaker makeFrame)
{
    RecordDialogFrame *frame = nullptr;
    // Unless the dialog says otherwise, a press outside the card does not close it: only the
    // close control and Escape do, through the unsaved-input question.
    auto *overlay = new CvModalOverlay(
        parent,
        [&](QWidget *host) {
            frame = makeFrame(host);
            return frame;
        },
        CvModalOverlay::Placement::Centered, closesOnOutsidePress);
    co_return co_await waitFor(overlay, frame);
}

QCoro::Task<RecordDialogFrame::Outcome> RecordDialogFrame::waitFor(CvModalOverlay *overlay,
                                                                   RecordDialogFrame *frame)
{
    connect(frame, &RecordDialogFrame::finished, overlay,
            [overlay](RecordDialogFrame::Outcome outcome) { overlay->finishWith(int(outcome)); });
    const QVariant answer = co_await CvModalOverlay::openAndWait(overlay);
    if (!answer.isValid())
        co_return Outcome::Closed;
    co_return Outcome(answer.toInt());
}
