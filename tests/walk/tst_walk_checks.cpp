// The walk's typing check on small pages of its own: a search field that will not take the
// focus is a finding, one that takes the typing is none.

#include "support/norvane_test.h"
#include "walk_checks.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/net/net.h"
#include "core/screen_openers.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/effects.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/not_current_notice.h"
#include "core/widgets/page_back.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <qcoro/qcorotimer.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace {

// A transparent widget over the whole page that takes the focus back whenever it goes to
// another widget, as a cover left over a page does.
class FocusEater : public QWidget
{
public:
    explicit FocusEater(QWidget *page) : QWidget(page)
    {
        setObjectName(QStringLiteral("cover"));
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(page->rect());
        QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (now && now != this)
                setFocus(Qt::OtherFocusReason);
        });
    }
};

// Rows of a fixed height whose width is what the list gives them, or the width of the
// option's rect (the whole view, its scroll bar included).
class RowDelegate : public QStyledItemDelegate
{
public:
    RowDelegate(bool optionWidth, QObject *parent)
        : QStyledItemDelegate(parent), m_optionWidth(optionWidth)
    {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {m_optionWidth ? option.rect.width() : 0, 40};
    }

private:
    bool m_optionWidth;
};

// A button that draws its own face, its text in the whole of it.
class PaintedButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// A dialog that Escape does not close; with closable, its Cancel does.
class StubbornDialog : public QDialog
{
public:
    StubbornDialog(bool closable, QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("stubborn"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Delete this lead?"), this));
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
        layout->addWidget(cancel);
        if (closable)
            connect(cancel, &QPushButton::clicked, this, [this] { done(Rejected); });
    }
    void reject() override {}
};

// A window whose navigator shows one page: a body, and under it a bar 50 px high with the
// button that opens what the row names.
struct PressPage
{
    QWidget window;
    QStackedWidget *stack = new QStackedWidget(&window);
    Navigator nav{stack};
    QPointer<QWidget> page;

    explicit PressPage(const QString &opens)
    {
        window.setObjectName(QStringLiteral("window"));
        window.resize(640, 480);
        (new QVBoxLayout(&window))->addWidget(stack);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        nav.registerRoute(QStringLiteral("/page"), [this, opens](const QVariantMap &) {
            auto *p = new QWidget;
            p->setObjectName(QStringLiteral("page"));
            auto *layout = new QVBoxLayout(p);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new QLabel(QStringLiteral("Anita Desai"), p), 1);
            auto *bar = new QWidget(p);
            bar->setObjectName(QStringLiteral("actionBar"));
            bar->setFixedHeight(50);
            auto *row = new QHBoxLayout(bar);
            layout->addWidget(bar);
            const auto note = [] {
                auto *content = new QWidget;
                auto *form = new QVBoxLayout(content);
                form->addWidget(new QLabel(QStringLiteral("Add note")));
                form->addWidget(new QPlainTextEdit);
                return content;
            };
            // A sheet held inside the bar, as one whose host covers only what opened it (the
            // sheet host itself now always covers the page).
            const auto inBar = [bar](QWidget *content) {
                SheetHost *sheet = SheetHost::open(bar, content);
                sheet->setParent(bar);
                sheet->setGeometry(bar->rect());
                sheet->panel()->setGeometry(bar->rect());
                sheet->show();
                sheet->raise();
                sheet->setFocus();
            };
            if (opens == QLatin1String("menu entry")) {
                auto *more = new QToolButton(bar);
                more->setText(QStringLiteral("More"));
                more->setPopupMode(QToolButton::InstantPopup);
                auto *menu = new QMenu(more);
                // Wider than the window: no place keeps it inside.
                menu->setMinimumWidth(700);
                menu->addAction(QStringLiteral("Add Note"), bar,
                                [inBar, note] { inBar(note()); });
                more->setMenu(menu);
                row->addWidget(more);
                return p;
            }
            auto *button = new QPushButton(QStringLiteral("Add Note"), bar);
            row->addWidget(button);
            QObject::connect(button, &QPushButton::clicked, bar, [inBar, p, opens, note] {
                if (opens == QLatin1String("sheet in the bar")) {
                    inBar(note());
                } else if (opens == QLatin1String("sheet that loads")) {
                    // Its form shows once a load of 400 ms has answered.
                    auto *state = new LoadedStateView(note());
                    state->setObjectName(QStringLiteral("loadingNote"));
                    const int load = state->begin();
                    QTimer::singleShot(400, state, [state, load] { state->succeed(load, 1); });
                    SheetHost::open(p, state);
                } else if (opens == QLatin1String("sheet over the page")) {
                    SheetHost::open(p, note());
                } else {
                    DialogBackdrop::present(
                        new StubbornDialog(opens == QLatin1String("dialog closed by its Cancel"),
                                           p),
                        p);
                }
            });
            return p;
        });
        window.show();
        detach(nav.push(QStringLiteral("/page")));
        page = nav.currentPage();
    }
};

// A page over a navigator that has loaded its rows, with one control that asks for another view
// (control: "chip", "menu chip" (a chip that drops down its choices), "tab", "next" or
// "dropdown"; a chosen chip "All" beside it in each case). Its
// press sends a request the backend refuses and then does what outcome names with the failure:
// "swallowed" (the rows stay as they were), "error block", "notice" (the not-current notice),
// "empty" (the rows read as an empty list), "zero" (the error block, and the count reads 0),
// "nothing sent" (the press only relabels) or "write" (it sends a POST); "... after a failure"
// when the page's own load had failed.
struct ViewPage
{
    QWidget window;
    QStackedWidget *stack = new QStackedWidget(&window);
    Navigator nav{stack};
    QPointer<QWidget> page;
    int pending = 0; // requests under way

    ViewPage(const QString &control, const QString &outcome)
    {
        window.resize(640, 480);
        (new QVBoxLayout(&window))->addWidget(stack);
        nav.registerRoute(QStringLiteral("/page"), [this, control, outcome](const QVariantMap &) {
            auto *p = new QWidget;
            p->setObjectName(QStringLiteral("page"));
            auto *layout = new QVBoxLayout(p);
            auto *chips = new QWidget(p);
            chips->setObjectName(QStringLiteral("chips"));
            auto *row = new QHBoxLayout(chips);
            layout->addWidget(chips);
            auto *all = new QPushButton(QStringLiteral("All (5)"), chips);
            all->setCheckable(true);
            all->setChecked(true);
            row->addWidget(all);
            auto *count = new QLabel(QStringLiteral("Pending (3)"), p);
            count->setObjectName(QStringLiteral("count"));
            layout->addWidget(count);
            auto *rows = new LoadedStateView(new QLabel(QStringLiteral("Anita Desai")), p);
            rows->setObjectName(QStringLiteral("rows"));
            // "... after a failure": the page's own load failed (the rows show the error block).
            const bool failedFirst = outcome.endsWith(QLatin1String(" after a failure"));
            if (failedFirst)
                rows->fail(rows->begin(), QStringLiteral("Could not reach the server"));
            else
                rows->succeed(rows->begin(), 1);
            layout->addWidget(rows);
            auto *notice = new NotCurrentNotice(p);
            notice->hide();
            layout->addWidget(notice);
            const auto load = [this, outcome = QString(outcome).remove(QLatin1String(" after a failure")),
                               rows, count, notice]() -> QCoro::Task<> {
                QPointer<LoadedStateView> alive(rows);
                if (outcome == QLatin1String("nothing sent")) {
                    count->setText(QStringLiteral("Pending"));
                    co_return;
                }
                const bool block = outcome == QLatin1String("error block") ||
                                   outcome == QLatin1String("empty") ||
                                   outcome == QLatin1String("zero");
                const int run = block ? rows->begin() : 0;
                ++pending;
                try {
                    const QString refused = QStringLiteral("http://127.0.0.1:1/leads");
                    if (outcome == QLatin1String("write"))
                        (void)co_await net::post(refused, {}, QByteArray("{}"));
                    else
                        (void)co_await net::get(refused, {});
                } catch (const AppError &) {
                }
                --pending;
                if (!alive)
                    co_return;
                if (outcome == QLatin1String("error block"))
                    rows->fail(run, QStringLiteral("Could not reach the server"));
                else if (outcome == QLatin1String("empty"))
                    rows->succeed(run, 0);
                else if (outcome == QLatin1String("zero")) {
                    rows->fail(run, QStringLiteral("Could not reach the server"));
                    count->setText(QStringLiteral("Pending (0)"));
                } else if (outcome == QLatin1String("notice")) {
                    notice->setMessage(QStringLiteral("Could not reach the server"));
                    notice->show();
                }
            };
            if (control == QLatin1String("chip")) {
                auto *chip = new QPushButton(QStringLiteral("Pending (3)"), chips);
                chip->setObjectName(QStringLiteral("pendingChip"));
                chip->setCheckable(true);
                row->addWidget(chip);
                QObject::connect(chip, &QPushButton::clicked, p, [load] { detach(load()); });
            } else if (control == QLatin1String("menu chip")) {
                auto *risk = new QToolButton(chips);
                risk->setObjectName(QStringLiteral("riskChip"));
                risk->setText(QStringLiteral("Any risk"));
                risk->setPopupMode(QToolButton::InstantPopup);
                auto *menu = new QMenu(risk);
                for (const QString &level : {QStringLiteral("Any risk"), QStringLiteral("High (2)")}) {
                    QAction *a = menu->addAction(level);
                    a->setCheckable(true);
                    a->setChecked(level == QLatin1String("Any risk"));
                }
                risk->setMenu(menu);
                row->addWidget(risk);
                QObject::connect(menu, &QMenu::triggered, p, [load] { detach(load()); });
            } else if (control == QLatin1String("next")) {
                auto *next = new QToolButton(chips);
                next->setObjectName(QStringLiteral("nextMonth"));
                next->setToolTip(QStringLiteral("Next month"));
                row->addWidget(next);
                QObject::connect(next, &QToolButton::clicked, p, [load] { detach(load()); });
            } else if (control == QLatin1String("tab")) {
                auto *tabs = new QTabBar(p);
                tabs->setObjectName(QStringLiteral("tabs"));
                tabs->addTab(QStringLiteral("Open (3)"));
                tabs->addTab(QStringLiteral("Closed (2)"));
                layout->insertWidget(0, tabs);
                QObject::connect(tabs, &QTabBar::currentChanged, p, [load] { detach(load()); });
            } else {
                auto *status = new QComboBox(chips);
                status->setObjectName(QStringLiteral("statusFilter"));
                status->addItems({QStringLiteral("Open"), QStringLiteral("Closed")});
                row->addWidget(status);
                QObject::connect(status, &QComboBox::currentIndexChanged, p,
                                 [load] { detach(load()); });
            }
            return p;
        });
        window.show();
        detach(nav.push(QStringLiteral("/page")));
        page = nav.currentPage();
    }
};

// A page whose opening holds an "Assignee" drop-down that loads its people and a count of them.
// opens: "sheet" (its "New task" opens a sheet), "dialog" (a declared opener, no button, opens a
// dialog) or "detail" (its "New task" asks first and opens the sheet once answered). With the
// backend in reach (away false) the people come at once; with it away they are asked for by a
// request the backend refuses, and the opening does what outcome names with the failure:
// "swallowed" (an empty drop-down, nothing said), "failure line" (a failure line with Retry, the
// drop-down off), "late failure line" (the same a moment after the failure), "zero" (the failure
// line, and the count reads 0), "snack" (a failure snack) or "nothing sent" (the people are the
// page's own: no request).
struct OpenPage
{
    QWidget window;
    QStackedWidget *stack = new QStackedWidget(&window);
    Navigator nav{stack};
    QPointer<QWidget> page;
    int pending = 0; // requests under way
    bool away = false;

    OpenPage(const QString &opens, const QString &outcome)
    {
        window.setObjectName(QStringLiteral("window"));
        window.resize(640, 480);
        (new QVBoxLayout(&window))->addWidget(stack);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        nav.registerRoute(QStringLiteral("/page"), [this, opens, outcome](const QVariantMap &) {
            auto *p = new QWidget;
            p->setObjectName(QStringLiteral("page"));
            auto *layout = new QVBoxLayout(p);
            layout->addWidget(new QLabel(QStringLiteral("Tasks"), p), 1);
            const auto refused = [this]() -> QCoro::Task<bool> {
                ++pending;
                bool failed = false;
                try {
                    (void)co_await net::get(QStringLiteral("http://127.0.0.1:1/people"), {});
                } catch (const AppError &) {
                    failed = true;
                }
                --pending;
                co_return failed;
            };
            const auto form = [this, outcome, refused] {
                auto *box = new QWidget;
                box->setObjectName(QStringLiteral("taskForm"));
                auto *rows = new QVBoxLayout(box);
                auto *count = new QLabel(QStringLiteral("Assignees (2)"), box);
                count->setObjectName(QStringLiteral("assigneeCount"));
                auto *people = new QComboBox(box);
                people->setObjectName(QStringLiteral("assignee"));
                rows->addWidget(count);
                rows->addWidget(people);
                if (!away || outcome == QLatin1String("nothing sent")) {
                    people->addItems({QStringLiteral("Anita Desai"), QStringLiteral("Ravi Kumar")});
                    return box;
                }
                detach([](QPointer<QWidget> box, QComboBox *people, QLabel *count,
                          QVBoxLayout *rows, QString outcome, auto refused) -> QCoro::Task<> {
                    const bool failed = co_await refused();
                    if (!box || !failed)
                        co_return;
                    // "late failure line": told once a moment has passed (a count asked once
                    // the choices rest).
                    if (outcome == QLatin1String("late failure line"))
                        co_await QCoro::sleepFor(std::chrono::milliseconds(250));
                    if (!box)
                        co_return;
                    if (outcome == QLatin1String("snack")) {
                        SnackBar::show(box, QStringLiteral("Could not load people"),
                                       SnackBar::Kind::Error);
                    } else if (outcome != QLatin1String("swallowed")) {
                        ErrorRetryBlock *line = nullptr;
                        ErrorRetryBlock::showLine(
                            line, box, QStringLiteral("People could not be loaded"),
                            [rows](ErrorRetryBlock *l) { rows->addWidget(l); });
                        people->setEnabled(false);
                        if (outcome == QLatin1String("zero"))
                            count->setText(QStringLiteral("Assignees (0)"));
                    }
                }(box, people, count, rows, outcome, refused));
                return box;
            };
            if (opens == QLatin1String("dialog")) {
                screen_openers::declare(p, QStringLiteral("task dialog"), [p, form] {
                    auto *dialog = new QDialog(p);
                    dialog->setObjectName(QStringLiteral("taskDialog"));
                    dialog->setAttribute(Qt::WA_DeleteOnClose);
                    (new QVBoxLayout(dialog))->addWidget(form());
                    DialogBackdrop::present(dialog, p);
                });
                return p;
            }
            auto *button = new QPushButton(QStringLiteral("New task"), p);
            layout->addWidget(button);
            QObject::connect(button, &QPushButton::clicked, p, [this, p, opens, form, refused] {
                if (opens == QLatin1String("detail") && away) {
                    // Asked first: nothing opens when the answer fails.
                    detach(refused());
                    return;
                }
                SheetHost::open(p, form());
            });
            return p;
        });
        window.show();
        detach(nav.push(QStringLiteral("/page")));
        page = nav.currentPage();
    }
};
} // namespace

class TstWalkChecks : public QObject
{
    Q_OBJECT

    // A shown page holding one search field named "pageSearch".
    static std::unique_ptr<QWidget> page(bool covered)
    {
        auto window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("page"));
        window->resize(400, 200);
        auto *layout = new QVBoxLayout(window.get());
        auto *search = new QLineEdit(window.get());
        search->setObjectName(QStringLiteral("pageSearch"));
        search->setPlaceholderText(QStringLiteral("Search clients"));
        layout->addWidget(search);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        if (covered) {
            auto *cover = new FocusEater(window.get());
            cover->show();
            cover->raise();
            cover->setFocus(Qt::OtherFocusReason);
        }
        return window;
    }

private slots:
    void typing_data()
    {
        QTest::addColumn<bool>("covered");
        QTest::addColumn<QStringList>("findings");
        QTest::newRow("plain field") << false << QStringList();
        QTest::newRow("under a cover that eats the focus")
            << true
            << QStringList{QStringLiteral("lost typing|page/pageSearch|the field takes no focus")};
    }
    void typing()
    {
        QFETCH(bool, covered);
        QFETCH(QStringList, findings);
        const std::unique_ptr<QWidget> shown = page(covered);
        QVERIFY(shown);
        QCOMPARE(walk::searchFields(shown.get()).size(), 1);
        QStringList got;
        for (const walk::Finding &f : walk::typingFindings(shown.get()))
            got << f.key() + QLatin1Char('|') + f.detail;
        QCOMPARE(got, findings);
    }

    // Pop-ups that come up over a page one after another (the next once the one before has
    // closed) are all closed before the field is typed in: no finding.
    void queuedPopUpsAreClosedInTurn()
    {
        const std::unique_ptr<QWidget> shown = page(false);
        QVERIFY(shown);
        QPointer<QWidget> window = shown.get();
        int shownCount = 0;
        std::function<void()> popUp = [&] {
            if (!window)
                return;
            auto *dialog = new QDialog(window);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            (new QVBoxLayout(dialog))->addWidget(new QPushButton(QStringLiteral("Later"), dialog));
            ++shownCount;
            if (shownCount < 3)
                QObject::connect(dialog, &QDialog::rejected, window,
                                 [&] { QTimer::singleShot(150, window, popUp); });
            DialogBackdrop::present(dialog, window);
        };
        popUp();
        QTRY_VERIFY(QApplication::focusWidget() &&
                    QApplication::focusWidget()->objectName() != QLatin1String("pageSearch"));
        QStringList got;
        for (const walk::Finding &f : walk::typingFindings(shown.get()))
            got << f.key() + QLatin1Char('|') + f.detail;
        QCOMPARE(got, QStringList());
        QCOMPARE(shownCount, 3);
    }

    // A field that says it is a search but is a picker's face (no focus by design) is left out.
    void pickerFaceIsNoSearch()
    {
        const std::unique_ptr<QWidget> shown = page(false);
        QVERIFY(shown);
        auto *search = shown->findChild<QLineEdit *>(QStringLiteral("pageSearch"));
        search->setFocusPolicy(Qt::NoFocus);
        QVERIFY(walk::searchFields(shown.get()).isEmpty());
        QVERIFY(walk::typingFindings(shown.get()).isEmpty());
    }

    // A list whose rows are wider than its viewport (they run under its scroll bar) is a
    // finding; rows as wide as the list give is none.
    void rowsWiderThanTheList_data()
    {
        QTest::addColumn<bool>("optionWidth");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("rows the list's width") << false << QStringList();
        QTest::newRow("rows the option's width")
            << true << QStringList{QStringLiteral("rows wider than list|page/rows")};
    }
    void rowsWiderThanTheList()
    {
        QFETCH(bool, optionWidth);
        QFETCH(QStringList, kinds);
        QWidget window;
        window.setObjectName(QStringLiteral("page"));
        window.resize(300, 200);
        auto *layout = new QVBoxLayout(&window);
        auto *list = new QListView(&window);
        list->setObjectName(QStringLiteral("rows"));
        auto *model = new QStringListModel(
            QStringList(30, QStringLiteral("row")), list);
        list->setModel(model);
        list->setItemDelegate(new RowDelegate(optionWidth, list));
        layout->addWidget(list);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        QStringList got;
        for (const walk::Finding &f : walk::inspect(&window))
            if (f.kind == QLatin1String("rows wider than list"))
                got << f.key();
        QCOMPARE(got, kinds);
    }

    // A sheet whose content needs more height than its panel, with no way to scroll, is cut; a
    // text that wraps is measured at the width it has, where it needs less than its size hint.
    void cutSheet_data()
    {
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<bool>("wrappedText");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("fits") << 80 << false << QStringList();
        QTest::newRow("taller than the panel")
            << 300 << false << QStringList{QStringLiteral("cut sheet|QWidget/sheetPanel/content")};
        QTest::newRow("wrapped text that fits at its width") << 0 << true << QStringList();
    }
    void cutSheet()
    {
        QFETCH(int, contentHeight);
        QFETCH(bool, wrappedText);
        QFETCH(QStringList, kinds);
        QWidget window;
        window.resize(600, 400);
        auto *panel = new QWidget(&window);
        panel->setObjectName(QStringLiteral("sheetPanel"));
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("content"));
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        if (wrappedText) {
            // Wide, it takes two lines; its size hint asks for the height of many more.
            auto *text = new QLabel(QString(40, QLatin1Char(' ')).replace(
                QLatin1Char(' '), QStringLiteral("word ")));
            text->setWordWrap(true);
            column->addWidget(text);
        } else {
            auto *block = new QWidget;
            block->setMinimumHeight(contentHeight);
            column->addWidget(block);
        }
        layout->addWidget(content);
        const int height = wrappedText ? content->heightForWidth(580) + 4 : 120;
        panel->setGeometry(10, 10, 580, height);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (wrappedText)
            QVERIFY(content->sizeHint().height() > height + 2); // the old measure cut it
        QStringList got;
        for (const walk::Finding &f : walk::inspect(&window))
            if (f.kind == QLatin1String("cut sheet"))
                got << f.key();
        QCOMPARE(got, kinds);
    }

    // A scroll area that never scrolls sideways, holding content wider than its view, cuts it;
    // the same content in a view wide enough, or with a sideways bar, is no finding.
    void cutSideways_data()
    {
        QTest::addColumn<int>("contentWidth");
        QTest::addColumn<Qt::ScrollBarPolicy>("policy");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("fits") << 200 << Qt::ScrollBarAlwaysOff << QStringList();
        QTest::newRow("wider, sideways bar") << 500 << Qt::ScrollBarAsNeeded << QStringList();
        QTest::newRow("wider, no sideways bar")
            << 500 << Qt::ScrollBarAlwaysOff << QStringList{QStringLiteral("cut sideways|page/pane")};
    }
    void cutSideways()
    {
        QFETCH(int, contentWidth);
        QFETCH(Qt::ScrollBarPolicy, policy);
        QFETCH(QStringList, kinds);
        QWidget window;
        window.setObjectName(QStringLiteral("page"));
        window.resize(300, 200);
        auto *layout = new QVBoxLayout(&window);
        auto *area = new QScrollArea(&window);
        area->setObjectName(QStringLiteral("pane"));
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(policy);
        auto *content = new QWidget;
        content->setMinimumWidth(contentWidth);
        area->setWidget(content);
        layout->addWidget(area);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList got;
        for (const walk::Finding &f : walk::inspect(&window))
            if (f.kind == QLatin1String("cut sideways"))
                got << f.key();
        QCOMPARE(got, kinds);
    }

    // A button or text field whose padding (a style sheet's, as the application's) leaves its
    // text less than its height is clipped; the same with the height the padding needs is not.
    void squeezedByPadding_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("squeezed");
        QTest::addColumn<QStringList>("findings");
        const QString button = QStringLiteral("clipped|page/field \"Save\"");
        const QString field = QStringLiteral("clipped|page/field");
        QTest::newRow("button, roomy") << QStringLiteral("QPushButton") << false << QStringList();
        QTest::newRow("button in a low bar") << QStringLiteral("QPushButton") << true << QStringList{button};
        QTest::newRow("self-painted button in a low bar") << QStringLiteral("PaintedButton") << true << QStringList();
        QTest::newRow("line edit, roomy") << QStringLiteral("QLineEdit") << false << QStringList();
        QTest::newRow("line edit, low") << QStringLiteral("QLineEdit") << true << QStringList{field};
        QTest::newRow("plain text edit, roomy") << QStringLiteral("QPlainTextEdit") << false << QStringList();
        QTest::newRow("plain text edit, low") << QStringLiteral("QPlainTextEdit") << true << QStringList{field};
        QTest::newRow("read-only text edit, roomy") << QStringLiteral("QTextEdit") << false << QStringList();
        QTest::newRow("read-only text edit, low") << QStringLiteral("QTextEdit") << true << QStringList{field};
    }
    void squeezedByPadding()
    {
        QFETCH(QString, type);
        QFETCH(bool, squeezed);
        QFETCH(QStringList, findings);
        QWidget window;
        window.setObjectName(QStringLiteral("page"));
        window.resize(400, 300);
        auto *layout = new QVBoxLayout(&window);
        QWidget *w = nullptr;
        int low = 36; // the padding and border take 34 of it
        if (type == QLatin1String("QPushButton") || type == QLatin1String("PaintedButton")) {
            w = type == QLatin1String("QPushButton") ? new QPushButton(QStringLiteral("Save"), &window)
                                                     : new PaintedButton(QStringLiteral("Save"), &window);
            w->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid gray; padding: 14px 24px; }"));
            low = 32; // 30 of it padding and border
        } else if (type == QLatin1String("QLineEdit")) {
            w = new QLineEdit(QStringLiteral("Asha Verma"), &window);
            w->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid gray; padding: 16px; }"));
        } else if (type == QLatin1String("QPlainTextEdit")) {
            w = new QPlainTextEdit(QStringLiteral("Hello, I want to know more"), &window);
            w->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid gray; padding: 16px; }"));
        } else {
            auto *edit = new QTextEdit(QStringLiteral("Hello, I want to know more"), &window);
            edit->setReadOnly(true);
            edit->setStyleSheet(QStringLiteral("QTextEdit { border: 1px solid gray; padding: 16px; }"));
            w = edit;
        }
        w->setObjectName(QStringLiteral("field"));
        if (squeezed)
            w->setFixedHeight(low);
        else
            w->setMinimumHeight(w->sizeHint().height());
        layout->addWidget(w);
        layout->addStretch();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList got;
        for (const walk::Finding &f : walk::inspect(&window))
            if (f.kind == QLatin1String("clipped"))
                got << f.key();
        QCOMPARE(got, findings);
    }

    // What a press opens is looked at and closed again: a sheet confined to the 50 px bar of
    // the button that opened it (a menu's entry run in a loop of its own too) and a dialog that
    // neither Escape nor its Cancel closes are findings; a sheet over the whole page is none.
    void presses_data()
    {
        QTest::addColumn<QString>("opens");
        QTest::addColumn<QStringList>("findings");
        QTest::addColumn<int>("openings");
        QTest::newRow("sheet over the page")
            << QStringLiteral("sheet over the page") << QStringList() << 1;
        QTest::newRow("sheet in the bar")
            << QStringLiteral("sheet in the bar")
            << QStringList{QStringLiteral("Add Note|partial sheet|QStackedWidget/page/actionBar"),
                           QStringLiteral("Add Note|lost typing")}
            << 1;
        QTest::newRow("menu entry opening a sheet in the bar")
            << QStringLiteral("menu entry")
            // The menu is wider than the window: partly outside it.
            << QStringList{QStringLiteral("More|outside|actionBar/QToolButton/QMenu"),
                           QStringLiteral(
                               "More / Add Note|partial sheet|QStackedWidget/page/actionBar"),
                           QStringLiteral("More / Add Note|lost typing")}
            << 2;
        QTest::newRow("dialog closed by its Cancel")
            << QStringLiteral("dialog closed by its Cancel")
            << QStringList{QStringLiteral("Add Note|no escape|window/dialogBackdrop/stubborn")}
            << 1;
        QTest::newRow("dialog that cannot be closed")
            << QStringLiteral("dialog that cannot be closed")
            << QStringList{QStringLiteral("Add Note|cannot close|window/dialogBackdrop/stubborn")}
            << 1;
    }
    void presses()
    {
        QFETCH(QString, opens);
        QFETCH(QStringList, findings);
        QFETCH(int, openings);
        PressPage shown(opens);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QVERIFY(shown.page);
        int pictures = 0;
        walk::PressHooks hooks;
        hooks.settle = [] { QTest::qWait(50); };
        hooks.picture = [&](const QString &, QWidget *) {
            ++pictures;
            return shown.window.grab().toImage();
        };
        const walk::Presses got = walk::pressFindings(shown.page, &shown.nav, hooks);
        QStringList keys;
        for (const auto &[press, f] : got.findings)
            // Where a typing fault lies depends on the style's frames; that it is one does not.
            keys << press + QLatin1Char('|') +
                        (f.kind == QLatin1String("lost typing") ? f.kind : f.key());
        keys.removeIf([](const QString &k) {
            return k.contains(QLatin1String("|clipped|")) ||
                   k.contains(QLatin1String("|cut sheet|"));
        });
        QVERIFY2(keys == findings, qPrintable(keys.join(QLatin1String("; "))));
        QCOMPARE(got.openings, openings);
        QCOMPARE(pictures, openings);
        // Everything it opened is closed again and the page is on top.
        QCOMPARE(got.page, shown.page.data());
        QVERIFY(shown.nav.isTopRoute(shown.page));
        for (SheetHost *sheet : shown.window.findChildren<SheetHost *>())
            QVERIFY(!sheet->isOpen());
        for (QDialog *dialog : shown.window.findChildren<QDialog *>())
            QVERIFY(!dialog->isVisible());
    }

    // What a press opens is looked at once the walk's wait after the press has settled it,
    // also when that wait is a long one (a slow machine): never while it still loads.
    void aPressLooksOnceSettled()
    {
        PressPage shown(QStringLiteral("sheet that loads"));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        const auto loading = [&] {
            auto *state = shown.window.findChild<LoadedStateView *>(QStringLiteral("loadingNote"));
            return state && state->phase() == LoadedStateView::Phase::Loading;
        };
        walk::PressHooks hooks;
        hooks.settle = [&] { (void)QTest::qWaitFor([&] { return !loading(); }, 3000); };
        QStringList pictured;
        hooks.picture = [&](const QString &press, QWidget *) {
            pictured << press + (loading() ? QStringLiteral(" loading") : QString());
            return QImage();
        };
        const walk::Presses got = walk::pressFindings(shown.page, &shown.nav, hooks);
        QCOMPARE(pictured, QStringList{QStringLiteral("Add Note")});
        QCOMPARE(got.openings, 1);
    }

    // What moves is told until it ends of itself: a finite animation however long, an
    // entrance still in its delay; a spinner that loops for ever is not. Waiting for them
    // waits them out, and tells one still running at the cap.
    void animating()
    {
        QWidget window;
        window.setObjectName(QStringLiteral("window"));
        window.resize(200, 100);
        auto *row = new QLabel(QStringLiteral("Anita Desai"), &window);
        row->setObjectName(QStringLiteral("row"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(walk::animating().isEmpty());

        auto *spinner = new QVariantAnimation(&window);
        spinner->setDuration(800);
        spinner->setLoopCount(-1);
        spinner->start();
        QVERIFY(walk::animating().isEmpty());
        QVERIFY(!walk::waitForAnimations(100));

        auto *count = new QVariantAnimation(row);
        count->setObjectName(QStringLiteral("countUp"));
        count->setStartValue(0.0);
        count->setEndValue(1.0);
        count->setDuration(600);
        count->setLoopCount(3); // 1.8 s in all
        count->start();
        QCOMPARE(walk::animating(), QStringList{QStringLiteral("countUp of window/row")});
        QElapsedTimer clock;
        clock.start();
        QVERIFY(walk::waitForAnimations(5000));
        QVERIFY(clock.elapsed() >= 1500);
        QVERIFY(walk::animating().isEmpty());

        effects::enter(row, 300, 200, QPoint(0, 10));
        QVERIFY(!walk::animating().isEmpty()); // still in its delay
        QTRY_VERIFY(walk::animating().isEmpty() && !row->graphicsEffect());

        count->setLoopCount(1);
        count->setDuration(3000);
        count->start();
        QTest::ignoreMessage(QtWarningMsg,
                             "walk: still animating after 0 s: countUp of window/row");
        QVERIFY(walk::waitForAnimations(200));
        count->stop();
        spinner->stop();
    }

    // The walk's wait: a condition already true handles no event; one an event or another
    // thread makes true (no event for this thread) ends the wait; one that never holds ends it
    // at its bound, no sooner.
    void waitUntil()
    {
        bool posted = false;
        QTimer::singleShot(0, this, [&posted] { posted = true; });
        QVERIFY(walk::waitUntil([] { return true; }, 1000));
        QVERIFY(!posted);
        QVERIFY(walk::waitUntil([&posted] { return posted; }, 1000));

        std::atomic<bool> done = false;
        std::unique_ptr<QThread> worker(QThread::create([&done] {
            QThread::msleep(30);
            done = true;
        }));
        worker->start();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(walk::waitUntil([&done] { return done.load(); }, 5000));
        QVERIFY(clock.elapsed() < 5000);
        worker->wait();

        clock.restart();
        QVERIFY(!walk::waitUntil([] { return false; }, 100));
        QVERIFY(clock.elapsed() >= 100);
    }

    // A page reloaded by its Refresh button with the backend out of reach: a refresh or a Try
    // again that loads its view afresh hides the rows, a finding; one that loads the same view
    // again keeps them. A page that swallows the failure of its reload and shows itself empty
    // is a finding too. A page with no way to reload (a form loaded once) is left alone. Where
    // a reload fails as a failure, the rows are back when the check ends.
    void reload_data()
    {
        QTest::addColumn<bool>("refreshAsSameView");
        QTest::addColumn<bool>("retryAsSameView");
        QTest::addColumn<bool>("refreshButton");
        QTest::addColumn<bool>("failureShowsEmpty");
        QTest::addColumn<QStringList>("findings");
        QTest::newRow("same view again") << true << true << true << false << QStringList();
        QTest::newRow("refresh as a new view")
            << false << true << true << false
            << QStringList{
                   QStringLiteral("reload drops rows|page/rows|a failed reload shows Failed")};
        QTest::newRow("Try again as a new view")
            << true << false << true << false
            << QStringList{QStringLiteral(
                   "reload drops rows|page/rows|Try again, failing again, shows Failed")};
        QTest::newRow("a failed reload read as empty")
            << true << true << true << true
            << QStringList{
                   QStringLiteral("reload drops rows|page/rows|a failed reload shows Empty")};
        QTest::newRow("no way to reload") << false << false << false << false << QStringList();
    }
    void reload()
    {
        QFETCH(bool, refreshAsSameView);
        QFETCH(bool, retryAsSameView);
        QFETCH(bool, refreshButton);
        QFETCH(bool, failureShowsEmpty);
        QFETCH(QStringList, findings);
        QWidget window;
        window.setObjectName(QStringLiteral("page"));
        auto *layout = new QVBoxLayout(&window);
        auto *rows = new LoadedStateView(new QLineEdit, &window);
        rows->setObjectName(QStringLiteral("rows"));
        bool unreachable = false;
        const auto load = [&](bool sameView) {
            const int run = sameView ? rows->beginReload() : rows->begin();
            QTimer::singleShot(10, rows, [&, run] {
                if (unreachable && failureShowsEmpty)
                    rows->succeed(run, 0); // the failure swallowed: no rows
                else if (unreachable)
                    rows->fail(run, QStringLiteral("Connection refused"));
                else
                    rows->succeed(run, 3);
            });
        };
        if (refreshButton) {
            auto *refresh = new QPushButton(&window);
            refresh->setToolTip(QStringLiteral("Refresh"));
            layout->addWidget(refresh);
            QObject::connect(refresh, &QPushButton::clicked, rows,
                             [&] { load(refreshAsSameView); });
        }
        layout->addWidget(rows);
        QObject::connect(rows, &LoadedStateView::retryRequested, rows,
                         [&] { load(retryAsSameView); });
        rows->succeed(rows->begin(), 3);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto settle = [&] { QTRY_VERIFY(rows->phase() != LoadedStateView::Phase::Loading); };
        QStringList got;
        for (const walk::Finding &f : walk::reloadFindings(
                 &window, [&](bool on) { unreachable = on; }, settle))
            got << f.key() + QLatin1Char('|') + f.detail;
        QCOMPARE(got, findings);
        if (!failureShowsEmpty)
            QCOMPARE(rows->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(!unreachable);
    }

    // A page as a failed first load left it: a figure reading zero outside the failure is a
    // finding, and so is a block that reads as an empty list; the failure's own text, the
    // not-current notice, a snack and what the user types are not.
    void failedLoad_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("findings");
        const QString zero = QStringLiteral("zero under failure|page/figure");
        QTest::newRow("a name alone") << QStringLiteral("All") << QStringList();
        QTest::newRow("a count") << QStringLiteral("All 0") << QStringList{zero};
        QTest::newRow("a count in brackets") << QStringLiteral("Pending (0)") << QStringList{zero};
        QTest::newRow("a tile") << QStringLiteral("0 • ₹0.00") << QStringList{zero};
        QTest::newRow("a sum") << QStringLiteral("Total: ₹0") << QStringList{zero};
        QTest::newRow("a rate") << QStringLiteral("0.0%") << QStringList{zero};
        QTest::newRow("rich text") << QStringLiteral("<b>0</b> open") << QStringList{zero};
        QTest::newRow("a figure that is no zero") << QStringLiteral("10 • ₹0.50") << QStringList();
        QTest::newRow("a time and an id") << QStringLiteral("10:00 AM, INV-2026-0001")
                                          << QStringList();
    }
    void failedLoad()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, findings);
        QWidget page;
        page.setObjectName(QStringLiteral("page"));
        auto *layout = new QVBoxLayout(&page);
        auto *figure = new QLabel(text);
        figure->setObjectName(QStringLiteral("figure"));
        layout->addWidget(figure);
        auto *rows = new LoadedStateView(new QLabel(QStringLiteral("0 rows")), &page);
        layout->addWidget(rows);
        rows->fail(rows->begin(), QStringLiteral("Could not reach 0 servers"));
        auto *notice = new NotCurrentNotice(&page);
        notice->setMessage(QStringLiteral("0 answers"));
        layout->addWidget(notice);
        auto *typed = new QLineEdit(QStringLiteral("0"));
        layout->addWidget(typed);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QStringList got;
        for (const walk::Finding &f : walk::failedLoadFindings(&page))
            got << f.key();
        QCOMPARE(got, findings);

        // A block that took the failure for an empty answer.
        rows->succeed(rows->begin(), 0);
        got.clear();
        for (const walk::Finding &f : walk::failedLoadFindings(&page))
            got << f.kind;
        QVERIFY2(got.contains(QStringLiteral("empty under failure")), qPrintable(got.join(',')));
    }

    // With the backend away, a press that asks for another view and whose load fails must tell
    // it: swallowed (the previous rows on show) or read as an empty list or a zero count, a
    // finding; an error block or the not-current notice tells it. A press that sends nothing or
    // writes is not judged. A chosen chip is not pressed. The backend is back at the end.
    void otherView_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("findings");
        const QString untold = QStringLiteral("untold failure|");
        QTest::newRow("chip, swallowed")
            << QStringLiteral("chip") << QStringLiteral("swallowed")
            << QStringList{QStringLiteral("Pending|") + untold + QStringLiteral("page/chips/pendingChip")};
        QTest::newRow("chip, error block") << QStringLiteral("chip") << QStringLiteral("error block")
                                           << QStringList();
        QTest::newRow("chip, the error block again after a failure")
            << QStringLiteral("chip") << QStringLiteral("error block after a failure")
            << QStringList();
        QTest::newRow("chip, swallowed after a failure")
            << QStringLiteral("chip") << QStringLiteral("swallowed after a failure")
            << QStringList{QStringLiteral("Pending|") + untold + QStringLiteral("page/chips/pendingChip")};
        QTest::newRow("chip, not-current notice")
            << QStringLiteral("chip") << QStringLiteral("notice") << QStringList();
        QTest::newRow("chip, read as empty")
            << QStringLiteral("chip") << QStringLiteral("empty")
            << QStringList{QStringLiteral("Pending|") + untold + QStringLiteral("page/chips/pendingChip"),
                           QStringLiteral("Pending|empty under failure|QStackedWidget/page/rows")};
        QTest::newRow("chip, error block and a zero count")
            << QStringLiteral("chip") << QStringLiteral("zero")
            << QStringList{QStringLiteral("Pending|zero under failure|QStackedWidget/page/count")};
        QTest::newRow("chip that sends nothing")
            << QStringLiteral("chip") << QStringLiteral("nothing sent") << QStringList();
        QTest::newRow("chip that writes") << QStringLiteral("chip") << QStringLiteral("write")
                                          << QStringList();
        QTest::newRow("tab, swallowed")
            << QStringLiteral("tab") << QStringLiteral("swallowed")
            << QStringList{QStringLiteral("tab Closed|") + untold + QStringLiteral("QStackedWidget/page/tabs")};
        QTest::newRow("chip with a menu, swallowed")
            << QStringLiteral("menu chip") << QStringLiteral("swallowed")
            << QStringList{QStringLiteral("Any risk / High|") + untold +
                           QStringLiteral("page/chips/riskChip")};
        QTest::newRow("next period, swallowed")
            << QStringLiteral("next") << QStringLiteral("swallowed")
            << QStringList{QStringLiteral("Next month|") + untold + QStringLiteral("page/chips/nextMonth")};
        QTest::newRow("next period, error block")
            << QStringLiteral("next") << QStringLiteral("error block") << QStringList();
        QTest::newRow("drop-down, swallowed")
            << QStringLiteral("dropdown") << QStringLiteral("swallowed")
            << QStringList{QStringLiteral("choose in statusFilter|") + untold +
                           QStringLiteral("page/chips/statusFilter")};
    }
    void otherView()
    {
        QFETCH(QString, control);
        QFETCH(QString, outcome);
        QFETCH(QStringList, findings);
        ViewPage shown(control, outcome);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QVERIFY(shown.page);
        QStringList downs;
        walk::ViewHooks hooks;
        hooks.down = [&](bool down) { downs << (down ? QStringLiteral("down") : QStringLiteral("up")); };
        hooks.settle = [&] { QTRY_COMPARE(shown.pending, 0); };
        int pictures = 0;
        hooks.picture = [&](const QString &) { ++pictures; };
        const walk::ViewPresses got = walk::otherViewFindings(shown.page, &shown.nav, hooks);
        QStringList keys;
        for (const auto &[press, f] : got.findings)
            keys << press + QLatin1Char('|') + f.key();
        QVERIFY2(keys == findings, qPrintable(keys.join(QLatin1String("; "))));
        // Only the control not chosen yet was pressed, once.
        QCOMPARE(got.presses, 1);
        QCOMPARE(pictures, findings.isEmpty() ? 0 : 1);
        QCOMPARE(downs, (QStringList{QStringLiteral("down"), QStringLiteral("up")}));
    }

    // With the backend away, each sheet and dialog the page opened is opened again: one whose
    // list's load fails must tell it in what opened or over the window (a failure line with
    // Retry, a failure snack), and a count in it must not read 0 under the failure; one that
    // sends nothing is not judged. A press that then opens nothing must tell it too. What
    // opened is closed and the backend is back at the end.
    void openingsAway_data()
    {
        QTest::addColumn<QString>("opens");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("findings");
        const QString untold = QStringLiteral("untold failure|");
        QTest::newRow("sheet whose drop-down's load fails silently")
            << QStringLiteral("sheet") << QStringLiteral("swallowed")
            << QStringList{QStringLiteral("New task|") + untold + QStringLiteral("New task")};
        QTest::newRow("sheet with a failure line and Retry")
            << QStringLiteral("sheet") << QStringLiteral("failure line") << QStringList();
        QTest::newRow("sheet that shows its failure line a moment later")
            << QStringLiteral("sheet") << QStringLiteral("late failure line") << QStringList();
        QTest::newRow("sheet with a failure line and a zero count")
            << QStringLiteral("sheet") << QStringLiteral("zero")
            << QStringList{QStringLiteral("New task|zero under failure|") +
                           QStringLiteral("qt_scrollarea_viewport/taskForm/assigneeCount")};
        QTest::newRow("sheet that sends nothing")
            << QStringLiteral("sheet") << QStringLiteral("nothing sent") << QStringList();
        QTest::newRow("declared dialog that tells by a failure snack")
            << QStringLiteral("dialog") << QStringLiteral("snack") << QStringList();
        QTest::newRow("declared dialog whose drop-down's load fails silently")
            << QStringLiteral("dialog") << QStringLiteral("swallowed")
            << QStringList{QStringLiteral("task dialog|") + untold + QStringLiteral("task dialog")};
        QTest::newRow("press that asks first and then opens nothing, silently")
            << QStringLiteral("detail") << QStringLiteral("swallowed")
            << QStringList{QStringLiteral("New task|") + untold + QStringLiteral("New task")};
    }
    void openingsAway()
    {
        QFETCH(QString, opens);
        QFETCH(QString, outcome);
        QFETCH(QStringList, findings);
        OpenPage shown(opens, outcome);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QVERIFY(shown.page);
        const auto settle = [&] {
            QTRY_COMPARE(shown.pending, 0);
            QTest::qWait(50);
        };
        // The openings as the walk finds them with the backend in reach: the presses, then the
        // declared openers.
        walk::PressHooks press;
        press.settle = settle;
        press.picture = [](const QString &, QWidget *) { return QImage(); };
        QList<walk::OpenedBy> openings = walk::pressFindings(shown.page, &shown.nav, press).opened;
        for (const auto &[name, open] : screen_openers::of(shown.page)) {
            open();
            settle();
            QWidget *what = walk::sheetOrDialogOver(&shown.window);
            QVERIFY(what);
            openings.append({name, {}, {}, open, walk::failedLoadKeys(what)});
            qobject_cast<QDialog *>(what)->reject();
        }
        QCOMPARE(openings.size(), 1);

        QStringList downs;
        walk::ViewHooks hooks;
        hooks.down = [&](bool down) {
            shown.away = down;
            downs << (down ? QStringLiteral("down") : QStringLiteral("up"));
        };
        hooks.settle = settle;
        int pictures = 0;
        hooks.picture = [&](const QString &) { ++pictures; };
        const walk::ViewPresses got =
            walk::awayOpeningFindings(shown.page, &shown.nav, openings, hooks);
        QStringList keys;
        for (const auto &[name, f] : got.findings)
            keys << name + QLatin1Char('|') + f.key();
        QVERIFY2(keys == findings, qPrintable(keys.join(QLatin1String("; "))));
        QCOMPARE(got.presses, 1);
        QCOMPARE(pictures, findings.isEmpty() ? 0 : 1);
        QCOMPARE(downs, (QStringList{QStringLiteral("down"), QStringLiteral("up")}));
        // Nothing it opened is left open.
        QVERIFY(!walk::sheetOrDialogOver(&shown.window));
        SnackBar::hideAll();
    }

    // What is looked at while a failed reload shows (the room its notice takes) is looked at
    // with the notice on show, and what it finds counts with the rest.
    void reloadLooksWhileTheNoticeShows()
    {
        QWidget window;
        window.setObjectName(QStringLiteral("page"));
        auto *layout = new QVBoxLayout(&window);
        auto *rows = new LoadedStateView(new QLineEdit, &window);
        rows->setObjectName(QStringLiteral("rows"));
        bool unreachable = false;
        const auto load = [&] {
            const int run = rows->beginReload();
            QTimer::singleShot(10, rows, [&, run] {
                if (unreachable)
                    rows->fail(run, QStringLiteral("Connection refused"));
                else
                    rows->succeed(run, 3);
            });
        };
        auto *refresh = new QPushButton(QStringLiteral("Refresh"), &window);
        layout->addWidget(refresh);
        QObject::connect(refresh, &QPushButton::clicked, rows, load);
        QObject::connect(rows, &LoadedStateView::retryRequested, rows, load);
        layout->addWidget(rows);
        rows->succeed(rows->begin(), 3);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto settle = [&] { QTRY_VERIFY(rows->phase() != LoadedStateView::Phase::Loading); };
        QStringList seen;
        const auto looked = [&] {
            const auto *notice = rows->findChild<QWidget *>(QStringLiteral("loadedStateStale"));
            seen << (notice && notice->isVisible() ? QStringLiteral("notice")
                                                   : QStringLiteral("none"));
            return QList<walk::Finding>{{QStringLiteral("needs room"), QStringLiteral("page"), {}}};
        };
        QStringList got;
        for (const walk::Finding &f : walk::reloadFindings(
                 &window, [&](bool on) { unreachable = on; }, settle, looked))
            got << f.key();
        // After the failed refresh, and after its Try again failing again.
        QCOMPARE(seen, (QStringList{QStringLiteral("notice"), QStringLiteral("notice")}));
        QCOMPARE(got, (QStringList{QStringLiteral("needs room|page"),
                                   QStringLiteral("needs room|page")}));
        QCOMPARE(rows->phase(), LoadedStateView::Phase::Rows);
    }

    // A window given 400x300 holding a stack of pages: a page (or one left below it) whose least
    // size is more than the window gives it is a finding naming the widget that makes it so; a
    // window that grew past its size is one too; a long form in a scroll area is neither.
    void room_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("fixedWindow");
        QTest::addColumn<QStringList>("findings");
        const QString tall =
            QStringLiteral("needs room|QWidget#shown: QStackedWidget/shown/tallPart");
        QTest::newRow("fits") << QStringLiteral("fits") << true << QStringList();
        QTest::newRow("long form that scrolls")
            << QStringLiteral("scrolls") << true << QStringList();
        QTest::newRow("taller than its room")
            << QStringLiteral("tall") << true << QStringList{tall};
        QTest::newRow("taller, the window let grow")
            << QStringLiteral("tall") << false
            << QStringList{QStringLiteral("window grew|walkWindow"), tall};
        QTest::newRow("a tall page below the one on show")
            << QStringLiteral("below") << true
            << QStringList{
                   QStringLiteral("needs room|QWidget#below: QStackedWidget/below/tallPart")};
        QTest::newRow("wider than its room")
            << QStringLiteral("wide") << true
            << QStringList{QStringLiteral("needs room|QWidget#shown: QStackedWidget/shown/cells")};
    }
    void room()
    {
        QFETCH(QString, page);
        QFETCH(bool, fixedWindow);
        QFETCH(QStringList, findings);
        const QSize named(400, 300);
        QWidget window;
        window.setObjectName(QStringLiteral("walkWindow"));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *stack = new QStackedWidget(&window);
        layout->addWidget(stack);
        const auto pageWith = [stack](const QString &name, QWidget *part) {
            auto *p = new QWidget;
            p->setObjectName(name);
            auto *column = new QVBoxLayout(p);
            column->addWidget(new QLabel(QStringLiteral("Header"), p));
            column->addWidget(part);
            stack->addWidget(p);
            return p;
        };
        const auto tallPart = [] {
            auto *part = new QWidget;
            part->setObjectName(QStringLiteral("tallPart"));
            part->setMinimumHeight(500);
            return part;
        };
        if (page == QLatin1String("fits")) {
            pageWith(QStringLiteral("shown"), new QLabel(QStringLiteral("Body")));
        } else if (page == QLatin1String("scrolls")) {
            auto *scroll = new QScrollArea;
            scroll->setWidgetResizable(true);
            scroll->setWidget(tallPart());
            pageWith(QStringLiteral("shown"), scroll);
        } else if (page == QLatin1String("tall")) {
            pageWith(QStringLiteral("shown"), tallPart());
        } else if (page == QLatin1String("below")) {
            pageWith(QStringLiteral("below"), tallPart());
            stack->setCurrentWidget(
                pageWith(QStringLiteral("shown"), new QLabel(QStringLiteral("Body"))));
        } else {
            auto *cells = new QWidget;
            cells->setObjectName(QStringLiteral("cells"));
            auto *row = new QHBoxLayout(cells);
            for (int i = 0; i < 2; ++i) {
                auto *cell = new QLabel(QStringLiteral("Dr"), cells);
                cell->setFixedWidth(300);
                row->addWidget(cell);
            }
            pageWith(QStringLiteral("shown"), cells);
        }
        if (fixedWindow)
            window.setFixedSize(named);
        else
            window.resize(named);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList got;
        for (const walk::Finding &f :
             walk::sizeFindings(&window, named) + walk::roomFindings(stack, named))
            got << f.key();
        QCOMPARE(got, findings);
    }

    // Typed into a form and gone back: a page that leaves without asking is a finding; one with a
    // leave guard asks, keeps the typing on Keep editing and goes on Discard. A page whose only
    // field is a search has no form to ask about.
    void leaveAsking_data()
    {
        QTest::addColumn<bool>("guarded");
        QTest::addColumn<bool>("searchOnly");
        QTest::addColumn<QStringList>("findings");
        QTest::addColumn<bool>("left");
        QTest::newRow("form that leaves silently")
            << false << false
            << QStringList{QStringLiteral("leaves silently|walkForm/formBody/formName|the back "
                                          "control dropped the typing without asking")}
            << true;
        QTest::newRow("form that asks") << true << false << QStringList() << true;
        QTest::newRow("a search field only") << false << true << QStringList() << false;
        QTest::newRow("a field of a search panel") << false << false << QStringList() << false;
        QTest::newRow("a filter field") << false << false << QStringList() << false;
    }
    void leaveAsking()
    {
        QFETCH(bool, guarded);
        QFETCH(bool, searchOnly);
        QFETCH(QStringList, findings);
        QFETCH(bool, left);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *stack = new QStackedWidget(&window);
        layout->addWidget(stack);
        auto *nav = new Navigator(stack, &window);
        Navigator::setInstance(nav);
        const auto forget = qScopeGuard([] { Navigator::setInstance(nullptr); });
        nav->registerRoute(QStringLiteral("/below"), [](const QVariantMap &) { return new QWidget; });
        nav->registerRoute(QStringLiteral("/form"), [guarded, searchOnly](const QVariantMap &) {
            auto *form = new QWidget;
            form->setObjectName(QStringLiteral("walkForm"));
            auto *col = new QVBoxLayout(form);
            col->addWidget(page_back::button(Qt::black, form));
            auto *body = new QWidget(form);
            body->setObjectName(QTest::currentDataTag() == QByteArray("a field of a search panel")
                                    ? QStringLiteral("companySearchPanel")
                                    : QStringLiteral("formBody"));
            auto *fields = new QVBoxLayout(body);
            auto *name = new QLineEdit(body);
            name->setObjectName(searchOnly ? QStringLiteral("formSearch") : QStringLiteral("formName"));
            if (searchOnly)
                name->setPlaceholderText(QStringLiteral("Search departments"));
            if (QTest::currentDataTag() == QByteArray("a filter field"))
                name->setPlaceholderText(QStringLiteral("Filter by name or code"));
            fields->addWidget(name);
            col->addWidget(body);
            if (guarded)
                new LeaveGuard(body);
            return form;
        });
        window.resize(500, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        detach(nav->push(QStringLiteral("/below")));
        detach(nav->push(QStringLiteral("/form")));
        QTRY_COMPARE(nav->currentRoute(), QStringLiteral("/form"));
        QWidget *form = nav->currentPage();
        QTRY_VERIFY(page_back::backControl(form));
        const auto settle = [] { QTest::qWait(60); };
        QStringList got;
        for (const walk::Finding &f : walk::leaveFindings(form, nav, settle))
            got << f.key() + QLatin1Char('|') + f.detail;
        QCOMPARE(got, findings);
        QTRY_COMPARE(nav->currentRoute(), left ? QStringLiteral("/below") : QStringLiteral("/form"));
        for (QWidget *w : QApplication::allWidgets())
            QVERIFY(!(w->objectName() == QLatin1String("leaveGuardDialog") && w->isVisible()));
    }
};
NORVANE_TEST(TstWalkChecks)

#include "tst_walk_checks.moc"
