#include "support/norvane_test.h"

#include "core/navigator.h"
#include "core/theme/core_tokens.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/sheet_drag_handle.h"
#include "core/widgets/sheet_host.h"

#include <QImage>

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <qcoro/qcorotask.h>

namespace {

QWidget *makeContent()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("choices"));
    auto *layout = new QVBoxLayout(content);
    auto *search = new QLineEdit(content);
    search->setObjectName(QStringLiteral("search"));
    auto *pick = new QPushButton(QStringLiteral("Choose a photo"), content);
    pick->setObjectName(QStringLiteral("pick"));
    layout->addWidget(search);
    layout->addWidget(pick);
    QObject::connect(pick, &QPushButton::clicked, content,
                     [pick] { SheetHost::of(pick)->done(QStringLiteral("pick")); });
    return content;
}

// A window with a side bar beside the navigator's pages; the page holds a list with a row and a
// 50 px action bar under it.
struct PagedWindow
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QStackedWidget *stack = nullptr;
    std::unique_ptr<Navigator> navigator;
    QWidget *side = nullptr;

    PagedWindow()
    {
        window->resize(1000, 700);
        auto *row = new QHBoxLayout(window.get());
        row->setContentsMargins(0, 0, 0, 0);
        side = new QWidget(window.get());
        side->setObjectName(QStringLiteral("sideBar"));
        side->setFixedWidth(200);
        row->addWidget(side);
        stack = new QStackedWidget(window.get());
        row->addWidget(stack, 1);
        navigator = std::make_unique<Navigator>(stack);
        navigator->registerRoute(QStringLiteral("leads"), [](const QVariantMap &) {
            auto *page = new QWidget;
            page->setObjectName(QStringLiteral("leadsPage"));
            auto *column = new QVBoxLayout(page);
            auto *list = new QListWidget(page);
            list->setObjectName(QStringLiteral("list"));
            list->addItem(QStringLiteral("First lead"));
            auto *rowWidget = new QPushButton(QStringLiteral("Edit"));
            rowWidget->setObjectName(QStringLiteral("row"));
            list->setItemWidget(list->item(0), rowWidget);
            column->addWidget(list, 1);
            auto *bar = new QWidget(page);
            bar->setObjectName(QStringLiteral("bar"));
            bar->setFixedHeight(50);
            auto *barRow = new QHBoxLayout(bar);
            auto *addNote = new QPushButton(QStringLiteral("Add Note"), bar);
            addNote->setObjectName(QStringLiteral("addNote"));
            barRow->addWidget(addNote);
            column->addWidget(bar);
            return page;
        });
        window->show();
        navigator->push(QStringLiteral("leads"));
    }
    QWidget *page() const { return stack->currentWidget(); }
    template <class T = QWidget> T *find(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
};

} // namespace

Q_DECLARE_METATYPE(SheetSide)

class TstSheetHost : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_parent;

private slots:
    void init()
    {
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(1000, 700);
        m_parent->show();
    }

    void cleanup() { m_parent.reset(); }

    void closing_data()
    {
        QTest::addColumn<SheetSide>("side");
        QTest::addColumn<bool>("scrimCloses");
        QTest::addColumn<bool>("escapeCloses");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("closed");

        QTest::newRow("bottom, scrim click")
            << SheetSide::Bottom << true << true << "scrim" << true;
        QTest::newRow("side, scrim click") << SheetSide::Right << true << true << "scrim" << true;
        QTest::newRow("scrim turned off") << SheetSide::Bottom << false << true << "scrim" << false;
        QTest::newRow("click on the panel")
            << SheetSide::Bottom << true << true << "panel" << false;
        QTest::newRow("escape in a field") << SheetSide::Right << true << true << "escape" << true;
        QTest::newRow("escape turned off")
            << SheetSide::Bottom << true << false << "escape" << false;
    }

    void closing()
    {
        QFETCH(SheetSide, side);
        QFETCH(bool, scrimCloses);
        QFETCH(bool, escapeCloses);
        QFETCH(QString, gesture);
        QFETCH(bool, closed);

        SheetHost::Options options;
        options.side = side;
        options.dismissOnScrim = scrimCloses;
        options.dismissOnEscape = escapeCloses;
        SheetHost *sheet = SheetHost::open(m_parent.get(), makeContent(), options);
        QSignalSpy finished(sheet, &SheetHost::finished);
        QCoro::Task<QVariant> result = sheet->result();

        if (gesture == u"scrim") {
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(5, 5));
        } else if (gesture == u"panel") {
            QTest::mouseClick(sheet->panel(), Qt::LeftButton, {}, QPoint(5, 20));
        } else {
            auto *search = sheet->findChild<QLineEdit *>(QStringLiteral("search"));
            QTest::keyClick(search, Qt::Key_Escape);
        }

        QCOMPARE(finished.size(), closed ? 1 : 0);
        QCOMPARE(sheet->isOpen(), !closed);
        if (closed) {
            QCOMPARE(QCoro::waitFor(result), QVariant());
        } else {
            sheet->done(QStringLiteral("later"));
            QCOMPARE(QCoro::waitFor(result), QVariant(QStringLiteral("later")));
        }
    }

    void resultFromContentAndCleanUp()
    {
        QPointer<SheetHost> sheet = SheetHost::open(m_parent.get(), makeContent());
        QPointer<QWidget> content = sheet->content();
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->geometry(), m_parent->rect()); // the scrim covers the parent
        QVariant got;
        bool contentAliveOnResume = false;
        auto screen = [&]() -> QCoro::Task<> {
            got = co_await sheet->result();
            contentAliveOnResume = !content.isNull();
        };
        QCoro::Task<> running = screen();
        QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("pick")), Qt::LeftButton);
        QCoro::waitFor(running);
        QCOMPARE(got, QVariant(QStringLiteral("pick")));
        QVERIFY(contentAliveOnResume);
        QTRY_VERIFY(sheet.isNull());
        QVERIFY(content.isNull());
    }

    void panelPlacement()
    {
        SheetHost::Options side;
        side.side = SheetSide::Right;
        SheetHost *right = SheetHost::open(m_parent.get(), makeContent(), side);
        const QRect r = right->panel()->geometry();
        QCOMPARE(r.right(), m_parent->width() - 1);
        QCOMPARE(r.top(), 0);
        QCOMPARE(r.height(), m_parent->height());
        right->done();

        SheetHost::Options tall;
        tall.heightFactor = 0.85;
        SheetHost *bottom = SheetHost::open(m_parent.get(), makeContent(), tall);
        const QRect b = bottom->panel()->geometry();
        QCOMPARE(b.bottom(), m_parent->height() - 1);
        QCOMPARE(b.height(), int(700 * 0.85));
        QCOMPARE(b.width(), 640);
        QCOMPARE(b.center().x(), m_parent->rect().center().x());

        m_parent->resize(500, 400); // the sheet follows its parent
        QCOMPARE(bottom->geometry(), m_parent->rect());
        QCOMPARE(bottom->panel()->width(), 500);
        bottom->done();
    }

    // A sheet fits its content, scroll areas included, caps at the window and scrolls beyond;
    // a field error that appears grows it.
    void heightFitsContent_data()
    {
        QTest::addColumn<int>("fields");
        QTest::addColumn<bool>("inScrollArea");
        QTest::addColumn<bool>("capped");
        QTest::newRow("short form in a scroll area") << 6 << true << false;
        QTest::newRow("short form without one") << 6 << false << false;
        QTest::newRow("long form in a scroll area") << 40 << true << true;
        QTest::newRow("long form without one") << 40 << false << true;
    }
    void heightFitsContent()
    {
        QFETCH(int, fields);
        QFETCH(bool, inScrollArea);
        QFETCH(bool, capped);
        auto *form = new QWidget;
        auto *rows = new QVBoxLayout(form);
        for (int i = 0; i < fields; ++i)
            rows->addWidget(new QLineEdit(form));
        auto *error = new QLabel(QStringLiteral("Enter a valid amount"), form);
        error->hide();
        rows->addWidget(error);
        QWidget *content = form;
        if (inScrollArea) {
            content = new QWidget;
            auto *outer = new QVBoxLayout(content);
            auto *title = new QLabel(QStringLiteral("Apply leave"), content);
            outer->addWidget(title);
            auto *scroll = new QScrollArea(content);
            scroll->setWidgetResizable(true);
            scroll->setWidget(form);
            outer->addWidget(scroll);
        }
        SheetHost *sheet = SheetHost::open(m_parent.get(), content);
        QApplication::processEvents();
        const int cap = int(700 * tokens::sheetMaxHeightFactor);
        const int height = sheet->panel()->height();
        QVERIFY2(height > 150, "the sheet opened as a strip");
        QScrollArea *scroll = sheet->panel()->findChild<QScrollArea *>();
        QVERIFY(scroll);
        if (capped) {
            QCOMPARE(height, cap);
            QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0); // the rest scrolls
        } else {
            QVERIFY(height < cap);
            QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0); // all of it shows
            error->show();
            QTRY_VERIFY(sheet->panel()->height() > height);
            QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
        }
        sheet->done();
    }

    // The corners facing the scrim follow the radius asked for, the theme's when none is.
    // Along the top row the rounding of radius r ends near x = r - sqrt(r): pixel 13 is painted
    // under the theme's 16 and still clear under 18 and 20.
    void cornerRadius_data()
    {
        QTest::addColumn<int>("radius");
        QTest::addColumn<bool>("painted");
        QTest::newRow("theme") << 0 << true;
        QTest::newRow("18") << 18 << false;
        QTest::newRow("20") << 20 << false;
    }

    void cornerRadius()
    {
        QFETCH(int, radius);
        QFETCH(bool, painted);
        SheetHost::Options options;
        options.radius = radius;
        SheetHost *sheet = SheetHost::open(m_parent.get(), makeContent(), options);
        QWidget *panel = sheet->panel();
        QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        panel->render(&image, QPoint(), QRegion(), {});
        QCOMPARE(qAlpha(image.pixel(13, 0)) > 128, painted);
        QCOMPARE(qAlpha(image.pixel(30, 0)), 255);
        // The content starts below the rounding by half the radius.
        QCOMPARE(panel->layout()->contentsMargins().top(),
                 (radius ? radius : tokens::sheetRadius) / 2);
        sheet->done();
    }

    void dragHandleBarWidth()
    {
        SheetDragHandle handle(0.35, 0.92, QColor(Qt::black));
        handle.resize(100, 16);
        handle.setBarWidth(42);
        QImage image(handle.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        handle.render(&image, QPoint(), QRegion(), {});
        int left = -1, right = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, 8)) > 128) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        QCOMPARE(right - left + 1, 42);
        QCOMPARE(left, 29);
    }

    // Whatever widget opens it, a sheet covers the page or the window that holds it, whole.
    void coversThePageOrTheWindow_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("covers");

        QTest::newRow("a 50 px bar in a page") << "addNote"
                                               << "page";
        QTest::newRow("a row of a list in a page") << "row"
                                                   << "page";
        QTest::newRow("the list in a page") << "list"
                                            << "page";
        QTest::newRow("the page itself") << "page"
                                         << "page";
        QTest::newRow("the side bar beside the pages") << "sideBar"
                                                       << "window";
        QTest::newRow("a field in a dialog") << "dialogField"
                                             << "window";
        QTest::newRow("a field in an open sheet") << "sheetField"
                                                  << "page";
    }

    void coversThePageOrTheWindow()
    {
        QFETCH(QString, opener);
        QFETCH(QString, covers);

        PagedWindow paged;
        QWidget *page = paged.page();
        QVERIFY(page);
        QWidget *from = nullptr;
        QWidget *expectedHost = covers == u"page" ? page : paged.window.get();
        if (opener == u"page") {
            from = page;
        } else if (opener == u"dialogField") {
            auto *dialog = new QDialog(paged.find(QStringLiteral("addNote")));
            auto *column = new QVBoxLayout(dialog);
            from = new QLineEdit(dialog);
            column->addWidget(from);
            DialogBackdrop *backdrop = DialogBackdrop::present(dialog);
            QVERIFY(backdrop);
            expectedHost = backdrop;
        } else if (opener == u"sheetField") {
            SheetHost *outer =
                SheetHost::open(paged.find(QStringLiteral("addNote")), makeContent());
            from = outer->content()->findChild<QLineEdit *>(QStringLiteral("search"));
            expectedHost = outer;
        } else {
            from = paged.find(opener);
        }
        QVERIFY(from);

        SheetHost *sheet = SheetHost::open(from, makeContent());
        QVERIFY(sheet);
        QCOMPARE(sheet->parentWidget(), expectedHost);
        const QRect covered(sheet->mapTo(paged.window.get(), QPoint(0, 0)), sheet->size());
        const QRect wanted =
            covers == u"page" ? QRect(page->mapTo(paged.window.get(), QPoint(0, 0)), page->size())
                              : paged.window->rect();
        QCOMPARE(covered, wanted);
        // The panel holds its content at its own height, not a strip of the opener's.
        QVERIFY(sheet->panel()->height() >= sheet->content()->sizeHint().height());
        QVERIFY(sheet->isVisible());
        QCOMPARE(paged.window->focusWidget(),
                 sheet->content()->findChild<QLineEdit *>(QStringLiteral("search")));
    }

    // A dialog opened from a bar of a page covers the window too.
    void dialogFromABarCoversTheWindow()
    {
        PagedWindow paged;
        auto *dialog = new QDialog(paged.find(QStringLiteral("bar")));
        DialogBackdrop *backdrop = DialogBackdrop::present(dialog);
        QVERIFY(backdrop);
        QCOMPARE(backdrop->parentWidget(), paged.window.get());
        QCOMPARE(backdrop->geometry(), paged.window->rect());
    }

    // A sheet over the page still goes with the widget it was opened from.
    void openerGoneClosesTheSheet()
    {
        PagedWindow paged;
        QPointer<SheetHost> sheet =
            SheetHost::open(paged.find(QStringLiteral("bar")), makeContent());
        QPointer<QWidget> content = sheet->content();
        QCoro::Task<QVariant> result = sheet->result();
        delete paged.find(QStringLiteral("bar"));
        QVERIFY(sheet.isNull());
        QVERIFY(content.isNull());
        QCOMPARE(QCoro::waitFor(result), QVariant());
    }

    void parentGoneReleasesTheAwaiter()
    {
        SheetHost *sheet = SheetHost::open(m_parent.get(), makeContent());
        QCoro::Task<QVariant> result = sheet->result();
        m_parent.reset();
        QCOMPARE(QCoro::waitFor(result), QVariant());
    }
};

NORVANE_TEST(TstSheetHost)
#include "tst_sheet_host.moc"
