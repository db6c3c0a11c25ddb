// The settings page: its grid of thirteen cards at each window width, what the cards draw from
// the application state, and what the page does when it opens and when the state changes.
#include "app_pages.h"
#include "app_state.h"
#include "kit/masonry_layout.h"
#include "kit/theme/theme_notifier.h"
#include "screens/settings/config_printing_request.h"
#include "screens/settings/settings_widget.h"
#include "session/cv_session.h"
#include "settings/model/settings_fixture.h"
#include "support/screen_answers.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "ui/shared/card_shadows.h"
#include "ui/shared/settings_card.h"
#include "ui/shared/tab_stop_label.h"

#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

using velmora::test::TestSession;

namespace {

// The page in a window of the given width, shown.
struct ShownPage {
    explicit ShownPage(TestSession &session, int width) : page(*session, otherAreaSettingsCard)
    {
        page.resize(width, 800);
        page.show();
        (void)QTest::qWaitForWindowExposed(&page);
        QCoreApplication::processEvents();
    }
    SettingsWidget page;
};

QString titleOf(const SettingsCard *card)
{
    const auto *title = card->findChild<QLabel *>(QStringLiteral("cardTitle"));
    return title ? title->text() : QString();
}

} // namespace

class TestSettingsPage final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ThemeNotifier::instance().setThemeMode(ThemeMode::Light); }

    // The thirteen positions in their order, each the card its position names.
    void thePositionsHoldTheirCards()
    {
        TestSession session;
        SettingsWidget page(*session, otherAreaSettingsCard);
        const QStringList expected = {
            QStringLiteral("Información de la empresa"),
            QStringLiteral("Fidelización"),
            QStringLiteral("Configuración de órdenes simples"),
            QStringLiteral("Configuración de la Impresión"),
            QStringLiteral("Configuración del Menú"),
            QStringLiteral("Sucursales"),
            QStringLiteral("Roles"),
            QStringLiteral("Usuarios"),
            QStringLiteral("Métodos de Pago"),
            QStringLiteral("Turnos"),
            QStringLiteral("Sectores"),
            QStringLiteral("Cajas"),
            QStringLiteral("Danger Zone"),
        };
        QCOMPARE(page.grid()->count(), int(SettingsWidget::positionCount));
        QStringList titles;
        for (int position = 0; position < page.grid()->count(); ++position) {
            auto *card = qobject_cast<SettingsCard *>(page.grid()->itemAt(position)->widget());
            QCOMPARE(card, page.card(SettingsWidget::Position(position)));
            titles << titleOf(card);
        }
        QCOMPARE(titles, expected);
    }

    // The raised cards' shadow is drawn by one layer under them, not by an effect on each card
    // (which would render the whole card into an image and blur it again for any repaint in
    // it): no card carries an effect, and the shadow shows just under each shown raised card,
    // where the cards stand at each width.
    void theShadowLiesUnderTheRaisedCards_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("one column") << 470;
        QTest::newRow("two columns") << 1280;
    }
    void theShadowLiesUnderTheRaisedCards()
    {
        QFETCH(int, width);
        TestSession session;
        ShownPage shown(session, width);
        QWidget *grid = shown.page.findChild<QWidget *>(QStringLiteral("settingsGrid"));
        QVERIFY(grid);
        QTRY_VERIFY(grid->width() > 0);
        const QImage picture = grid->grab().toImage();
        const QColor background = shown.page.findChild<QWidget *>(QStringLiteral("settingsBody"))
                                      ->grab()
                                      .toImage()
                                      .pixelColor(2, 2);
        int raised = 0;
        for (int position = 0; position < SettingsWidget::positionCount; ++position) {
            SettingsCard *card = shown.page.card(SettingsWidget::Position(position));
            QVERIFY2(!card->graphicsEffect(), qPrintable(card->objectName()));
            if (!card->isRaised() || card->isHidden())
                continue;
            ++raised;
            // Two pixels under the middle of its lower edge.
            const QPoint under(card->geometry().center().x(), card->geometry().bottom() + 3);
            QVERIFY2(picture.pixelColor(under).lightness() < background.lightness(),
                     qPrintable(card->objectName()));
        }
        QVERIFY(raised > 0);
    }

    // A page built again (every visit builds it anew) copies the shadows the earlier one made
    // rather than blurring them again.
    void aPageBuiltAgainFindsItsShadowsMade()
    {
        TestSession session;
        QImage first;
        QSize size;
        {
            ShownPage shown(session, 1280);
            auto *layer = shown.page.findChild<CardShadows *>();
            QVERIFY(layer);
            size = shown.page.card(SettingsWidget::companyCard)->size();
            first = layer->shadowOf(size, 1);
        }
        ShownPage again(session, 1280);
        auto *layer = again.page.findChild<CardShadows *>();
        QVERIFY(layer);
        QCOMPARE(layer->shadowOf(size, 1).cacheKey(), first.cacheKey());
    }

    void theWindowWidthDecidesTheLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("bottomSpace");
        QTest::newRow("478") << 478 << 1 << true;
        QTest::newRow("479") << 479 << 2 << true;
        QTest::newRow("766") << 766 << 2 << true;
        QTest::newRow("767") << 767 << 2 << false;
        QTest::newRow("1280") << 1280 << 2 << false;
    }

    // One column below 479, two from there; the 100-high space under the grid below 767 only.
    // A resize lays the same cards out again.
    void theWindowWidthDecidesTheLayout()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(bool, bottomSpace);
        TestSession session;
        ShownPage shown(session, 1280);
        shown.page.resize(width, 800);
        QCoreApplication::processEvents();
        QCOMPARE(shown.page.grid()->columnCount(), columns);
        QCOMPARE(shown.page.bottomSpace()->isVisible(), bottomSpace);
        QCOMPARE(shown.page.bottomSpace()->height(), 100);
        QSet<int> used;
        for (int position = 0; position < SettingsWidget::positionCount; ++position)
            used << shown.page.grid()->columnOf(position);
        QCOMPARE(used.size(), columns);
    }

    // The shifts card never shows, in either layout, but keeps its turn: the card after it goes
    // one spacing further down in the column it fell into.
    void theShiftsCardKeepsItsTurnUnseen()
    {
        TestSession session;
        for (const int width : {400, 1280}) {
            ShownPage shown(session, width);
            SettingsCard *shifts = shown.page.card(SettingsWidget::shiftsCard);
            QVERIFY(!shifts->isVisible());
            const int column = shown.page.grid()->columnOf(SettingsWidget::shiftsCard);
            QVERIFY(column >= 0);
            // The last visible card of that column before the shifts, and the next one in it.
            int before = -1;
            int after = -1;
            for (int position = 0; position < SettingsWidget::positionCount; ++position) {
                if (shown.page.grid()->columnOf(position) != column || position == SettingsWidget::shiftsCard)
                    continue;
                if (position < SettingsWidget::shiftsCard)
                    before = position;
                else if (after < 0)
                    after = position;
            }
            QVERIFY(before >= 0 && after >= 0);
            const QRect upper = shown.page.card(SettingsWidget::Position(before))->geometry();
            const QRect lower = shown.page.card(SettingsWidget::Position(after))->geometry();
            QCOMPARE(lower.top() - upper.bottom() - 1, 2 * 18);
        }
    }

    // Every text of every card is as tall as its lines need at the width it got, in both layouts.
    void textsAreNeverCutShort()
    {
        TestSession session;
        for (const int width : {420, 1280}) {
            ShownPage shown(session, width);
            for (const TabStopLabel *label : shown.page.findChildren<TabStopLabel *>()) {
                if (!label->isVisible())
                    continue;
                QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
            }
        }
    }

    // A change the application state announces redraws the cards.
    void theCardsFollowTheState()
    {
        TestSession session;
        ShownPage shown(session, 1280);
        auto *width =
            shown.page.card(SettingsWidget::printingCard)->findChild<QLabel *>(QStringLiteral("widthLine"));
        QCOMPARE(width->text(), QStringLiteral("•\tAncho del papel: 80 mm"));
        // A preference stored without an announcement shows at the next drawing.
        session->appState().updateUserPreferencesStruct(
            [](UserPreferencesStruct &preferences) { preferences.setTicketWidth(58); });
        QCOMPARE(width->text(), QStringLiteral("•\tAncho del papel: 80 mm"));
        session->appState().update();
        QCOMPARE(width->text(), QStringLiteral("•\tAncho del papel: 58 mm"));
    }

    // The printing dialog stores the width without an announcement; the card shows what was
    // saved as soon as the dialog has closed.
    void thePrintingCardShowsTheSavedWidthAtOnce()
    {
        TestSession session;
        velmora::test::ScreenAnswers screens(*session);
        CvSession *shared = &*session;
        screens.on<ConfigPrintingRequest>(
            [](const ConfigPrintingRequest &) { return QStringLiteral("printing"); },
            [shared](const ConfigPrintingRequest &) {
                shared->appState().updateUserPreferencesStruct(
                    [](UserPreferencesStruct &p) { p.setTicketWidth(58); });
            });
        ShownPage shown(session, 1280);
        SettingsCard *card = shown.page.card(SettingsWidget::printingCard);
        auto *width = card->findChild<QLabel *>(QStringLiteral("widthLine"));
        QCOMPARE(width->text(), QStringLiteral("•\tAncho del papel: 80 mm"));
        QTest::mouseClick(card->findChild<QWidget *>(QStringLiteral("configurePrintingButton")),
                          Qt::LeftButton);
        QTRY_COMPARE(screens.opened, QStringList{QStringLiteral("printing")});
        QTRY_COMPARE(width->text(), QStringLiteral("•\tAncho del papel: 58 mm"));
    }

    // Opening the page marks no navigation entry (stored at once) before the synchronisation
    // starts, even when it fails.
    void openingMarksNoEntryBeforeTheSync()
    {
        settings_test::Fixture f;
        f.answers.insert("/rest/v1/CACHE_MANAGER_STATUS",
                         settings_test::reply(500, R"({"message":"caído"})"));
        f.session->appState().updateAppValuesStruct([](AppValuesStruct &values) { values.setUiIndex(2); });
        int indexAtSync = 99;
        f.server.setHandler([&](const velmora::test::RecordedRequest &request) {
            if (request.path() == "/rest/v1/CACHE_MANAGER_STATUS" && indexAtSync == 99)
                indexAtSync = int(f.session->appState().appValues().uiIndex());
            return f.answer(request);
        });
        ShownPage shown(f.session, 1280);
        QTRY_VERIFY(indexAtSync != 99);
        QCOMPARE(indexAtSync, -1);
        QCOMPARE(f.session->appState().appValues().uiIndex(), qint64(-1));
        velmora::test::runSync(f.session.store->whenIdle());
        const std::optional<QString> text =
            velmora::test::runSync(f.session.store->getString(CvAppState::appValuesKey));
        QVERIFY(text);
        const std::optional<AppValuesStruct> stored =
            AppValuesStruct::fromSerializableMap(QJsonDocument::fromJson(text->toUtf8()).object());
        QVERIFY(stored);
        QCOMPARE(stored->uiIndex(), qint64(-1));
    }
};

VELMORA_TEST(TestSettingsPage)
#include "tst_settings_page.moc"
