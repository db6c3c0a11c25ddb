/*
 * Shows the introduction: a drifting wall of tiles above a stack of slides, with dots and buttons
 * to move through them and on to sign-in. The wall turns the time it has been visible into an
 * offset and moves a picture drawn beforehand, which is redrawn after a change of size or pixel
 * ratio. Dots, swipes and the next button go through animateToPage(), which changes the stack; the
 * stack's signal then calls refresh(), so the buttons and dots follow the current slide whatever
 * moved it.
 */
#include "screens/auth/onboarding_widget.h"

#include "kit/theme/fixed_colors.h"
#include "session/cv_session.h"

#include "kit/cv_button_widget.h"
#include "kit/router/cv_router.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/ui_util/named_image.h"
#include "kit/util/asset_paths.h"
#include "session/route_names.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

// The header's picture wall: eleven rounded tiles in three columns that drift slowly up and
// down without end, 80 pixels each way in 10 seconds. The tiles are drawn once into a picture
// that is moved; the clock ticks 20 times a second and the wall is painted again only when the
// drift has moved it by a whole pixel, so that the page costs next to nothing while it waits.
class OnboardingMosaic final : public QWidget
{
public:
    // The timer is set up but not started here; showEvent() does that.
    explicit OnboardingMosaic(QWidget *parent = nullptr) : QWidget(parent)
    {
        setFixedHeight(420);
        m_tick.setInterval(50);
        // A coarse timer may fire a little early or late. That does not alter the speed, because
        // the position comes from the elapsed time and not from a count of ticks.
        m_tick.setTimerType(Qt::CoarseTimer);
        connect(&m_tick, &QTimer::timeout, this, &OnboardingMosaic::advance);
    }

protected:
    // The drift runs only while the wall can be seen: the page stays alive under the sign-in
    // and registration pages pushed over it.
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // The clock measures the present showing only; the time of earlier ones is already in
        // m_elapsedBefore.
        m_clock.start();
        m_tick.start();
    }
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        m_tick.stop();
        // Adds this showing to the total, so the drift resumes where it stopped. Shown for 3000 ms
        // and then hidden for an hour, the wall goes on from 3000 ms. The clock is invalidated
        // afterwards so that the same span cannot be added twice.
        m_elapsedBefore += m_clock.isValid() ? m_clock.elapsed() : 0;
        m_clock.invalidate();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Both pictures depend on the widget's size. Emptying them makes the next paint draw them
        // anew, so several resizes before a paint cost one drawing.
        m_tiles = QPixmap();
        m_fade = QPixmap();
    }

    void paintEvent(QPaintEvent *) override
    {
        static const fixedColors::DishWallPicture colors;
        // The ratio changes when the window moves to a screen with another scale, and the old
        // pictures would then look blurred or too sharp-edged.
        if (m_tiles.isNull() || m_tiles.devicePixelRatio() != devicePixelRatioF())
            drawPictures(colors);
        QPainter painter(this);
        painter.fillRect(rect(), colors.background);
        // The drift runs from 0 to -80, so the picture's top lies between -60 and -140. For a wall
        // 420 high the picture is 560 high, and at -140 its lower edge falls exactly on 420,
        // leaving no gap.
        painter.drawPixmap(QPointF(0, m_shownDrift - kAbove), m_tiles);
        // Drawn at a fixed place over the moving tiles, so the shade at the bottom stays still.
        painter.drawPixmap(QPointF(0, 0), m_fade);
    }

private:
    // Room above the tiles' resting place: the middle column starts 40 pixels higher.
    static constexpr int kAbove = 60;
    // Used both for the drift and for the extra height of the picture; the two must agree or the
    // lower edge would come into view.
    static constexpr int kTravel = 80;
    // One full cycle, down and back, hence twice the time of a single way.
    static constexpr double kPeriodMs = 20000.0;

    void advance()
    {
        const qint64 elapsed = m_elapsedBefore + (m_clock.isValid() ? m_clock.elapsed() : 0);
        // Position within the cycle, from 0 up to but not including 1. At 25000 ms the remainder
        // is 5000, so the phase is 0.25 and the drift is -40.
        const double phase = std::fmod(double(elapsed), kPeriodMs) / kPeriodMs;
        // Down and back with the ease of a sine: 0, -80 halfway, 0 again.
        const double drift = -kTravel / 2.0 * (1.0 - std::cos(2.0 * M_PI * phase));
        // Rounded to whole pixels so that ticks can be compared. The fastest drift is about 12.6
        // pixels a second, so well under the 20 ticks a second lead to a repaint, and near the
        // turning points hardly any do.
        const int whole = int(std::lround(drift));
        if (whole == m_shownDrift)
            return;
        m_shownDrift = whole;
        update();
    }

    void drawPictures(const fixedColors::DishWallPicture &colors)
    {
        // The pictures are sized in device pixels, while the painting below keeps logical ones. At
        // a ratio of 1.5, a picture 560 high gets 840 rows.
        const qreal ratio = devicePixelRatioF();
        m_tiles = QPixmap((QSizeF(width(), height() + kAbove + kTravel) * ratio).toSize());
        m_tiles.setDevicePixelRatio(ratio);
        // A new pixmap has undefined contents, so it is cleared before the tiles are painted; the
        // gaps then let the background through.
        m_tiles.fill(Qt::transparent);
        QPainter painter(&m_tiles);
        painter.setRenderHint(QPainter::Antialiasing);
        const QList<QColor> &tones = colors.tiles;
        // Used as a divisor below, so the list of tones must not be empty.
        const int toneCount = int(tones.size());
        // Heights from top to bottom, one row for each column. A 0 fills an unused place and is
        // skipped.
        static const int heights[3][4] = {{180, 220, 160, 0}, {140, 200, 180, 150}, {210, 150, 190, 0}};
        const qreal gap = 10;
        // Four gaps: one at each edge and two between the columns. At a width of 640 each column
        // is 200 wide, and they start at 10, 220 and 430.
        const qreal columnWidth = (width() - 4 * gap) / 3;
        int tile = 0;
        for (int column = 0; column < 3; ++column) {
            // The outer columns start at 70 in the picture and the middle one at 30, seen at 10
            // and -30 when the drift is 0. The shortest column ends at 640, beyond a picture 560
            // high, so no column runs out at the bottom.
            qreal y = kAbove + gap + (column == 1 ? -40 : 0);
            for (int h : heights[column]) {
                if (h == 0)
                    continue;
                const QRectF box(gap + column * (columnWidth + gap), y, columnWidth, h);
                QLinearGradient fill(box.topLeft(), box.bottomRight());
                // The tile counter runs on across the columns, and the remainder starts the tones
                // again when the list ends.
                fill.setColorAt(0, tones[tile % toneCount].lighter(125));
                fill.setColorAt(1, tones[tile % toneCount].darker(120));
                QPainterPath path;
                path.addRoundedRect(box, 16, 16);
                painter.fillPath(path, fill);
                // A plate on each tile.
                const qreal r = qMin(box.width(), box.height()) * 0.28;
                painter.setPen(Qt::NoPen);
                painter.setBrush(colors.plate);
                painter.drawEllipse(box.center(), r, r);
                // Takes the tone three places further on, wrapping round at the end of the list.
                painter.setBrush(tones[(tile + 3) % toneCount]);
                painter.drawEllipse(box.center(), r * 0.6, r * 0.55);
                y += h + gap;
                ++tile;
            }
        }
        painter.end();

        m_fade = QPixmap((QSizeF(size()) * ratio).toSize());
        m_fade.setDevicePixelRatio(ratio);
        m_fade.fill(Qt::transparent);
        QPainter shade(&m_fade);
        // The shade starts at 55 percent of the height, at 231 of 420, and is full at the bottom.
        // Above the start the gradient keeps its first colour, which is clear.
        QLinearGradient fade(0, height() * 0.55, 0, height());
        // The same colour with no opacity, so that only the opacity changes along the fade.
        QColor clear = colors.floorShade;
        clear.setAlpha(0);
        fade.setColorAt(0, clear);
        fade.setColorAt(1, colors.floorShade);
        shade.fillRect(rect(), fade);
    }

    QTimer m_tick;
    QElapsedTimer m_clock;
    // Milliseconds of visible time from the showings that have ended.
    qint64 m_elapsedBefore = 0;
    // The offset last asked to be painted, from 0 down to -80.
    int m_shownDrift = 0;
    QPixmap m_tiles;
    QPixmap m_fade;
};

namespace {
struct Slide {
    const char *title;
    const char *text;
};
// The pages are made from this array, but the dots and the last-slide test count with slideCount.
// The two must agree, or a dot would read past the end or have no page.
const Slide kSlides[] = {
    {"¡Transforma tu negocio!", "Controla tu negocio, fideliza a tus clientes y aumenta tus ingresos."},
    {"Gestión de Operaciones",
     "Organiza pedidos, asigna usarios y roles, controla tus cajas y optimiza tu negocio."},
    {"Facturación Simplificada",
     "Emite facturas fiscales de forma rápida y sin complicaciones. Cumple con las regulaciones fácilmente."},
    {"Fideliza a tus clientes",
     "Crea recompensas personalizadas que harán que tus clientes vuelvan una y otra vez."},
};
} // namespace

OnboardingWidget::OnboardingWidget(CvSession &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("OnboardingWidget"));
    appStyle::setSurface(this, appStyle::Surface::secondaryBackground);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_mosaic = new OnboardingMosaic(this);
    // A child of the wall and in no layout, so it lies over the tiles at a fixed place and does
    // not drift with them.
    auto *brand = new QLabel(m_mosaic);
    brand->setObjectName(QStringLiteral("brand"));
    const QPixmap logo =
        readNamedPixmap(assetPath(QStringLiteral("images/velmora-high-resolution-logo-transparent.png")));
    if (!logo.isNull())
        brand->setPixmap(logo.scaledToHeight(50, Qt::SmoothTransformation));
    brand->move(24, 16);
    column->addWidget(m_mosaic);

    auto *body = new QWidget(this);
    body->setMaximumWidth(670);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(24, 24, 24, 24);
    bodyColumn->setSpacing(12);

    m_slides = new QStackedWidget(body);
    m_slides->setObjectName(QStringLiteral("slides"));
    for (const Slide &slide : kSlides) {
        auto *page = new QWidget(m_slides);
        auto *pageColumn = new QVBoxLayout(page);
        auto *title = new QLabel(QString::fromUtf8(slide.title), page);
        title->setAlignment(Qt::AlignCenter);
        appStyle::setText(title, appStyle::Text::headlineSmall);
        appStyle::setWeight(title, 600);
        auto *text = new QLabel(QString::fromUtf8(slide.text), page);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        appStyle::setText(text, appStyle::Text::labelLarge, appStyle::Tone::secondaryText);
        pageColumn->addWidget(title);
        pageColumn->addWidget(text);
        pageColumn->addStretch(1);
        // The filter sits on the slide pages, so a swipe that starts on the dots or buttons is not
        // taken for a change of slide.
        page->installEventFilter(this);
        m_slides->addWidget(page);
    }
    bodyColumn->addWidget(m_slides, 1);

    auto *dots = new QHBoxLayout;
    dots->addStretch(1);
    for (int i = 0; i < slideCount; ++i) {
        auto *dot = new QPushButton(body);
        dot->setObjectName(QStringLiteral("dot%1").arg(i));
        dot->setCursor(Qt::PointingHandCursor);
        dot->setFixedHeight(8);
        dot->setAccessibleName(QString::fromUtf8(kSlides[i].title));
        appStyle::setButton(dot, appStyle::Button::dot);
        // The index is captured by value; a reference to the loop variable would be dead when the
        // click comes.
        connect(dot, &QPushButton::clicked, this, [this, i] { animateToPage(i); });
        // Added in slide order, which refresh() relies on to match a dot with its slide.
        m_dots.append(dot);
        dots->addWidget(dot);
    }
    dots->addStretch(1);
    bodyColumn->addLayout(dots);
    bodyColumn->addSpacing(12);

    // Desktop platforms have no haptic engine, so the light tap of a press has nothing to do.
    m_nextButton = new CvButtonWidget(
        QStringLiteral("Siguiente"), std::nullopt,
        [this]() -> QCoro::Task<> {
            animateToPage(pageViewCurrentIndex() + 1);
            co_return;
        },
        CvButtonOptions{}, body);
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    bodyColumn->addWidget(m_nextButton);
    m_startButton = new CvButtonWidget(
        QStringLiteral("Comenzar"), std::nullopt,
        [this]() -> QCoro::Task<> {
            openLogin();
            co_return;
        },
        CvButtonOptions{}, body);
    m_startButton->setObjectName(QStringLiteral("startButton"));
    bodyColumn->addWidget(m_startButton);
    // Both are made with default options and get their colour and height here, from the theme
    // given to the callback.
    for (CvButtonWidget *button : {m_nextButton, m_startButton}) {
        appStyle::follow(button, [button](const CorvaneTheme &theme) {
            CvButtonOptions look = appStyle::filledButton(theme, theme.primary());
            look.height = 50;
            button->setOptions(look);
        });
    }

    m_skipButton = new QPushButton(QStringLiteral("Omitir"), body);
    m_skipButton->setObjectName(QStringLiteral("skipButton"));
    m_skipButton->setFlat(true);
    m_skipButton->setCursor(Qt::PointingHandCursor);
    appStyle::setButton(m_skipButton, appStyle::Button::text);
    connect(m_skipButton, &QPushButton::clicked, this, &OnboardingWidget::openLogin);
    bodyColumn->addWidget(m_skipButton, 0, Qt::AlignHCenter);

    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(body, 10);
    centred->addStretch(1);
    column->addLayout(centred, 1);

    // Connected after the pages and buttons exist. Adding the first page already changes the
    // current index, and refresh() would then have used buttons not yet made. For the same reason
    // it is called once by hand.
    connect(m_slides, &QStackedWidget::currentChanged, this, &OnboardingWidget::refresh);
    refresh();
}

int OnboardingWidget::pageViewCurrentIndex() const
{
    // An empty stack reports -1, which is given as 0 here.
    return m_slides->currentIndex() < 0 ? 0 : m_slides->currentIndex();
}

void OnboardingWidget::animateToPage(int index)
{
    // Callers may pass the neighbour of the current slide without checking: a swipe past the first
    // asks for -1 and is ignored, as is a step past the last.
    if (index < 0 || index >= slideCount)
        return;
    // Sets no button or dot itself; the stack's change signal calls refresh() if the index really
    // changed.
    m_slides->setCurrentIndex(index);
}

void OnboardingWidget::refresh()
{
    const int current = pageViewCurrentIndex();
    const bool last = current == slideCount - 1;
    // The next and start buttons exclude each other, and skipping is no longer offered on the last
    // slide.
    m_nextButton->setVisible(!last);
    m_startButton->setVisible(last);
    m_skipButton->setVisible(!last);
    for (int i = 0; i < m_dots.size(); ++i) {
        // The current dot becomes a bar 24 wide, while the others stay 8 by 8.
        m_dots[i]->setFixedWidth(i == current ? 24 : 8);
        appStyle::setSelected(m_dots[i], i == current);
    }
    update();
}

void OnboardingWidget::openLogin()
{
    if (auto *router = CvRouter::of(this))
        router->pushNamed(routeNames::login);
}

bool OnboardingWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A horizontal swipe over a slide moves to the neighbouring one.
    if (event->type() == QEvent::MouseButtonPress) {
        // Remembers where the press began; a negative value means that no press is under way.
        m_pressX = static_cast<QMouseEvent *>(event)->position().toPoint().x();
    } else if (event->type() == QEvent::MouseButtonRelease && m_pressX >= 0) {
        const int dx = static_cast<QMouseEvent *>(event)->position().toPoint().x() - m_pressX;
        // Cleared before moving, so that a second release without a new press does nothing.
        m_pressX = -1;
        // A move of 60 pixels or more counts as a swipe: pressed at 300 and released at 220 gives
        // -80 and the next slide, while 59 either way does nothing.
        if (dx <= -60)
            animateToPage(pageViewCurrentIndex() + 1);
        else if (dx >= 60)
            animateToPage(pageViewCurrentIndex() - 1);
    }
    // The events are passed on after being read, so the slide still gets its presses and releases.
    return QWidget::eventFilter(watched, event);
}
