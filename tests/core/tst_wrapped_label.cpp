#include "support/norvane_test.h"

#include "core/widgets/wrapped_label.h"

#include <QLabel>
#include <QTest>

class TstWrappedLabel : public QObject
{
    Q_OBJECT

private slots:
    // Text from the server is shown as it is, never as markup, and wraps.
    void showsPlainWrappedText()
    {
        QWidget parent;
        QLabel *label = wrappedLabel(QStringLiteral("<b>Asha</b> & co"), {}, {}, &parent);
        QCOMPARE(label->parentWidget(), &parent);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), QStringLiteral("<b>Asha</b> & co"));
        QVERIFY(label->wordWrap());
        QVERIFY(label->objectName().isEmpty());
        QVERIFY(label->styleSheet().isEmpty());
    }
};

NORVANE_TEST(TstWrappedLabel)
#include "tst_wrapped_label.moc"
