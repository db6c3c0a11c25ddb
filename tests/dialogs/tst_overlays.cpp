// Dialogs and sheets are drawn inside the window that opened them, over all of it, and the
// cards in them take the sizes their screens give them.
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_snack_bar.h"
#include "kit/theme/corvane_theme.h"
#include "screens/home/welcome_widget.h"
#include "session/cv_session.h"
#include "support/patience.h"
#include "support/run_sync.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "ui/access_blocked_widget.h"
#include "ui/alert_dialogs/alert_dialog_card.h"
#include "ui/alert_dialogs/widget_dialog_host.h"
#include "ui/help/help_center_widget.h"
#include "ui/help/shell_dialogs.h"
#include "ui/help/web_view_widget.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

using namespace velmora::test;

namespace {

enum class Card { confirmation, error, helpCentre, webView, welcome, accessBlocked };

// A main window with a plain white page in it.
std::unique_ptr<QMainWindow> makeWindow(int width, int height)
{
    auto window = std::make_unique<QMainWindow>();
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette white = page->palette();
    white.setColor(QPalette::Window, Qt::white);
    page->setPalette(white);
    window->setCentralWidget(page);
    window->resize(width, height);
    window->show();
    return window;
}

// The shown overlay whose view is a `View`.
template <typename View = QWidget> CvModalOverlay *waitForOverlay(QWidget *window)
{
    CvModalOverlay *found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (CvModalOverlay *overlay : window->findChildren<CvModalOverlay *>()) {
                if (overlay->isVisible() && qobject_cast<View *>(overlay->content()))
                    found = overlay;
            }
            return found != nullptr;
        },
        kPatience);
    return found;
}

// Opens the card the way its screen does; the task ends when the card is closed.
QCoro::Task<> openCard(Card card, QWidget *window, CvSession &session)
{
    WidgetDialogHost host(window, session);
    switch (card) {
    case Card::confirmation:
        co_await host.confirm(QStringLiteral("Cerrar sesión"),
                              QStringLiteral("¿Realmente quiere cerrar sesión?"));
        break;
    case Card::error: {
        ErrorDialogRequest request;
        request.title = QStringLiteral("Error");
        request.description = QStringLiteral("El email o contraseña es incorrecto.");
        co_await host.showError(request);
        break;
    }
    case Card::helpCentre:
        co_await showShellDialog(window, new HelpCenterWidget(session));
        break;
    case Card::webView:
        co_await showShellDialog(window, new WebViewWidget(QStringLiteral("about:blank")));
        break;
    case Card::welcome:
        WelcomeWidget::openIfWanted(session, window);
        break;
    case Card::accessBlocked:
        co_await host.showAccessBlocked(QStringLiteral("1.4.0"));
        break;
    }
}

} // namespace

class TestOverlays final : public QObject
{
    Q_OBJECT

private slots:
    // A session whose notices, filed by a page in the background, are only recorded.
    void init() { m_session = std::make_unique<TestSession>(); }
    void cleanup() { m_session.reset(); }

    void cardSizes_data()
    {
        QTest::addColumn<Card>("card");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("width"); // 0: as wide as the window
        QTest::addColumn<bool>("fillsHeight");
        QTest::addColumn<bool>("atBottom");
        for (const QSize window : {QSize(800, 600), QSize(1280, 800)}) {
            const QByteArray size = QByteArray::number(window.width());
            QTest::newRow("confirmation " + size) << Card::confirmation << window << 500 << false << true;
            QTest::newRow("error " + size) << Card::error << window << 500 << false << false;
            QTest::newRow("help centre " + size) << Card::helpCentre << window << 600 << false << false;
            QTest::newRow("web view " + size) << Card::webView << window << 0 << true << false;
            QTest::newRow("welcome " + size) << Card::welcome << window << 600 << false << false;
        }
    }
    void cardSizes()
    {
        QFETCH(Card, card);
        QFETCH(QSize, window);
        QFETCH(int, width);
        QFETCH(bool, fillsHeight);
        QFETCH(bool, atBottom);
        const auto host = makeWindow(window.width(), window.height());
        auto shown = openCard(card, host.get(), **m_session);
        CvModalOverlay *overlay = waitForOverlay(host.get());
        QVERIFY(overlay);

        // Drawn in the window, over all of it.
        QVERIFY(!overlay->isWindow());
        QCOMPARE(overlay->parentWidget(), host.get());
        QCOMPARE(overlay->geometry(), host->rect());

        const QWidget *view = overlay->content();
        const int expectedWidth = width > 0 ? width : window.width();
        QCOMPARE(view->width(), expectedWidth);
        QCOMPARE(view->x(), (window.width() - expectedWidth) / 2);
        if (fillsHeight) {
            QCOMPARE(view->height(), window.height());
        } else {
            // As tall as its content at that width, within the window.
            const int content =
                view->hasHeightForWidth() ? view->heightForWidth(expectedWidth) : view->sizeHint().height();
            QCOMPARE(view->height(), qMin(content, window.height()));
        }
        if (atBottom)
            QCOMPARE(view->geometry().bottom(), host->rect().bottom());
        else
            QVERIFY(qAbs(view->y() - (window.height() - view->height()) / 2) <= 1);

        overlay->finishWith(QVariant());
        runSync(std::move(shown));
    }

    // The page stays visible through a translucent barrier: nothing turns the window black.
    void barrierDimsThePage()
    {
        const auto host = makeWindow(800, 600);
        auto shown = openCard(Card::error, host.get(), **m_session);
        CvModalOverlay *overlay = waitForOverlay(host.get());
        QVERIFY(overlay);
        const QColor barrier = overlay->barrierColor();
        QVERIFY(barrier.alpha() < 255);
        const QColor seen = host->grab().toImage().pixelColor(5, 5);
        const qreal a = barrier.alphaF();
        const auto blend = [a](int over, int under) { return qRound(over * a + under * (1 - a)); };
        QVERIFY(qAbs(seen.red() - blend(barrier.red(), 255)) <= 2);
        QVERIFY(qAbs(seen.green() - blend(barrier.green(), 255)) <= 2);
        overlay->finishWith(QVariant());
        runSync(std::move(shown));
    }

    // The update-required page hides the window behind the theme's secondary background and
    // keeps covering it when the window grows.
    void updateRequiredCoversAGrowingWindow()
    {
        auto host = makeWindow(800, 600);
        auto shown = openCard(Card::accessBlocked, host.get(), **m_session);
        CvModalOverlay *overlay = waitForOverlay<AccessBlockedWidget>(host.get());
        QVERIFY(overlay);
        QCOMPARE(overlay->barrierColor(), CorvaneTheme::of(host.get()).secondaryBackground());
        auto *card = overlay->content()->findChild<QWidget *>(QStringLiteral("accessBlockedCard"));
        QCOMPARE(card->width(), AccessBlockedWidget::maximumCardWidth);

        host->resize(1600, 1000);
        QTRY_COMPARE(overlay->geometry(), host->rect());
        QCOMPARE(host->grab().toImage().pixelColor(3, 3), overlay->barrierColor());
        QCOMPARE(card->width(), AccessBlockedWidget::maximumCardWidth);
        QVERIFY(qAbs(card->mapTo(host.get(), QPoint(0, 0)).x() - (1600 - card->width()) / 2) <= 1);

        // Its help opens the help centre above it; closing that returns to the page.
        QTest::mouseClick(overlay->content()->findChild<CvButtonWidget *>(QStringLiteral("helpButton")),
                          Qt::LeftButton);
        CvModalOverlay *help = waitForOverlay<HelpCenterWidget>(host.get());
        QVERIFY(help);
        QCOMPARE(help->placement(), CvModalOverlay::Placement::Centered);
        QTest::mouseClick(help->content()->findChild<QWidget *>(QStringLiteral("closeButton")),
                          Qt::LeftButton);
        QTRY_VERIFY(!host->findChild<HelpCenterWidget *>());
        QVERIFY(overlay->isVisible());
        QVERIFY(!shown.isReady());
        // Nothing closes it; it goes with its window.
        host.reset();
        runSync(std::move(shown));
    }

    // Keys go to the dialog; Tab goes round its controls and never reaches the page.
    void tabStaysInsideTheDialog()
    {
        const auto host = makeWindow(800, 600);
        auto *field = new QLineEdit(host->centralWidget());
        field->show();
        QVERIFY(QTest::qWaitForWindowActive(host.get(), kPatience));
        field->setFocus();
        QCOMPARE(QApplication::focusWidget(), field);
        WidgetDialogHost dialogs(host.get(), **m_session);
        auto answer = dialogs.confirm(QStringLiteral("Cerrar sesión"), QStringLiteral("¿Seguro?"));
        CvModalOverlay *sheet = waitForOverlay(host.get());
        QVERIFY(sheet);
        QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(runSync(std::move(answer)), false);
        // The focus goes back where it was.
        QCOMPARE(QApplication::focusWidget(), field);
    }

    // However the view changes under the keyboard (the control that has it is deleted or hidden,
    // as a view rebuilt for its next step does; a dialog opened over it from a control that has
    // gone since closes; something gives the page beneath the focus), the keyboard stays in the
    // view, even under a view that came later: Tab goes round its controls, never the page's, and
    // Escape closes it.
    void keyboardStaysInTheViewAtEveryStep_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("focused control deleted") << QStringLiteral("delete");
        QTest::newRow("focused control deleted later") << QStringLiteral("deleteLater");
        QTest::newRow("focused control hidden") << QStringLiteral("hide");
        QTest::newRow("dialog over it closes, its opener gone") << QStringLiteral("dialogOver");
        QTest::newRow("page beneath given the focus") << QStringLiteral("page");
        QTest::newRow("focused control deleted, a view over it") << QStringLiteral("viewOver");
    }
    void keyboardStaysInTheViewAtEveryStep()
    {
        QFETCH(QString, change);
        const auto host = makeWindow(800, 600);
        auto *pageField = new QLineEdit(host->centralWidget());
        pageField->show();
        QVERIFY(QTest::qWaitForWindowActive(host.get(), kPatience));
        pageField->setFocus();

        auto *view = new QFrame;
        view->setMinimumSize(400, 200);
        auto *column = new QVBoxLayout(view);
        auto *step = new QPushButton(QStringLiteral("Cobrar"), view);
        auto *other = new QPushButton(QStringLiteral("Imprimir"), view);
        column->addWidget(step);
        column->addWidget(other);
        auto *overlay = new CvModalOverlay(host.get(), view, CvModalOverlay::Placement::BottomSheet);
        QCoro::Task<QVariant> waiting = CvModalOverlay::openAndWait(overlay);
        QCOMPARE(QApplication::focusWidget(), step);
        QPointer<CvModalOverlay> over;

        if (change == QStringLiteral("delete")) {
            delete step;
        } else if (change == QStringLiteral("deleteLater")) {
            step->deleteLater();
        } else if (change == QStringLiteral("hide")) {
            step->hide();
        } else if (change == QStringLiteral("dialogOver")) {
            auto *card = new QFrame;
            card->setMinimumSize(200, 100);
            auto *pay = new QPushButton(QStringLiteral("Finalizar orden"), card);
            (new QVBoxLayout(card))->addWidget(pay);
            auto *over = new CvModalOverlay(host.get(), card, CvModalOverlay::Placement::Centered);
            QCoro::Task<QVariant> paying = CvModalOverlay::openAndWait(over);
            QCOMPARE(QApplication::focusWidget(), pay);
            // The sheet draws its next step while the dialog closes: its opener goes.
            delete step;
            over->finishWith(true);
            QCOMPARE(runSync(std::move(paying)), QVariant(true));
        } else if (change == QStringLiteral("viewOver")) {
            // A view that came later stands over it; the person went on in the first one.
            auto *card = new QFrame;
            card->setMinimumSize(200, 100);
            (new QVBoxLayout(card))->addWidget(new QPushButton(QStringLiteral("¡Entendido!"), card));
            over = new CvModalOverlay(host.get(), card, CvModalOverlay::Placement::Centered);
            over->open();
            step->setFocus(Qt::MouseFocusReason);
            delete step;
        } else {
            pageField->setFocus();
        }
        settle();

        const auto name = [](QWidget *widget) {
            auto *button = qobject_cast<QPushButton *>(widget);
            return button   ? button->text()
                   : widget ? QString::fromLatin1(widget->metaObject()->className())
                            : QStringLiteral("none");
        };
        QVERIFY2(overlay->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(name(QApplication::focusWidget())));
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(overlay->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(name(QApplication::focusWidget())));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!runSync(std::move(waiting)).isValid());
        if (over)
            over->finishWith(QVariant());
    }

    // A view closed while the control it opened from is gone (the sign-in card's, a rebuilt
    // page's) leaves the keyboard on none of its hidden controls: Tab goes on in the window.
    void closedViewKeepsNoKeyboard()
    {
        const auto host = makeWindow(800, 600);
        auto *pageField = new QLineEdit(host->centralWidget());
        pageField->show();
        auto *opener = new QPushButton(QStringLiteral("Abrir"), host->centralWidget());
        opener->show();
        QVERIFY(QTest::qWaitForWindowActive(host.get(), kPatience));
        opener->setFocus();
        auto *view = new QFrame;
        view->setMinimumSize(400, 200);
        auto *column = new QVBoxLayout(view);
        auto *understood = new QPushButton(QStringLiteral("¡Entendido!"), view);
        column->addWidget(understood);
        auto *overlay = new CvModalOverlay(host.get(), view, CvModalOverlay::Placement::Centered);
        QCoro::Task<QVariant> waiting = CvModalOverlay::openAndWait(overlay);
        QCOMPARE(QApplication::focusWidget(), understood);
        delete opener;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!runSync(std::move(waiting)).isValid());
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(!focused || focused->isVisible());
        QTest::keyClick(focused ? focused : host.get(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), pageField);
    }

    // A view whose controls come after it opened (a list that loads) starts on its close control
    // for want of another, and the keyboard moves to its first control when that comes, unless
    // the person has moved it meanwhile.
    void keyboardMovesToAControlThatComesLater_data()
    {
        QTest::addColumn<bool>("movedMeanwhile");
        QTest::newRow("waiting on the close control") << false;
        QTest::newRow("moved by the person meanwhile") << true;
    }

    void keyboardMovesToAControlThatComesLater()
    {
        QFETCH(bool, movedMeanwhile);
        const auto host = makeWindow(800, 600);
        QVERIFY(QTest::qWaitForWindowActive(host.get(), kPatience));
        auto *view = new QFrame;
        view->setMinimumSize(400, 200);
        auto *column = new QVBoxLayout(view);
        auto *help = new QPushButton(QStringLiteral("?"), view);
        CvModalOverlay::markAsTitleControl(help);
        column->addWidget(help);
        auto *close = new QPushButton(QStringLiteral("×"), view);
        CvModalOverlay::markAsTitleControl(close);
        column->addWidget(close);
        auto *overlay = new CvModalOverlay(host.get(), view, CvModalOverlay::Placement::Centered);
        QCoro::Task<QVariant> waiting = CvModalOverlay::openAndWait(overlay);
        QCOMPARE(QApplication::focusWidget(), help);
        if (movedMeanwhile)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *before = QApplication::focusWidget();

        auto *accept = new QPushButton(QStringLiteral("Aceptar"), view);
        column->addWidget(accept);
        accept->show();
        QVERIFY(
            QTest::qWaitFor([&] { return overlay->geometry().isValid() && accept->isVisible(); }, kPatience));
        settle();
        QCOMPARE(QApplication::focusWidget(), movedMeanwhile ? before : static_cast<QWidget *>(accept));

        overlay->finishWith(QVariant());
        runSync(std::move(waiting));
    }

    // The keyboard starts in the view's first control, not on its close control, which is the
    // round's last stop; Tab goes round every control, one made after the view opened included,
    // in order, and never stops; a control in a scrolling area is scrolled into view.
    void tabRoundOfAView()
    {
        const auto host = makeWindow(800, 600);
        QVERIFY(QTest::qWaitForWindowActive(host.get(), kPatience));
        auto *view = new QFrame;
        view->setFixedSize(400, 300);
        auto *column = new QVBoxLayout(view);
        auto *close = new QPushButton(QStringLiteral("×"), view);
        CvModalOverlay::markAsTitleControl(close);
        column->addWidget(close);
        auto *search = new QLineEdit(view);
        search->setObjectName(QStringLiteral("search"));
        column->addWidget(search);
        auto *scroll = new QScrollArea(view);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidgetResizable(true);
        auto *rows = new QWidget;
        auto *rowsColumn = new QVBoxLayout(rows);
        for (int i = 0; i < 8; ++i) {
            auto *row = new QPushButton(QStringLiteral("fila %1").arg(i), rows);
            row->setFixedHeight(60);
            rowsColumn->addWidget(row);
        }
        scroll->setWidget(rows);
        column->addWidget(scroll);
        auto *overlay = new CvModalOverlay(host.get(), view, CvModalOverlay::Placement::Centered);
        QCoro::Task<QVariant> waiting = CvModalOverlay::openAndWait(overlay);
        QCOMPARE(QApplication::focusWidget(), search);

        // A row that comes after the view opened stands, in the window's chain, after the page's
        // controls; the round still reaches it and goes on.
        auto *later = new QPushButton(QStringLiteral("fila 8"), rows);
        later->setFixedHeight(60);
        rowsColumn->addWidget(later);
        later->show();
        auto *pageField = new QLineEdit(host->centralWidget());
        pageField->show();

        const auto name = [](QWidget *widget) {
            if (auto *button = qobject_cast<QPushButton *>(widget))
                return button->text();
            return widget ? widget->objectName() : QStringLiteral("none");
        };
        QStringList round{name(QApplication::focusWidget())};
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            QVERIFY2(overlay->isAncestorOf(focused), qPrintable(name(focused)));
            if (focused == search)
                break;
            round << name(focused);
            if (rows->isAncestorOf(focused)) {
                // In view: the row's rectangle lies within the viewport.
                const QRect inView(focused->mapTo(scroll->viewport(), QPoint(0, 0)), focused->size());
                QVERIFY2(scroll->viewport()->rect().contains(inView), qPrintable(name(focused)));
            }
        }
        QCOMPARE(round, (QStringList{"search", "fila 0", "fila 1", "fila 2", "fila 3", "fila 4", "fila 5",
                                     "fila 6", "fila 7", "fila 8", "×"}));
        // Backtab goes the other way: from the first control to the close control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), close);
        overlay->finishWith(QVariant());
        runSync(std::move(waiting));
    }

    void draggingASheet_data()
    {
        QTest::addColumn<bool>("draggable");
        QTest::addColumn<qreal>("pull"); // share of the sheet's height
        QTest::addColumn<bool>("closes");
        QTest::newRow("not draggable") << false << 0.9 << false;
        QTest::newRow("pulled far") << true << 0.8 << true;
        QTest::newRow("pulled a little") << true << 0.3 << false;
    }
    void draggingASheet()
    {
        QFETCH(bool, draggable);
        QFETCH(qreal, pull);
        QFETCH(bool, closes);
        const auto host = makeWindow(800, 600);
        auto *label = new QLabel(QStringLiteral("Seleccionar medio"));
        label->setMinimumHeight(200);
        auto *sheet = new CvModalOverlay(host.get(), label, CvModalOverlay::Placement::BottomSheet);
        sheet->setDraggable(draggable);
        auto answer = CvModalOverlay::openAndWait(sheet);
        QVERIFY(sheet->isVisible());
        const QRect resting = label->geometry();

        const QPoint start(label->width() / 2, 20);
        const int distance = qRound(label->height() * pull);
        QTest::mousePress(label, Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, distance)),
                         QPointF(label->mapToGlobal(start + QPoint(0, distance))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        if (draggable)
            QCOMPARE(label->y(), resting.y() + distance);
        else
            QCOMPARE(label->geometry(), resting);
        QTest::mouseRelease(label, Qt::LeftButton, {}, start + QPoint(0, distance));

        if (closes) {
            QVERIFY(!runSync(std::move(answer)).isValid());
            return;
        }
        QCOMPARE(label->geometry(), resting);
        QVERIFY(sheet->isVisible());
        sheet->finishWith(1);
        QCOMPARE(runSync(std::move(answer)), QVariant(1));
    }

    // The snack bar is a child of the window too, at its bottom.
    void snackBarIsDrawnInTheWindow()
    {
        const auto host = makeWindow(800, 600);
        CvSnackBar::Options options;
        CvSnackBar *bar = CvSnackBar::show(host->centralWidget(), QStringLiteral("¡Completado!"), options);
        QVERIFY(bar);
        QVERIFY(!bar->isWindow());
        QCOMPARE(bar->parentWidget(), host.get());
        QCOMPARE(bar->geometry().bottom(), host->height() - 1 - 16);
    }

private:
    std::unique_ptr<TestSession> m_session;
};

VELMORA_TEST(TestOverlays)
#include "tst_overlays.moc"
