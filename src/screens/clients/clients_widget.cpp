/*
 * Builds the clients page and keeps its titles, painted rows and count in step with the model.
 * Typing reaches the model through the shared text controller; the model's changed signal leads to
 * redraw, which picks the spinner, the empty notice or the list. Redraws, resizes, showing,
 * floating room and grown columns all end in placeColumns, where titles and rows get the same
 * widths from the row painter. Clicks and activation keys both go through openClient. The
 * constructor calls redraw and refresh last, because they use the widgets and connections made
 * before.
 */
#include "screens/clients/clients_widget.h"

#include "app_state.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/activation_keys.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_progress_indicator.h"
#include "kit/icon_painter.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "screens/clients/client_item_delegate.h"
#include "screens/clients/client_rows_model.h"
#include "screens/clients/search_clients_request.h"
#include "session/cv_session.h"
#include "session/route_names.h"
#include "session/screen_requests.h"
#include "ui/help/help_requests.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/fit_to_cell.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The column titles, by column: each shows over its own column, those the rows' painter shows
// (the e-mail and the phone from 479, the last movement from 767, fewer where the width does not
// hold them).
struct Title {
    // UTF-8 bytes, turned into a QString when the labels are made; the accented letters need that
    // reading.
    const char *text;
    Qt::Alignment alignment;
};
// The order is the column numbering: placeColumns matches a title's position here with the column
// indexes the row painter returns, so a title moved alone would stand over another column.
const Title kTitles[] = {
    {"Nombre y Apellido", Qt::AlignLeft},
    {"DNI", Qt::AlignHCenter},
    {"Email", Qt::AlignHCenter},
    {"Télefono", Qt::AlignHCenter},
    {"Último movimiento", Qt::AlignHCenter},
    {"Saldo", Qt::AlignRight},
};

// The pointer is a parameter so that it is copied into the coroutine's own frame. A capturing
// lambda written as the coroutine would keep its captures in the lambda object, which may be gone
// when the coroutine resumes.
QCoro::Task<> refreshOf(QPointer<ClientsModel> model)
{
    if (model)
        co_await model->refresh();
}

QCoro::Task<> openHelp(CvSession *session)
{
    // A local of the coroutine, so the request stays alive for as long as opening it is awaited.
    HelpPageRequest request{.path = QStringLiteral("/menu/clientes")};
    co_await session->requests().open(request);
}

// Takes a guarded page, as a click or key press starts it without waiting for its end; a page
// already gone opens nothing.
QCoro::Task<> openClientOf(QPointer<ClientsWidget> page, int row)
{
    if (page)
        co_await page->openClient(row);
}

} // namespace

ClientsWidget::ClientsWidget(CvSession &session, QWidget *parent)
    : PageFrame(
          session, routeNames::clients, false, []() -> QCoro::Task<> { co_return; }, parent),
      m_model(this, nullptr, session)
{
    setObjectName(QStringLiteral("ClientsWidget"));
    auto *content = new QWidget;
    // A press on the page that hits no control takes the keyboard focus away from the search.
    content->setFocusPolicy(Qt::ClickFocus);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 0);
    column->setSpacing(12);
    CvSession *s = &session;
    QPointer<ClientsModel> model(m_model.get());

    // "Clientes" with its help, and how many there are.
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    QLabel *title = controlKit::label(content, appStyle::Text::headlineMedium, appStyle::Tone::primaryText,
                                      QStringLiteral("Clientes"));
    title->setObjectName(QStringLiteral("pageTitle"));
    header->addWidget(title);
    m_help = controlKit::helpButton(
        content, s->settings(), [s] { return openHelp(s); }, 32, appStyle::IconRole::quiet);
    header->addWidget(m_help);
    header->addStretch(1);
    m_countSpinner = new CvProgressIndicator(18, std::nullopt, content);
    header->addWidget(m_countSpinner);
    m_count = controlKit::label(content, appStyle::Text::titleMedium, appStyle::Tone::primaryText);
    m_count->setObjectName(QStringLiteral("clientCount"));
    header->addWidget(m_count);
    header->addWidget(appStyle::iconLabel(QStringLiteral("people"), 24, appStyle::Tone::primary, content));
    column->addLayout(header);

    CorvaneTextField::Options field;
    field.label = QStringLiteral("Búsqueda");
    field.hint =
        QStringLiteral("Buscar cliente por nombre, apellido, email o número de identificación nacional...");
    // What it looks in: a longer text finds nobody.
    field.bound = textBounds::longestOf(
        "CLIENTS", {"client_name", "client_surname", "national_identity_number", "email"});
    m_search = new CorvaneTextField(&m_model->textController, field, content);
    m_search->setObjectName(QStringLiteral("searchField"));
    QLineEdit *edit = m_search->lineEdit();
    // Sentence capitalisation: what is typed first shows as a capital.
    edit->setInputMethodHints(Qt::ImhPreferUppercase);
    m_clear = edit->addAction(QIcon(), QLineEdit::TrailingPosition);
    // The glyph is drawn in a theme colour, so the icon is made in a callback that receives the
    // theme instead of once here.
    appStyle::follow(m_clear, [clear = m_clear](const CorvaneTheme &theme) {
        clear->setIcon(glyphIcon(QStringLiteral("clear"), theme.secondaryText()));
    });
    // The search starts empty, with nothing to clear; the valueChanged connection below shows the
    // icon as soon as there is text.
    m_clear->setVisible(false);
    connect(m_clear, &QAction::triggered, this, [model] {
        if (model)
            model->clearText();
    });
    connect(&m_model->textController, &FormFieldNotifier::valueChanged, this,
            [this] { m_clear->setVisible(!m_model->text().isEmpty()); });
    column->addWidget(m_search);

    auto *titleBar = new QFrame(content);
    appStyle::setSurface(titleBar, appStyle::Surface::tableHeader);
    // 40 high, and higher where a title its column is too narrow for breaks into lines.
    titleBar->setMinimumHeight(40);
    titleBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_titleRow = new QHBoxLayout(titleBar);
    // placeColumns takes these side margins off the bar's width before it asks for the column
    // widths.
    m_titleRow->setContentsMargins(16, 0, 16, 0);
    m_titleRow->setSpacing(8);
    for (const Title &each : kTitles) {
        QLabel *label = controlKit::label(titleBar, appStyle::Text::labelMedium,
                                          appStyle::Tone::secondaryText, QString::fromUtf8(each.text));
        label->setAlignment(each.alignment | Qt::AlignVCenter);
        // Ignored across, so that the length of a title has no say in its width: the stretch
        // factors alone divide the bar, which keeps titles over their columns.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // A title its column is too narrow for breaks between its words.
        fitToCell(label);
        // The equal stretch is only a start; placeColumns replaces it with the column's width.
        m_titleRow->addWidget(label, 1);
        m_titles.append(label);
    }
    column->addWidget(titleBar);

    // The order of adding matters: redraw chooses by number, 0 for the spinner, 1 for the empty
    // notice and 2 for the list, and showsSpinner tests for 0.
    m_listArea = new QStackedWidget(content);
    auto *spinnerBox = new QWidget(m_listArea);
    auto *spinnerRow = new QHBoxLayout(spinnerBox);
    m_spinner = new CvProgressIndicator(50, std::nullopt, spinnerBox);
    spinnerRow->addWidget(m_spinner, 0, Qt::AlignHCenter | Qt::AlignTop);
    m_listArea->addWidget(spinnerBox);
    m_empty = new EmptyListWidget(QStringLiteral("No se encontraron clientes"), QString(), m_listArea);
    m_listArea->addWidget(m_empty);
    m_list = new QListView(m_listArea);
    m_list->setObjectName(QStringLiteral("clientList"));
    m_list->setFrameShape(QFrame::NoFrame);
    // The view may take one row's size for all of them, which spares asking for each of tens of
    // thousands of rows. It holds only while every row has the same height.
    m_list->setUniformItemSizes(true);
    m_list->setSpacing(3);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setCursor(Qt::PointingHandCursor);
    appStyle::setSurface(m_list->viewport(), appStyle::Surface::secondaryBackground);
    // The row model and the row painter get the same ClientsModel, so an index's row number means
    // the same client in both.
    m_rows = new ClientRowsModel(m_model.get(), this);
    m_list->setModel(m_rows);
    m_rowPainter = new ClientItemDelegate(m_model.get(), m_list);
    m_list->setItemDelegate(m_rowPainter);
    // Painting can find a text wider than its column has needed so far; the titles then have to
    // move along with the rows.
    connect(m_rowPainter, &ClientItemDelegate::columnsChanged, this, &ClientsWidget::placeColumns);
    // The keyboard focus is on the list and not on the page, so its key presses are caught in
    // eventFilter.
    m_list->installEventFilter(this);
    QPointer<ClientsWidget> self(this);
    connect(m_list, &QListView::clicked, this,
            [self](const QModelIndex &index) { auto opening = openClientOf(self, index.row()); });
    m_listArea->addWidget(m_list);
    column->addWidget(m_listArea, 1);
    // What floats over the page's foot (the bottom navigation on narrow windows) lies under the
    // list's last row, not over it.
    m_bottomSpace = new QWidget(content);
    column->addWidget(m_bottomSpace);
    setContent(content);

    connect(this, &PageFrame::floatingRoomChanged, this, &ClientsWidget::placeColumns);
    connect(m_model.get(), &ClientsModel::changed, this, &ClientsWidget::redraw);
    connect(&session.appState(), &CvAppState::changed, this, &ClientsWidget::refresh);
    // The rows are painted rather than styled widgets, so a new theme shows on them only after a
    // repaint.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this,
            [this] { m_list->viewport()->update(); });
    // Drawn once before any answer, which puts up both spinners; the reads then replace them
    // through changed.
    redraw();
    refresh();
}

ClientsWidget::~ClientsWidget() = default;

void ClientsWidget::refresh()
{
    auto reading = refreshOf(QPointer<ClientsModel>(m_model.get()));
}

void ClientsWidget::redraw()
{
    ClientsModel *model = m_model.get();
    const std::optional<QString> &count = model->countText();
    m_countSpinner->setVisible(!count);
    m_count->setText(count.value_or(QString()));
    // An earlier answer keeps this true, so the big spinner shows only before the first one and
    // later searches leave the present rows in place.
    if (!model->hasAnswer())
        m_listArea->setCurrentIndex(0);
    else if (model->answerIsList() && model->rowCount() == 0)
        m_listArea->setCurrentIndex(1);
    else
        m_listArea->setCurrentIndex(2); // a failed read shows no rows
    placeColumns();
}

void ClientsWidget::placeColumns()
{
    // The titles over their columns, at the widths the rows are drawn at.
    QList<qreal> titleNeeds;
    // Hidden titles are measured too: the list is by column, and the painter needs every column's
    // least width to decide which of them fit.
    for (const QLabel *title : std::as_const(m_titles))
        titleNeeds << cellRoomOf(title).whole;
    // Must come before the two questions below, whose answers depend on these needs.
    m_rowPainter->setTitleNeeds(titleNeeds);
    const QList<int> columns = m_rowPainter->shownColumns();
    for (int i = 0; i < m_titles.size(); ++i)
        m_titles.at(i)->setVisible(columns.contains(i));
    const QMargins margins = m_titleRow->contentsMargins();
    const QList<qreal> widths = m_rowPainter->columnWidths(
        columns, m_titles.first()->parentWidget()->width() - margins.left() - margins.right());
    // The widths follow the order of the columns shown, while stretches are set by column index.
    // With columns 0 and 5 at 300.4 and 120.0, item 0 gets stretch 300 and item 5 gets 120. The
    // minimum of 1 keeps a very narrow column in the sharing, and hidden titles take no room
    // whatever stretch they still have.
    for (qsizetype at = 0; at < columns.size() && at < widths.size(); ++at)
        m_titleRow->setStretch(columns.at(at), qMax(1, qRound(widths.at(at))));
    const int room = floatingRoom();
    m_bottomSpace->setFixedHeight(room);
    m_bottomSpace->setVisible(room > 0);
    m_list->viewport()->update();
}

bool ClientsWidget::showsSpinner() const
{
    return m_listArea->currentIndex() == 0;
}

QString ClientsWidget::shownCount() const
{
    // isHidden tells whether the widget itself was hidden, so this also answers correctly while
    // the page is not on screen, where isVisible would be false for everything.
    return m_countSpinner->isHidden() ? m_count->text() : QString();
}

QStringList ClientsWidget::shownTitles() const
{
    QStringList shown;
    for (QLabel *title : m_titles)
        if (!title->isHidden())
            shown << title->text();
    return shown;
}

QCoro::Task<> ClientsWidget::openClient(int row)
{
    // The row comes from a view index or a caller and may lie outside the present answer, for
    // which clientAt would give an empty client.
    if (row < 0 || row >= m_model->rowCount())
        co_return;
    // The request holds a record of its own, so a search answered while the dialog is open does
    // not alter it.
    ClientInfoRequest request{.client = m_model->clientAt(row)};
    co_await session().requests().open(request);
}

void ClientsWidget::showEvent(QShowEvent *event)
{
    PageFrame::showEvent(event);
    placeColumns();
}

void ClientsWidget::resizeEvent(QResizeEvent *event)
{
    PageFrame::resizeEvent(event);
    placeColumns();
}

bool ClientsWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Without a current row the key goes on to the base class; with one it is consumed, so the
        // list does not act on it as well.
        if (isActivationKey(*key) && m_list->currentIndex().isValid()) {
            auto opening = openClientOf(QPointer<ClientsWidget>(this), m_list->currentIndex().row());
            return true;
        }
    }
    return PageFrame::eventFilter(watched, event);
}
