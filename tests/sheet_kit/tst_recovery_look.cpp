#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "tst_recovery_support.h"

#include "core/widgets/dialog_backdrop.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_sheet_layout.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A kit text field, built without a parent as the deal sheets build theirs.
RecoveryField *lookTextField(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setText(QStringLiteral("1200"));
    recovery_form_widgets::recoveryInput({}).apply(edit);
    return new RecoveryField(QStringLiteral("Amount"), edit);
}

// The widgets under root (root too) that hold a copy of the kit's sheet.
QList<QWidget *> lookSheetHolders(QWidget *root)
{
    QList<QWidget *> holders;
    if (root->styleSheet() == recovery_look::styleSheet())
        holders << root;
    const auto children = root->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (w->styleSheet() == recovery_look::styleSheet())
            holders << w;
    }
    return holders;
}

// The colour of the left border of a shown kit field without the focus, half way down.
QColor lookBorder(QLineEdit *edit)
{
    edit->clearFocus();
    return recovery_test::pixel(edit, QPoint(0, edit->height() / 2));
}

} // namespace

class TstRecoveryLook : public QObject
{
    Q_OBJECT

private slots:
    // A whole sheet built from parts made on their own takes the kit's sheet once, at its top,
    // and every part is drawn with it.
    void sheetCarriesTheLookOnceAtItsTop()
    {
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        host.resize(1300, 800);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        QList<QWidget *> sections;
        for (int i = 0; i < 2; ++i) {
            auto *body = new QWidget;
            auto *fields = new QVBoxLayout(body);
            fields->addWidget(lookTextField(QStringLiteral("amount_%1").arg(i)));
            sections << new RecoverySheetSection(i + 1, QStringLiteral("Section"),
                                                 QStringLiteral("Its fields."), body, false);
        }
        auto *panel =
            new RecoverySidePanel({lookTextField(QStringLiteral("panelAmount"))}, nullptr);
        auto *bar = new RecoverySheetBar(QStringLiteral("Sections ready"), QString(), nullptr);
        auto *sheet = new RecoverySheetLayout(
            new RecoverySheetHeader(QStringLiteral("Crumb"), QStringLiteral("Title"),
                                    QStringLiteral("Headline"), QStringLiteral("Description")),
            sections, panel, bar, &host);
        column->addWidget(sheet);
        sheet->show();
        QVERIFY(norvane::test::waitUntil([&] { return panel->isVisible(); }));

        QCOMPARE(lookSheetHolders(&host), (QList<QWidget *>{sheet}));
        QCOMPARE(sheet->styleSheet(), recovery_look::styleSheet());
        for (const QString &name : {QStringLiteral("amount_0"), QStringLiteral("amount_1"),
                                    QStringLiteral("panelAmount")}) {
            auto *edit = norvane::test::child<QLineEdit>(&host, name);
            const QColor border = lookBorder(edit);
            QVERIFY2(recovery_test::near(border, recovery_test::kit::borderGrey, 2),
                     qPrintable(name + QLatin1Char(' ') + border.name()));
        }
    }

    // A kit dialog opened from inside a sheet shows over a backdrop that takes the sheet's look
    // along; the dialog draws with it and parses no copy of its own.
    void dialogFromASheetUsesItsLook()
    {
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        host.resize(900, 700);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto *body = new QWidget;
        auto *fields = new QVBoxLayout(body);
        RecoveryField *owner = lookTextField(QStringLiteral("owner"));
        fields->addWidget(owner);
        auto *section = new RecoverySheetSection(1, QStringLiteral("Section"),
                                                 QStringLiteral("Its fields."), body, false);
        column->addWidget(section);
        section->show();
        QVERIFY(norvane::test::waitUntil([&] { return owner->isVisible(); }));
        QCOMPARE(lookSheetHolders(&host), (QList<QWidget *>{section}));

        auto *dialog = new QDialog(owner);
        const auto frame = recovery_dialogs::buildFrame(dialog, QStringLiteral("Amount"));
        frame.content->addWidget(lookTextField(QStringLiteral("inDialog")));
        DialogBackdrop::present(dialog, owner);
        QVERIFY(norvane::test::waitUntil([&] { return dialog->isVisible(); }));
        QVERIFY(dialog->styleSheet().isEmpty());
        auto *edit = norvane::test::child<QLineEdit>(dialog, QStringLiteral("inDialog"));
        const QColor border = lookBorder(edit);
        QVERIFY2(recovery_test::near(border, recovery_test::kit::borderGrey, 2),
                 qPrintable(border.name()));
        dialog->reject();
    }

    // A part drawn on its own holds the sheet itself until a kit widget above it takes the
    // sheet; a part taken from under the sheet takes it again and keeps its look.
    void partsFollowTheSheetAsTheyMove()
    {
        RecoveryField *first = lookTextField(QStringLiteral("first"));
        first->show();
        QVERIFY(QTest::qWaitForWindowExposed(first));
        QCOMPARE(first->styleSheet(), recovery_look::styleSheet());
        first->hide();

        auto *body = new QWidget;
        auto *fields = new QVBoxLayout(body);
        fields->addWidget(first);
        first->show();
        RecoveryField *second = lookTextField(QStringLiteral("second"));
        fields->addWidget(second);
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        auto *section = new RecoverySheetSection(1, QStringLiteral("Section"),
                                                 QStringLiteral("Its fields."), body, false);
        column->addWidget(section);
        host.resize(500, 400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(lookSheetHolders(&host), (QList<QWidget *>{section}));
        for (const QString &name : {QStringLiteral("first"), QStringLiteral("second")}) {
            auto *edit = norvane::test::child<QLineEdit>(&host, name);
            const QColor border = lookBorder(edit);
            QVERIFY2(recovery_test::near(border, recovery_test::kit::borderGrey, 2),
                     qPrintable(name + QLatin1Char(' ') + border.name()));
        }

        QWidget elsewhere;
        auto *other = new QVBoxLayout(&elsewhere);
        other->addWidget(second);
        elsewhere.resize(400, 200);
        elsewhere.show();
        QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
        QCOMPARE(second->styleSheet(), recovery_look::styleSheet());
        auto *moved = norvane::test::child<QLineEdit>(&elsewhere, QStringLiteral("second"));
        QVERIFY(recovery_test::near(lookBorder(moved), recovery_test::kit::borderGrey, 2));
        QCOMPARE(lookSheetHolders(&host), (QList<QWidget *>{section}));
    }
};

NORVANE_TEST(TstRecoveryLook)
#include "tst_recovery_look.moc"
