/*
 * Checks which locale names CvLocalizations accepts and how it joins language and country into a
 * code.
 */
#include "kit/internationalization.h"
#include "support/test_main.h"

#include <QTest>

class TestLocalizations final : public QObject
{
    Q_OBJECT

private slots:
    void supportedLocales_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("supported");
        QTest::newRow("es") << "es" << true;
        // A separator with no country after it still counts as plain Spanish.
        QTest::newRow("trailing separator") << "es_" << true;
        // Support is decided on the whole name: a country makes it unsupported, even though
        // languageCode can build this very form.
        QTest::newRow("with a country") << "es_AR" << false;
        QTest::newRow("english") << "en" << false;
        QTest::newRow("empty") << "" << false;
    }
    void supportedLocales()
    {
        QFETCH(QString, locale);
        QFETCH(bool, supported);
        QCOMPARE(CvLocalizations::isSupportedLocale(locale), supported);
    }

    void languageCode_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("code");
        QTest::newRow("language only") << ""
                                       << "es";
        // The underscore appears only when there is a country to follow it.
        QTest::newRow("with a country") << "AR"
                                        << "es_AR";
    }
    void languageCode()
    {
        QFETCH(QString, country);
        QFETCH(QString, code);
        QCOMPARE(CvLocalizations(QStringLiteral("es"), country).languageCode(), code);
    }
};

VELMORA_TEST(TestLocalizations)
#include "tst_localizations.moc"
