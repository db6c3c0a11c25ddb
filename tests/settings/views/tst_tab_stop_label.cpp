// The settings cards' label with short tabs measures its text as it is now: the heights it keeps
// for the widths asked before go with the text, the font or the alignment they were measured for.
#include "support/test_main.h"
#include "ui/shared/tab_stop_label.h"

#include <QTest>

class TestTabStopLabel final : public QObject
{
    Q_OBJECT

private slots:
    void itsMeasuresFollowWhatItShows()
    {
        TabStopLabel label(QStringLiteral("•\tMonto: $500"));
        const int oneLine = label.heightForWidth(200);
        QCOMPARE(label.heightForWidth(200), oneLine);
        const QSize shortHint = label.sizeHint();
        QCOMPARE(shortHint.height(), oneLine);

        // A longer text at the same width wraps onto more lines, and asks for more width unwrapped.
        label.setText(QString(QStringLiteral("palabra ")).repeated(30));
        const int wrapped = label.heightForWidth(200);
        QVERIFY(wrapped > oneLine);
        QVERIFY(label.sizeHint().width() > shortHint.width());
        QCOMPARE(label.sizeHint().height(), oneLine);
        // A width asked before, after another, gives what it gave.
        QVERIFY(label.heightForWidth(600) < wrapped);
        QCOMPARE(label.heightForWidth(200), wrapped);

        // A larger font makes every line taller.
        QFont larger = label.font();
        larger.setPixelSize(larger.pixelSize() > 0 ? larger.pixelSize() * 2 : 28);
        label.setFont(larger);
        QVERIFY(label.heightForWidth(200) > wrapped);
    }
};

VELMORA_TEST(TestTabStopLabel)
#include "tst_tab_stop_label.moc"
