/*
 * Builds the client search sheet and keeps it in step with its model. Edits change the model's
 * text controller, the model reports with changed(), and redraw() turns its state into spinner,
 * placeholder or rows. A pressed row stores its client in m_picked and then emits finished(),
 * which itself carries no client; the close button emits the same signal with m_picked left empty.
 * openAndWait() reads m_picked once the overlay has closed. One event filter, shared by the search
 * line edit and the rows, handles the arrow keys.
 */
#include "screens/clients/search_clients_widget.h"

#include "app_state.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_progress_indicator.h"
#include "kit/icon_painter.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "screens/clients/search_client_item_widget.h"
#include "session/cv_session.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/empty_list_widget.h"

#include <QAction>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Lets a caller start a search without awaiting it: a QCoro task runs as soon as it is called and
// goes on when its Task object is dropped. The pointer is taken by value so that it lives in the
// coroutine, and a model already gone makes this a no-op.
QCoro::Task<> searchOf(QPointer<SearchClientsModel> model)
{
    if (model)
        co_await model->search();
}

} // namespace

// The spinner, the placeholder and the rows box are created without a parent and adopted further
// down. The row list has to exist before redraw() runs, which uses it unchecked.
SearchClientsWidget::SearchClientsWidget(CvSession &session, QWidget *parent)
    : QFrame(parent), m_model(this, nullptr, session), m_search(nullptr), m_clear(nullptr), m_close(nullptr),
      m_spinner(new CvProgressIndicator(50)),
      m_empty(new EmptyListWidget(QStringLiteral("Cliente no encontrado."),
                                  QStringLiteral("Los datos ingresados no "
                                                 "coinciden con ningún "
                                                 "cliente."))),
      m_rowsBox(new QWidget), m_rows(new QVBoxLayout(m_rowsBox))
{
    setObjectName(QStringLiteral("SearchClientsWidget"));
    appStyle::setSurface(this, appStyle::Surface::card);
    setMaximumWidth(600);
    setMinimumWidth(520);
    setMinimumHeight(480);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);

    QPointer<SearchClientsWidget> self(this);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(controlKit::label(this, appStyle::Text::headlineSmall, appStyle::Tone::primaryText,
                                          QStringLiteral("Buscar Clientes")),
                        1);
    // The sheet may be gone when the button's action runs, hence the guarded pointer instead of a
    // plain this.
    m_close = controlKit::closeButton(this, [self]() -> QCoro::Task<> {
        if (self)
            emit self->finished();
        co_return;
    });
    titleRow->addWidget(m_close);
    column->addLayout(titleRow);

    CorvaneTextField::Options field;
    field.label = QStringLiteral("Búsqueda");
    field.hint = QStringLiteral("Ingrese DNI, Nombre, Apellido o Email del cliente");
    // What it looks in: a longer text finds nobody.
    field.bound = textBounds::longestOf(
        "CLIENTS", {"client_name", "client_surname", "national_identity_number", "email"});
    m_search = new CorvaneTextField(&m_model->textFieldSearchClientTextController, field, this);
    QLineEdit *edit = m_search->lineEdit();
    QAction *magnifier = edit->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_clear = edit->addAction(QIcon(), QLineEdit::TrailingPosition);
    // Both actions were added with an empty icon; they are painted here because the glyph colour
    // comes from the theme. The two belong to the same line edit, so the raw pointers in the
    // callback live equally long.
    appStyle::follow(m_clear, [magnifier, clear = m_clear](const CorvaneTheme &theme) {
        magnifier->setIcon(glyphIcon(QStringLiteral("search"), theme.secondaryText()));
        clear->setIcon(glyphIcon(QStringLiteral("clear"), theme.secondaryText()));
    });
    m_clear->setVisible(false);
    connect(m_clear, &QAction::triggered, this, [this] { m_model->clearText(); });
    // Lets Up and Down leave the line edit; the rows get the same filter when they are made.
    edit->installEventFilter(this);
    column->addWidget(m_search);

    auto *results = new QFrame(this);
    appStyle::setSurface(results, appStyle::Surface::card);
    auto *resultsColumn = new QVBoxLayout(results);
    resultsColumn->setContentsMargins(8, 0, 8, 8);
    auto *strip = new QWidget(results);
    strip->setFixedHeight(40);
    auto *stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(12, 0, 12, 0);
    QLabel *nameHeading = controlKit::label(strip, appStyle::Text::labelMedium, appStyle::Tone::secondaryText,
                                            QStringLiteral("Nombre y Apellido"));
    QLabel *documentHeading = controlKit::label(strip, appStyle::Text::labelMedium,
                                                appStyle::Tone::secondaryText, QStringLiteral("DNI"));
    QLabel *emailHeading = controlKit::label(strip, appStyle::Text::labelMedium,
                                             appStyle::Tone::secondaryText, QStringLiteral("Email"));
    documentHeading->setAlignment(Qt::AlignCenter);
    emailHeading->setAlignment(Qt::AlignCenter);
    // Equal stretch factors give the three headings equal shares of the strip.
    stripRow->addWidget(nameHeading, 1);
    stripRow->addWidget(documentHeading, 1);
    stripRow->addWidget(emailHeading, 1);
    resultsColumn->addWidget(strip);

    auto *spinnerRow = new QHBoxLayout;
    spinnerRow->addStretch(1);
    m_spinner->setParent(results);
    spinnerRow->addWidget(m_spinner);
    spinnerRow->addStretch(1);
    resultsColumn->addLayout(spinnerRow);
    m_empty->setParent(results);
    resultsColumn->addWidget(m_empty);
    auto *scroll = new QScrollArea(results);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes to the rows, not to the scrolling area around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(3);
    // Takes up the height that a short list leaves over in the resizable scroll area.
    m_rows->addStretch(1);
    // One row per client found, kept by the client's id from one search to the next.
    using ClientRows = KeyedRowList<ClientsStruct, SearchClientItemWidget>;
    ClientRows::Options clientRows;
    // A client without an id is keyed by its position instead, so the third record gets the key
    // "2" and its row is matched by place rather than by client.
    clientRows.keyOf = [](const ClientsStruct &client, int index) {
        return client.clientId().isEmpty() ? QString::number(index) : client.clientId();
    };
    clientRows.make = [this](const ClientsStruct &client, int) {
        auto *row = new SearchClientItemWidget(client, m_rowsBox);
        row->installEventFilter(this);
        connect(row, &SearchClientItemWidget::picked, this, [this](const ClientsStruct &picked) {
            // Stored before the signal, since finished() closes the overlay and the pick is read
            // after that.
            m_picked = picked;
            emit finished();
        });
        return row;
    };
    // A kept row still needs the new record: the id is the same, but the other fields may have
    // changed since the last search.
    clientRows.update = [](SearchClientItemWidget *row, const ClientsStruct &client, int) {
        row->setClient(client);
    };
    m_clientRows = std::make_unique<ClientRows>(m_rows, clientRows);
    scroll->setWidget(m_rowsBox);
    resultsColumn->addWidget(scroll, 1);
    column->addWidget(results, 1);

    connect(m_model.get(), &SearchClientsModel::changed, this, &SearchClientsWidget::redraw);
    // The clear icon follows the text itself, not the search, so it appears with the first
    // character and without waiting for the pause.
    connect(&m_model->textFieldSearchClientTextController, &FormFieldNotifier::valueChanged, this,
            [this] { m_clear->setVisible(!m_model->text().isEmpty()); });
    // The list is read again whenever the application state changes.
    QPointer<SearchClientsModel> model(m_model.get());
    connect(&session.appState(), &CvAppState::changed, this, [model] { auto searching = searchOf(model); });
    // Run before the first search so that the sheet has a defined state at once: with no answer
    // yet, the spinner shows and the placeholder is hidden.
    redraw();
    // The opening search goes out directly, without the typing pause, so the sheet does not wait
    // for a keystroke to list clients.
    auto searching = searchOf(model);
}

SearchClientsWidget::~SearchClientsWidget() = default;

// A widget can be shown more than once, so m_animated limits the fade to the first time.
void SearchClientsWidget::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (m_animated)
        return;
    m_animated = true;
    // The content fades in when the sheet is first shown.
    auto *effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(600);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    // Removing the effect also deletes it, after which the sheet is painted directly again instead
    // of through an opacity effect at 1.0.
    connect(fade, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Derives everything from the model, so it can be called at any time. No answer shows the spinner,
// an answer with 0 clients the placeholder, and an answer with 3 clients hides both and leaves
// three rows.
void SearchClientsWidget::redraw()
{
    SearchClientsModel *model = m_model.get();
    m_spinner->setVisible(!model->hasAnswer());
    m_empty->setVisible(model->hasAnswer() && model->results().isEmpty());
    m_clientRows->setRecords(model->results());
}

bool SearchClientsWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The widget check is what makes the cast of watched further down valid.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrow keys may carry the keypad modifier, so it is masked out; Shift+Down, for example,
        // is not plain and goes on to the widget as usual.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) &&
            stepFrom(static_cast<QWidget *>(watched), key->key() == Qt::Key_Down ? 1 : -1))
            return true;
    }
    return QFrame::eventFilter(watched, event);
}

// Index 0 of the stops is the search and the rows not hidden follow, built afresh for each key so
// that they match the current list. With two rows there are three stops: Down in the search goes
// from 0 to 1, while Down on the last row gives 3, which is out of range. False means that the
// widget is no stop and the key is not consumed.
bool SearchClientsWidget::stepFrom(QWidget *from, int step)
{
    QList<QWidget *> stops{m_search->lineEdit()};
    for (SearchClientItemWidget *row : m_clientRows->rows())
        if (!row->isHidden())
            stops.append(row);
    const qsizetype at = stops.indexOf(from);
    if (at < 0)
        return false;
    const qsizetype to = at + step;
    // Down on the last row and Up in the search stay where they are.
    if (to < 0 || to >= stops.size())
        return true;
    stops.at(to)->setFocus(Qt::TabFocusReason);
    // setFocus() alone does not scroll a QScrollArea, so a row outside the viewport would get the
    // keyboard unseen.
    revealInScrollAreas(stops.at(to), this);
    return true;
}

QList<SearchClientItemWidget *> SearchClientsWidget::rows() const
{
    return m_clientRows->rows();
}

// isHidden() reads the spinner's own flag, so the answer also holds while the sheet itself is not
// on screen; isVisible() would be false then.
bool SearchClientsWidget::showsSpinner() const
{
    return !m_spinner->isHidden();
}

QCoro::Task<std::optional<ClientsStruct>> SearchClientsWidget::openAndWait(CvSession &session,
                                                                           QWidget *parent)
{
    auto *sheet = new SearchClientsWidget(session);
    QPointer<SearchClientsWidget> guard(sheet);
    auto *overlay = new CvModalOverlay(parent, sheet, CvModalOverlay::Placement::BottomSheet, true);
    // The true only marks that the sheet finished by itself. It does not mean that a client was
    // picked, as the close button comes this way too.
    connect(sheet, &SearchClientsWidget::finished, overlay, [overlay] { overlay->finishWith(true); });
    const QVariant answer = co_await CvModalOverlay::openAndWait(overlay);
    // The sheet may have been destroyed during the wait, so the guard is tested before the pick is
    // read from it.
    if (!answer.isValid() || !guard)
        co_return std::nullopt;
    co_return guard->pickedClient();
}
