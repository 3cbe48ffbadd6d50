#include "walk_checks.h"

#include "features/shell/widgets/assistant_button.h"
#include "features/shell/widgets/nav_dock_frame.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/net/net.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/not_current_notice.h"
#include "core/widgets/side_scroll.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/page_back.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/screen_layout.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/tap_area.h"
#include "support/kept_place.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>

namespace walk {

namespace {

const QWidget *biggestPart(const QWidget *page, bool widthwise);

// A readable path for a widget: its object name, else its class, up to three levels.
QString pathOf(const QWidget *w)
{
    QStringList parts;
    for (int i = 0; w && i < 3; ++i, w = w->parentWidget()) {
        const QString name = w->objectName();
        parts.prepend(name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name);
    }
    return parts.join(QLatin1Char('/'));
}

// The part of w that its ancestors let show, in window coordinates.
QRect visiblePart(const QWidget *w, const QWidget *window)
{
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return r;
}

bool insideScrolledViewport(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()))
            if (area->viewport() == p)
                return true;
    return false;
}

// Inside a scroll area that can still scroll on down: the part at the bottom can be brought
// up from under anything floating there.
bool canScrollUp(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()))
            if (area->viewport() == p &&
                area->verticalScrollBar()->value() < area->verticalScrollBar()->maximum())
                return true;
    return false;
}

QString plainTextOf(const QLabel *label)
{
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
        QTextDocument doc;
        doc.setHtml(label->text());
        return doc.toPlainText();
    }
    return label->text();
}

// Cut on purpose: the text ends with an ellipsis and the whole of it is the tool tip.
bool deliberatelyCut(const QString &text, const QWidget *w)
{
    QString shown = text.trimmed();
    if (w->toolTip().trimmed() == shown)
        return true;
    if (!shown.endsWith(QChar(0x2026)))
        return false;
    shown.chop(1);
    return !w->toolTip().isEmpty() && w->toolTip().startsWith(shown.trimmed());
}

void checkLabel(const QLabel *label, QList<Finding> &out)
{
    if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull() ||
        qobject_cast<const ElidedLabel *>(label))
        return;
    const QString text = plainTextOf(label);
    if (text.contains(QLatin1Char('\n')) || text.trimmed().isEmpty())
        return;
    const QFontMetrics fm(label->font());
    const int need =
        fm.horizontalAdvance(text) + 2 * label->margin() + std::max(0, label->indent());
    const int have = label->contentsRect().width();
    if (need > have + 1 && !deliberatelyCut(text, label))
        out.append({QStringLiteral("clipped"),
                    pathOf(label) + QStringLiteral(" \"") + text.left(40) + QLatin1Char('"'),
                    QStringLiteral("needs %1 px, has %2").arg(need).arg(have)});
}

void checkButton(const QAbstractButton *button, QList<Finding> &out)
{
    // Buttons that paint themselves draw what they choose; the standard ones draw text().
    if (!qobject_cast<const QPushButton *>(button) && !qobject_cast<const QToolButton *>(button) &&
        !qobject_cast<const QCheckBox *>(button) && !qobject_cast<const QRadioButton *>(button))
        return;
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    if (text.trimmed().isEmpty())
        return;
    if (const auto *tool = qobject_cast<const QToolButton *>(button);
        tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return;
    const QFontMetrics fm(button->font());
    int need = fm.horizontalAdvance(text);
    if (!button->icon().isNull())
        need += button->iconSize().width() + 4;
    if (qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button))
        need += button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    const int have = button->contentsRect().width();
    if (need > have + 1 && !deliberatelyCut(text, button))
        out.append({QStringLiteral("clipped"),
                    pathOf(button) + QStringLiteral(" \"") + text.left(40) + QLatin1Char('"'),
                    QStringLiteral("needs %1 px, has %2").arg(need).arg(have)});
    // A push button's text shows in what its padding (the style sheet's included) leaves of
    // its height: a bar or a fixed height that squeezes the padding leaves the text a sliver.
    // Only the style's own push buttons: a class of ours draws its face as it chooses.
    if (button->metaObject() == &QPushButton::staticMetaObject) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const int room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).height();
        if (room + 2 < fm.height())
            out.append({QStringLiteral("clipped"),
                        pathOf(button) + QStringLiteral(" \"") + text.left(40) + QLatin1Char('"'),
                        QStringLiteral("needs %1 px high, has %2").arg(fm.height()).arg(room)});
    }
}

// A text field too low for one line of its text once its frame and padding are taken: a
// height fixed from the font alone leaves the text a sliver under the application's padding.
void checkTextField(QWidget *w, QList<Finding> &out)
{
    int need = 0;
    int room = 0;
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        if (edit->isReadOnly())
            option.state |= QStyle::State_ReadOnly;
        const QRect contents =
            edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        need = edit->fontMetrics().height();
        room = contents.height() - edit->textMargins().top() - edit->textMargins().bottom();
    } else if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w)) {
        auto *area = static_cast<QAbstractScrollArea *>(w);
        need = w->fontMetrics().lineSpacing();
        room = area->viewport()->height();
    } else {
        return;
    }
    if (room + 2 < need)
        out.append({QStringLiteral("clipped"), pathOf(w),
                    QStringLiteral("needs %1 px high, has %2").arg(need).arg(room)});
}

// WCAG's relative luminance and contrast ratio.
double luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A filled button whose text cannot be read on its fill (as red text on the app's blue), as
// it shows in its window's picture: the most common colour is the fill; nothing painted on it
// stands out from it (amber text on its own light wash, at 1.9, still reads).
void checkContrast(QAbstractButton *button, const QImage &windowShot, const QRect &shown,
                   QList<Finding> &out)
{
    if (!button->isEnabled() || button->text().trimmed().isEmpty() ||
        (!qobject_cast<QPushButton *>(button) && !qobject_cast<QToolButton *>(button)))
        return;
    // Under another widget (a sheet over the page) it is not what shows there.
    QWidget *top = button->window();
    const QWidget *atCentre = top->childAt(button->mapTo(top, button->rect().center()));
    if (atCentre != button && !button->isAncestorOf(atCentre))
        return;
    const qreal ratio = windowShot.devicePixelRatio();
    const QRectF area(QPointF(shown.topLeft()) * ratio, QSizeF(shown.size()) * ratio);
    const QImage shot = windowShot.copy(area.toRect()).convertToFormat(QImage::Format_RGB32);
    if (shot.width() < 8 || shot.height() < 8)
        return;
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x)
            ++counts[line[x] | 0xFF000000u];
    }
    QRgb fill = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            fill = it.key();
        }
    // A shaded face has no one fill to read against.
    if (most * 10 < shot.width() * shot.height() * 4)
        return;
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(it.key(), fill));
    if (best < 1.6)
        out.append({QStringLiteral("low contrast"),
                    pathOf(button) + QStringLiteral(" \"") + button->text().left(40) +
                        QLatin1Char('"'),
                    QStringLiteral("fill %1, best contrast %2")
                        .arg(QColor(fill).name())
                        .arg(best, 0, 'f', 2)});
}

// A widget's own look keyed to an object name that neither it nor anything inside it has: a
// look that never applies (as a panel whose caller renamed it after styling it). Sheets that
// name several widgets or kinds of widget are shared looks, whose parts may come later.
void checkStyleNames(QWidget *w, QList<Finding> &out)
{
    const QString sheet = w->styleSheet();
    if (!sheet.contains(QLatin1Char('#')) || qobject_cast<DialogBackdrop *>(w))
        return;
    static const QRegularExpression idRule(QStringLiteral("#([A-Za-z_][A-Za-z0-9_]*)"));
    QSet<QString> names;
    for (const QString &rule : sheet.split(QLatin1Char('}'))) {
        const qsizetype open = rule.indexOf(QLatin1Char('{'));
        if (open < 0)
            continue;
        auto it = idRule.globalMatch(rule.left(open));
        if (!it.hasNext())
            return; // a rule for a kind of widget: a shared look
        while (it.hasNext())
            names.insert(it.next().captured(1));
    }
    if (names.size() != 1)
        return;
    for (const QString &name : std::as_const(names)) {
        if (w->objectName() == name || w->findChild<QWidget *>(name))
            continue;
        out.append({QStringLiteral("dead style"), pathOf(w) + QStringLiteral(" #") + name,
                    QStringLiteral("no widget named %1 in it").arg(name)});
    }
}

} // namespace

QList<Finding> inspect(QWidget *window, const QWidget *within, const QImage &windowShot)
{
    QList<Finding> out;
    if (!window)
        return out;
    const QRect bounds = window->rect().adjusted(-1, -1, 1, 1);
    // Each window's picture, taken once, for what its buttons look like. Taking one polishes and
    // lays out what was pending, which may rebuild (and delete) widgets: the window's own is taken
    // before its widgets are listed, and a widget gone by its turn is passed over.
    QHash<QWidget *, QImage> shots;
    shots.insert(window, windowShot.isNull() ? window->grab().toImage() : windowShot);
    const auto shotOf = [&shots](QWidget *top) -> const QImage & {
        auto it = shots.find(top);
        if (it == shots.end())
            it = shots.insert(top, top->grab().toImage());
        return *it;
    };
    const QList<QWidget *> found = window->findChildren<QWidget *>();
    const QList<QPointer<QWidget>> all(found.cbegin(), found.cend());
    for (const QPointer<QWidget> &alive : all) {
        QWidget *w = alive.data();
        if (!w || !w->isVisible() || w->isWindow() ||
            (within && w != within && !within->isAncestorOf(w)))
            continue;
        const QRect shown = visiblePart(w, window);
        if (shown.isEmpty())
            continue; // scrolled away or hidden by its parent
        checkStyleNames(w, out);
        if (auto *label = qobject_cast<QLabel *>(w))
            checkLabel(label, out);
        else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            checkButton(button, out);
            QWidget *top = button->window();
            checkContrast(button, shotOf(top), visiblePart(button, top), out);
        } else
            checkTextField(w, out);
        if (!insideScrolledViewport(w, window)) {
            const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
            if (!bounds.contains(r) && w->parentWidget() == window)
                out.append({QStringLiteral("outside"), pathOf(w),
                            QStringLiteral("%1,%2 %3x%4")
                                .arg(r.x())
                                .arg(r.y())
                                .arg(r.width())
                                .arg(r.height())});
        }
        // A list of rows one under another whose rows are wider than the list: their right
        // ends run under its scroll bar or behind a sideways one.
        if (auto *list = qobject_cast<QListView *>(w);
            list && list->viewMode() == QListView::ListMode && !list->isWrapping() &&
            list->flow() == QListView::TopToBottom && list->model() &&
            list->model()->rowCount(list->rootIndex()) > 0) {
            const QRect first = list->visualRect(list->model()->index(0, 0, list->rootIndex()));
            if (first.isValid() && first.left() >= 0 &&
                first.right() >= list->viewport()->width() + 1)
                out.append({QStringLiteral("rows wider than list"), pathOf(list),
                            QStringLiteral("row %1 wide in %2").arg(first.width()).arg(
                                list->viewport()->width())});
        }
        // Content wider than a scroll area that never scrolls sideways: its right end is cut,
        // and a focus change scrolls it sideways with no bar to bring it back.
        if (auto *area = qobject_cast<QScrollArea *>(w);
            area && area->widget() && area->widget()->isVisibleTo(area) &&
            area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
            area->horizontalScrollBar()->maximum() > 1 && !side_scroll::wheelMovesSideways(area)) {
            const QWidget *part = biggestPart(area->widget(), true);
            out.append({QStringLiteral("cut sideways"), pathOf(area),
                        QStringLiteral("content %1 wide in %2%3")
                            .arg(area->widget()->width())
                            .arg(area->viewport()->width())
                            .arg(part == area->widget()
                                     ? QString()
                                     : QStringLiteral(", made wide by ") + pathOf(part))});
        }
        // A sheet cut short: content taller than its panel with no way to scroll.
        if (w->objectName() == QLatin1String("sheetPanel")) {
            const QList<QScrollArea *> areas = w->findChildren<QScrollArea *>();
            const bool scrolls = std::any_of(areas.cbegin(), areas.cend(), [](QScrollArea *a) {
                return a->verticalScrollBar()->maximum() > 0;
            });
            const QWidget *content =
                w->layout() && w->layout()->count() ? w->layout()->itemAt(0)->widget() : nullptr;
            // At the width it has: text that wraps needs less height there than its size hint.
            const int needs = !content                      ? 0
                              : content->hasHeightForWidth() ? content->heightForWidth(content->width())
                                                             : content->sizeHint().height();
            if (content && !scrolls && needs > w->height() + 2)
                out.append({QStringLiteral("cut sheet"), pathOf(content),
                            QStringLiteral("needs %1, has %2").arg(needs).arg(w->height())});
        }
    }
    // A control under the floating assistant button: a click on its covered part asks the
    // assistant instead.
    for (QWidget *assistant : window->findChildren<QWidget *>(QStringLiteral("assistantButton"))) {
        if (!assistant->isVisible())
            continue;
        const QRect pill = QRect(assistant->mapTo(window, QPoint(0, 0)), assistant->size())
                               .marginsRemoved(AssistantButton::shadowMargins());
        for (const QPointer<QWidget> &alive : all) {
            auto *button = qobject_cast<QAbstractButton *>(alive.data());
            // Only the frame's own content: a page pushed over the frame hides both.
            if (!button || !button->isEnabled() || button == assistant || within ||
                assistant->isAncestorOf(button) || !assistant->parentWidget()->isAncestorOf(button))
                continue;
            const QRect shown = visiblePart(button, window);
            if (shown.isEmpty() || !shown.intersects(pill) || canScrollUp(button, window))
                continue;
            // Under the assistant and on top of all else there (not under a page over it).
            const QRect under = shown.intersected(pill);
            const bool passesThrough = assistant->testAttribute(Qt::WA_TransparentForMouseEvents);
            assistant->setAttribute(Qt::WA_TransparentForMouseEvents, true);
            QWidget *top = window->childAt(under.center());
            assistant->setAttribute(Qt::WA_TransparentForMouseEvents, passesThrough);
            if (!top || (top != button && !button->isAncestorOf(top)))
                continue;
            out.append({QStringLiteral("covered"),
                        pathOf(button) + QStringLiteral(" \"") + button->text().left(40) +
                            QLatin1Char('"'),
                        QStringLiteral("%1x%2 of it under the assistant button")
                            .arg(shown.intersected(pill).width())
                            .arg(shown.intersected(pill).height())});
        }
    }
    // Pop-up windows over it (menus): painted with something.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible() || !(top->windowFlags() & Qt::Popup))
            continue;
        const QImage shot = top->grab().toImage();
        bool painted = false;
        const QRgb first = shot.isNull() ? 0 : shot.pixel(0, 0);
        for (int y = 0; y < shot.height() && !painted; y += 3)
            for (int x = 0; x < shot.width() && !painted; x += 3)
                painted = shot.pixel(x, y) != first;
        if (!painted)
            out.append({QStringLiteral("unpainted"), pathOf(top), QString()});
    }
    return out;
}

QList<QLineEdit *> searchFields(QWidget *page)
{
    QList<QLineEdit *> out;
    if (!page)
        return out;
    for (QLineEdit *edit : page->findChildren<QLineEdit *>()) {
        // A field that takes no focus is a button to a picker, not a place to type.
        if (!edit->isVisible() || !edit->isEnabled() || edit->isReadOnly() || !(edit->focusPolicy() & Qt::ClickFocus))
            continue;
        // Inside a drop-down's own list (its sheet) the search is the list's, not the page's.
        if (qobject_cast<QComboBox *>(edit->parentWidget()))
            continue;
        const auto *floating = edit->findChild<QLabel *>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly);
        const QString label = floating ? floating->text() : QString();
        const QString hint = edit->placeholderText();
        const bool says = edit->objectName().contains(QLatin1String("search"), Qt::CaseInsensitive) ||
                          hint.contains(QLatin1String("search"), Qt::CaseInsensitive) ||
                          label.contains(QLatin1String("search"), Qt::CaseInsensitive) ||
                          hint.startsWith(QLatin1String("Find "), Qt::CaseInsensitive) ||
                          label.startsWith(QLatin1String("Find "), Qt::CaseInsensitive);
        if (says)
            out << edit;
    }
    return out;
}

// Closes the pop-up menus and dialogs shown over window; whether there was any.
static bool dismissCovers(QWidget *window)
{
    bool closed = false;
    for (int i = 0; i < 10 && QApplication::activePopupWidget(); ++i) {
        QApplication::activePopupWidget()->close();
        closed = true;
    }
    for (QDialog *dialog : window->findChildren<QDialog *>())
        if (dialog->isVisible()) {
            dialog->reject();
            closed = true;
        }
    if (closed)
        QTest::qWait(120);
    return closed;
}

// Closes what came up over window on its own, in turn: the pop-ups of a page come one after
// another (a reminder, then the leads of someone who left, then a rejected deal), the next
// showing once the one before has closed. Whether there was any.
static bool dismissAllCovers(QWidget *window)
{
    bool closed = false;
    for (int round = 0; round < 8 && dismissCovers(window); ++round) {
        closed = true;
        // The next one shows after a look-up of its own.
        QTest::qWait(250);
    }
    return closed;
}

QList<Finding> typingFindings(QWidget *page)
{
    const QString noFocus = QStringLiteral("the field takes no focus");
    QList<Finding> out;
    const QList<QLineEdit *> fields = searchFields(page);
    QList<QPointer<QLineEdit>> kept(fields.cbegin(), fields.cend());
    for (const QPointer<QLineEdit> &edit : kept) {
        if (!edit || !edit->isVisible())
            continue;
        const QString where = pathOf(edit);
        QString fault = norvane::test::typingFault(edit, QStringLiteral("ram"));
        // What came up over the page on its own (reminders, a menu) holds the focus: a person
        // closes it all first and then types. One that comes up late, while the field is typed
        // in, is closed in turn and the typing tried again.
        bool covered = fault == noFocus;
        for (int again = 0; again < 3 && covered && edit && dismissAllCovers(edit->window());
             ++again) {
            if (!edit)
                break;
            fault = norvane::test::typingFault(edit, QStringLiteral("ram"));
            covered = !fault.isEmpty();
        }
        // A field closing the covers took away is not there to type in.
        if (!edit || !edit->isVisible() || !edit->isEnabled())
            continue;
        // One that says it is a search, shows and is enabled but still refuses the focus is
        // a finding as much as one that loses the typing (a picker's face takes no focus by
        // design and is no search field).
        if (!fault.isEmpty())
            out.append({QStringLiteral("lost typing"), where, fault});
    }
    return out;
}

QList<Finding> choiceFindings(QWidget *page, Navigator *nav, const std::function<void()> &settle)
{
    QList<Finding> out;
    if (!page)
        return out;
    const QString route = nav->currentRoute();
    QList<QPointer<QWidget>> dropdowns;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!qobject_cast<QComboBox *>(w) && !qobject_cast<SearchableDropdown *>(w))
            continue;
        if (w->isVisible() && w->isEnabled() && norvane::test::pageScrollArea(w))
            dropdowns << w;
    }
    int tried = 0;
    for (const QPointer<QWidget> &dropdown : std::as_const(dropdowns)) {
        if (tried >= 2)
            break;
        if (!dropdown || !dropdown->isVisible() || nav->currentPage() != page)
            continue;
        QScrollArea *area = norvane::test::pageScrollArea(dropdown);
        if (!area)
            continue;
        // The field near the top of the view, the page scrolled down to it.
        QScrollBar *bar = area->verticalScrollBar();
        bar->setValue(dropdown->mapTo(area->widget(), QPoint()).y() - 30);
        const int place = bar->value();
        if (place <= 0)
            continue;
        ++tried;
        const QString where = pathOf(dropdown);
        const QString name = dropdown->objectName();
        QPointer<QScrollArea> before(area);
        if (!norvane::test::chooseAnother(dropdown))
            continue;
        settle();
        if (nav->currentRoute() != route || !nav->isTopRoute(page)) {
            // The choice opened something (a confirmation, another page): not a place to keep.
            while (nav->currentPage() != page && nav->canPop() && nav->pop()) {
            }
            while (!nav->isTopRoute(page) && nav->pop()) {
            }
            settle();
            continue;
        }
        // The page's scroll area now: the same one, or the one around the field drawn again.
        QScrollArea *now = before;
        if (!now && !name.isEmpty())
            if (QWidget *again = page->findChild<QWidget *>(name)) {
                now = norvane::test::pageScrollArea(again);
                // One that cannot scroll yet (or at all) holds no place to keep.
                for (QWidget *w = again->parentWidget(); !now && w; w = w->parentWidget())
                    if (auto *a = qobject_cast<QScrollArea *>(w))
                        now = a;
            }
        if (!now) {
            out.append({QStringLiteral("scroll jump"), where, QStringLiteral("the page was built anew")});
            continue;
        }
        const int reachable = std::min(place, now->verticalScrollBar()->maximum());
        if (now->verticalScrollBar()->value() < reachable - 2)
            out.append({QStringLiteral("scroll jump"), where,
                        QStringLiteral("scrolled to %1, at %2 after a choice").arg(place).arg(now->verticalScrollBar()->value())});
    }
    return out;
}

QList<Finding> backFindings(QWidget *page, Navigator *nav, const std::function<void()> &settle)
{
    QList<Finding> out;
    if (!page || nav->currentPage() != page || !nav->isTopRoute(page))
        return out;
    const QString route = nav->currentRoute();
    if (!page_back::backControl(page)) {
        out.append({QStringLiteral("no way back"), route, QStringLiteral("no back control on show")});
        return out;
    }
    QWidget *window = page->window();
    // What the earlier checks left open (a suggestion list, a sheet) takes an Escape first.
    for (int i = 0; i < 10 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    for (SheetHost *sheet : window->findChildren<SheetHost *>())
        if (sheet->isOpen())
            sheet->done();
    settle();
    if (nav->currentPage() != page || !nav->isTopRoute(page))
        return out;
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window, 1000);
    // With no field holding the focus (a search may take a first Escape to clear itself).
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    QTest::keyClick(window, Qt::Key_Escape);
    settle();
    // Gone back, or asking first about typed input (a question over the page): either way
    // Escape went for the way back.
    bool asking = QApplication::activePopupWidget() != nullptr;
    for (SheetHost *sheet : window->findChildren<SheetHost *>())
        asking = asking || sheet->isOpen();
    for (QDialog *dialog : window->findChildren<QDialog *>())
        asking = asking || dialog->isVisible();
    if (!asking && nav->currentRoute() == route && nav->currentPage() == page && nav->isTopRoute(page))
        out.append({QStringLiteral("back keys"), route, QStringLiteral("Escape did not go back")});
    return out;
}

namespace {

// The controls of page that reload it: shown, enabled buttons named Refresh or Reload (text,
// tooltip or accessible name), and the scrolled lists that refresh when pulled past their top.
QList<std::function<void()>> reloadTriggers(QWidget *page)
{
    static const QRegularExpression named(QStringLiteral("^(refresh|reload)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    QList<std::function<void()>> out;
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>()) {
        if (!b->isVisible() || !b->isEnabled() || b->window() != page->window())
            continue;
        const QString text = b->text().remove(QLatin1Char('&')).trimmed();
        if (named.match(text).hasMatch() || named.match(b->toolTip().trimmed()).hasMatch() ||
            named.match(b->accessibleName().trimmed()).hasMatch()) {
            QPointer<QAbstractButton> button = b;
            out << [button] {
                if (button && button->isVisible() && button->isEnabled())
                    button->click();
            };
        }
    }
    for (QAbstractScrollArea *area : page->findChildren<QAbstractScrollArea *>()) {
        if (!area->isVisible() || !area->findChild<QObject *>(QStringLiteral("pullToRefresh"),
                                                               Qt::FindDirectChildrenOnly))
            continue;
        QPointer<QAbstractScrollArea> pulled = area;
        out << [pulled] {
            if (!pulled || !pulled->isVisible())
                return;
            pulled->verticalScrollBar()->setValue(pulled->verticalScrollBar()->minimum());
            QWidget *viewport = pulled->viewport();
            const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
            for (int notch = 0; notch < 3 && pulled; ++notch) {
                QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(viewport, &wheel);
            }
        };
    }
    return out;
}

QString phaseName(LoadedStateView::Phase phase)
{
    return QString::fromLatin1(
        QMetaEnum::fromType<LoadedStateView::Phase>().valueToKey(int(phase)));
}

} // namespace

QList<Finding> reloadFindings(QWidget *page, const std::function<void(bool)> &down,
                              const std::function<void()> &settle,
                              const std::function<QList<Finding>()> &failed)
{
    QList<Finding> out;
    if (!page)
        return out;
    using Phase = LoadedStateView::Phase;
    const auto shownBlocks = [&page] {
        QList<QPointer<LoadedStateView>> blocks;
        if (page)
            for (LoadedStateView *v : page->findChildren<LoadedStateView *>())
                if (v->isVisible())
                    blocks << v;
        return blocks;
    };
    QSet<const LoadedStateView *> failedBefore;
    bool rows = false;
    for (const QPointer<LoadedStateView> &v : shownBlocks()) {
        rows = rows || v->phase() == Phase::Rows;
        if (v->phase() == Phase::Failed)
            failedBefore.insert(v.data());
    }
    const QList<std::function<void()>> triggers = rows ? reloadTriggers(page) : QList<std::function<void()>>{};
    if (triggers.isEmpty())
        return out;
    QSet<QString> named;
    const auto judge = [&](const QString &after) {
        // A screen that built its blocks afresh is judged by the blocks it shows now.
        for (const QPointer<LoadedStateView> &v : shownBlocks()) {
            if (!v || failedBefore.contains(v.data()) || v->phase() == Phase::Stale ||
                v->phase() == Phase::Rows || v->phase() == Phase::Idle)
                continue;
            const QString where = pathOf(v);
            if (!named.contains(where)) {
                named.insert(where);
                out.append({QStringLiteral("reload drops rows"), where,
                            QStringLiteral("%1 shows %2").arg(after, phaseName(v->phase()))});
            }
        }
    };
    down(true);
    for (const auto &reload : triggers)
        reload();
    settle();
    judge(QStringLiteral("a failed reload"));
    if (failed)
        out += failed();
    // The notice's Try again, failing again, keeps them too.
    QList<QPushButton *> again;
    for (const QPointer<LoadedStateView> &v : shownBlocks())
        if (v && v->phase() == Phase::Stale)
            if (auto *b = v->findChild<QPushButton *>(QStringLiteral("loadedStateStaleRetry")))
                again << b;
    for (QPushButton *b : std::as_const(again))
        b->click();
    if (!again.isEmpty()) {
        settle();
        judge(QStringLiteral("Try again, failing again,"));
        if (failed)
            out += failed();
    }
    down(false);
    for (const QPointer<LoadedStateView> &v : shownBlocks())
        if (v && (v->phase() == Phase::Stale || v->phase() == Phase::Failed) &&
            !failedBefore.contains(v.data()))
            emit v->retryRequested();
    settle();
    return out;
}

QList<Finding> sizeFindings(QWidget *window, const QSize &named)
{
    if (!window || window->size() == named)
        return {};
    return {{QStringLiteral("window grew"), pathOf(window),
             QStringLiteral("%1x%2, not %3x%4")
                 .arg(window->width())
                 .arg(window->height())
                 .arg(named.width())
                 .arg(named.height())}};
}

namespace {

using screen_layout::leastSize;

// The widgets layout places, through its nested layouts, leaving out the hidden ones.
void laidOut(const QLayout *layout, QList<QWidget *> &out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *w = item->widget()) {
            if (!w->isHidden())
                out << w;
        } else if (const QLayout *inner = item->layout()) {
            laidOut(inner, out);
        }
    }
}

// Down from page, the child that takes most of its parent's least height (or width) in turn,
// to the one whose own content no longer does.
const QWidget *biggestPart(const QWidget *page, bool widthwise)
{
    const auto along = [widthwise](const QSize &s) { return widthwise ? s.width() : s.height(); };
    const QWidget *at = page;
    for (int depth = 0;
         depth < 16 && at->layout() && !qobject_cast<const QAbstractScrollArea *>(at); ++depth) {
        QList<QWidget *> parts;
        laidOut(at->layout(), parts);
        const QWidget *biggest = nullptr;
        int most = 0;
        for (const QWidget *w : std::as_const(parts))
            if (along(leastSize(w)) > most) {
                most = along(leastSize(w));
                biggest = w;
            }
        if (!biggest || most * 2 < along(leastSize(at)))
            break;
        at = biggest;
    }
    return at;
}

} // namespace

QList<Finding> roomFindings(QStackedWidget *stack, const QSize &room)
{
    QList<Finding> out;
    if (!stack)
        return out;
    for (int i = 0; i < stack->count(); ++i) {
        const QWidget *page = stack->widget(i);
        const QSize need = leastSize(page);
        if (need.width() <= room.width() && need.height() <= room.height())
            continue;
        const bool widthwise = need.height() <= room.height();
        const QWidget *part = biggestPart(page, widthwise);
        QString name = QString::fromLatin1(page->metaObject()->className());
        if (!page->objectName().isEmpty())
            name += QLatin1Char('#') + page->objectName();
        out.append(
            {QStringLiteral("needs room"),
             name + (part == page ? QString() : QStringLiteral(": ") + pathOf(part)),
             QStringLiteral("needs %1x%2, has %3x%4%5")
                 .arg(need.width())
                 .arg(need.height())
                 .arg(room.width())
                 .arg(room.height())
                 .arg(stack->currentIndex() == i ? QString()
                                                 : QStringLiteral(", below the page on show"))});
    }
    return out;
}

} // namespace walk

namespace walk {

namespace {

// NORVANE_WALK_PRESS_LOG=1 tells each press and what it opened.
bool pressLog()
{
    static const bool on = qEnvironmentVariableIntValue("NORVANE_WALK_PRESS_LOG") == 1;
    return on;
}

// Controls a press must never reach: they end the session, change portal or user, or close
// the window.
bool harmful(const QWidget *w)
{
    static const QRegularExpression words(
        QStringLiteral("sign.?out|log.?out|switch.?portal|switch to|impersonat|login as|"
                       "log in as|\\bexit\\b|\\bquit\\b|portal.?switch"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList says{w->objectName(), w->toolTip(), w->accessibleName(),
                     QString::fromLatin1(w->metaObject()->className())};
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        says << b->text();
    for (const QString &s : std::as_const(says))
        if (words.match(s).hasMatch())
            return true;
    return false;
}

bool harmfulEntry(const QAction *a)
{
    static const QRegularExpression words(
        QStringLiteral("sign.?out|log.?out|switch.?portal|switch to|impersonat|login as|"
                       "log in as|\\bexit\\b|\\bquit\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(a->text()).hasMatch() || words.match(a->objectName()).hasMatch() ||
           words.match(a->toolTip()).hasMatch();
}

QString shownText(QString text)
{
    text.remove(QLatin1Char('&'));
    return text.simplified();
}

// What a person calls a control: its text, else its tool tip, accessible or object name.
QString nameOf(const QWidget *w)
{
    QString name;
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        name = shownText(b->text());
    for (const QString &other : {w->toolTip(), w->accessibleName(), w->objectName()})
        if (name.isEmpty())
            name = shownText(other);
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    return name.left(40);
}

// The same kind of control wherever it stands: the names (or classes) from the page down to
// it, with what it says. The rows of a list give one key.
QString keyOf(const QWidget *w, const QWidget *page)
{
    QStringList chain;
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        chain.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className())
                                                : p->objectName());
        if (p == page)
            break;
    }
    QString says;
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        says = shownText(b->text());
    return chain.join(QLatin1Char('/')) + QLatin1Char('|') + says + QLatin1Char('|') + w->toolTip();
}

// The frame a page shares with the others (the application bar, the bell and the category
// bar in whatever bar holds them, the docks beside the body, the assistant button): its controls
// are the same on every page, keyed from the frame down.
QString frameKeyOf(const QWidget *w, const QWidget *page)
{
    const QWidget *frame = qobject_cast<const AssistantButton *>(w) ? w : nullptr;
    for (const QWidget *p = w; p && p != page && !frame; p = p->parentWidget()) {
        if (p->inherits("CommonAppBar") || p->inherits("NotificationBell") ||
            p->inherits("NotificationCategoryBar"))
            frame = p;
        else if (auto *docks = qobject_cast<const NavDockFrame *>(p);
                 docks && docks->body() && !docks->body()->isAncestorOf(w) && docks->body() != w)
            frame = p;
    }
    return frame ? QStringLiteral("frame:") + keyOf(w, frame) : QString();
}

bool insideOpening(const QWidget *w, const QWidget *page)
{
    for (const QWidget *p = w; p && p != page; p = p->parentWidget())
        if (qobject_cast<const SheetHost *>(p) || qobject_cast<const DialogBackdrop *>(p) ||
            qobject_cast<const QDialog *>(p) ||
            QByteArrayView(p->metaObject()->className()) == "SnackBar")
            return true;
    return false;
}

// Parts of other controls: a tab bar's arrows, a field's clear button, a drop-down's own.
bool partOfAnother(const QWidget *w, const QWidget *page)
{
    for (const QWidget *p = w->parentWidget(); p && p != page; p = p->parentWidget())
        if (qobject_cast<const QTabBar *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            qobject_cast<const QLineEdit *>(p) || qobject_cast<const QComboBox *>(p) ||
            qobject_cast<const QScrollBar *>(p) || qobject_cast<const QCalendarWidget *>(p) ||
            qobject_cast<const SearchableDropdown *>(p))
            return true;
    return false;
}

struct Pressable
{
    QPointer<QWidget> widget;
    QString key;
    QString name;
};

QList<Pressable> pressables(QWidget *page)
{
    QList<Pressable> out;
    QSet<QString> keys;
    const QAbstractButton *back = page_back::backControl(page);
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->isEnabled() || w->window() != page->window() || w == back)
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            // A box, a choice or a toggle changes a state; it opens nothing.
            if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b) || b->isCheckable())
                continue;
        } else if (auto *tap = dynamic_cast<TapArea *>(w)) {
            if (!tap->hasAction())
                continue;
        } else if (!qobject_cast<SearchableDropdown *>(w) &&
                   // A surface that shows the hand says it takes a click (a card that opens).
                   !(w->testAttribute(Qt::WA_SetCursor) &&
                     w->cursor().shape() == Qt::PointingHandCursor && !qobject_cast<QLabel *>(w) &&
                     !qobject_cast<QAbstractScrollArea *>(w) && !qobject_cast<QLineEdit *>(w) &&
                     !qobject_cast<QComboBox *>(w))) {
            continue;
        }
        // A reload opens nothing and waits for its answers: the reload check presses those.
        static const QRegularExpression reloads(
            QStringLiteral("^(refresh|reload|retry|try again)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        const QString says = nameOf(w);
        if (partOfAnother(w, page) || insideOpening(w, page) || harmful(w) ||
            reloads.match(says).hasMatch())
            continue;
        // NORVANE_WALK_PRESS_ONLY (a pattern) presses only the controls whose name it matches.
        static const QRegularExpression only(qEnvironmentVariable("NORVANE_WALK_PRESS_ONLY"));
        if (!only.pattern().isEmpty() && !only.match(says).hasMatch())
            continue;
        const QString frameKey = frameKeyOf(w, page);
        const QString key = frameKey.isEmpty() ? keyOf(w, page) : frameKey;
        if (keys.contains(key))
            continue;
        keys.insert(key);
        out.append({w, key, nameOf(w)});
    }
    return out;
}

// What is open over a window: sheets, dialogs, pop-ups and other windows.
struct Open
{
    QList<QPointer<SheetHost>> sheets;
    QList<QPointer<QDialog>> dialogs;
    QList<QPointer<QWidget>> tops; // pop-ups and windows of their own

    bool has(const QWidget *w) const
    {
        for (const auto &s : sheets)
            if (s == w)
                return true;
        for (const auto &d : dialogs)
            if (d == w)
                return true;
        for (const auto &t : tops)
            if (t == w)
                return true;
        return false;
    }
    bool isEmpty() const { return sheets.isEmpty() && dialogs.isEmpty() && tops.isEmpty(); }
};

Open openOver(QWidget *window)
{
    Open open;
    for (SheetHost *s : window->findChildren<SheetHost *>())
        if (s->isOpen() && s->isVisible())
            open.sheets << s;
    for (QDialog *d : window->findChildren<QDialog *>())
        if (d->isVisible())
            open.dialogs << d;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible() || top->windowType() == Qt::ToolTip ||
            top->windowType() == Qt::Desktop)
            continue;
        if (auto *d = qobject_cast<QDialog *>(top))
            open.dialogs << d;
        else
            open.tops << top;
    }
    return open;
}

// What is open now that was not in before.
Open freshSince(const Open &before, QWidget *window)
{
    const Open now = openOver(window);
    Open fresh;
    for (const auto &s : now.sheets)
        if (!before.has(s))
            fresh.sheets << s;
    for (const auto &d : now.dialogs)
        if (!before.has(d))
            fresh.dialogs << d;
    for (const auto &t : now.tops)
        if (!before.has(t))
            fresh.tops << t;
    return fresh;
}

} // namespace

QStringList animating()
{
    QStringList out;
    const auto look = [&out](const QObject *root) {
        for (const QAbstractAnimation *a : root->findChildren<QAbstractAnimation *>()) {
            // A group's own run says for its members.
            if (a->group() || a->state() != QAbstractAnimation::Running || a->totalDuration() < 0)
                continue;
            const QObject *owner = a->parent();
            while (owner && !owner->isWidgetType())
                owner = owner->parent();
            const QString name = a->objectName().isEmpty()
                                     ? QString::fromLatin1(a->metaObject()->className())
                                     : a->objectName();
            out << name + QStringLiteral(" of ") +
                       (owner ? pathOf(static_cast<const QWidget *>(owner))
                              : QStringLiteral("the application"));
        }
    };
    // A window with a parent is found under it.
    for (const QWidget *top : QApplication::topLevelWidgets())
        if (!top->parentWidget())
            look(top);
    // Also what hangs from the application object rather than from a window.
    look(QCoreApplication::instance());
    return out;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    // Wakes the wait below when nothing else comes: a condition may change without an event
    // for this thread (a worker thread ending). Not more often: each look costs a walk through
    // every widget.
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(10);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done())
            return true;
    } while (!deadline.hasExpired());
    return done();
}

bool waitForAnimations(int capMs)
{
    if (animating().isEmpty())
        return false;
    if (!waitUntil([] { return animating().isEmpty(); }, capMs)) {
        QStringList still = animating();
        still.removeDuplicates();
        qWarning().noquote() << "walk: still animating after" << capMs / 1000
                             << "s:" << still.join(QStringLiteral(", "));
    }
    return true;
}

namespace {

bool busy()
{
    if (QThreadPool::globalInstance()->activeThreadCount() > 0)
        return true;
    const QList<QNetworkReply *> replies = net::client().findChildren<QNetworkReply *>();
    if (std::any_of(replies.cbegin(), replies.cend(),
                    [](QNetworkReply *r) { return r->isRunning(); }))
        return true;
    if (!animating().isEmpty())
        return true;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (const LoadedStateView *s : top->findChildren<LoadedStateView *>())
            if (s->isVisible() && s->phase() == LoadedStateView::Phase::Loading)
                return true;
    }
    return false;
}

// A short wait when nothing loads or moves; the walk's whole settle when something does.
void settleBriefly(const std::function<void()> &settle)
{
    QTest::qWait(30);
    if (busy())
        settle();
}

// The first text field of an opening, as a person reads it: the top one, then the left one.
QWidget *firstField(QWidget *root)
{
    QList<QWidget *> fields;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::ClickFocus))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (!edit->isReadOnly() && !qobject_cast<QComboBox *>(edit->parentWidget()) &&
                !qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
                fields << w;
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
            if (!plain->isReadOnly())
                fields << w;
        } else if (auto *rich = qobject_cast<QTextEdit *>(w)) {
            if (!rich->isReadOnly())
                fields << w;
        }
    }
    QWidget *top = root->window();
    std::stable_sort(fields.begin(), fields.end(), [top](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapTo(top, QPoint());
        const QPoint pb = b->mapTo(top, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return fields.value(0);
}

QString textOf(const QWidget *field)
{
    if (auto *line = qobject_cast<const QLineEdit *>(field))
        return line->text();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(field))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<const QTextEdit *>(field))
        return rich->toPlainText();
    return {};
}

// Typing into a multi-line field key by key; empty when it holds what was typed.
QString textEditTypingFault(QWidget *edit, const QString &text)
{
    QPointer<QWidget> field(edit);
    QWidget *window = edit->window();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window, 1000);
    edit->setFocus(Qt::MouseFocusReason);
    if (!waitUntil([&] { return field && field->hasFocus(); }, 1000))
        return QStringLiteral("the field takes no focus");
    if (auto *plain = qobject_cast<QPlainTextEdit *>(edit))
        plain->moveCursor(QTextCursor::End);
    else if (auto *rich = qobject_cast<QTextEdit *>(edit))
        rich->moveCursor(QTextCursor::End);
    for (const QChar c : text) {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClicks(target ? target : window, QString(c));
        QTest::qWait(20);
    }
    if (!field)
        return QStringLiteral("the field was rebuilt while typing \"%1\"").arg(text);
    if (!textOf(field).endsWith(text, Qt::CaseInsensitive))
        return QStringLiteral("holds \"%1\" after typing \"%2\"")
            .arg(textOf(field).right(40), text);
    if (!field->hasFocus())
        return QStringLiteral("lost the focus while typing \"%1\"").arg(text);
    return {};
}

// What a field takes: letters, or digits where its validator refuses them.
QString typingFor(const QLineEdit *edit)
{
    QString letters = QStringLiteral("ram");
    if (!edit->validator() && edit->inputMask().isEmpty())
        return letters;
    int at = 0;
    if (edit->inputMask().isEmpty() &&
        edit->validator()->validate(letters, at) != QValidator::Invalid)
        return letters;
    return QStringLiteral("12");
}

// The opening's own way out: a Cancel, Close, Not now or Later button, or one named so.
QAbstractButton *cancelOf(QWidget *root)
{
    static const QRegularExpression says(
        QStringLiteral("^(cancel|close|not now|later|dismiss|no|\\x{00d7}|\\x{2715}|\\x{2716})$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression named(QStringLiteral("cancel|close|dismiss"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (!b->isVisible() || !b->isEnabled())
            continue;
        if (says.match(shownText(b->text())).hasMatch() ||
            says.match(b->toolTip().trimmed()).hasMatch() ||
            says.match(b->accessibleName().trimmed()).hasMatch() ||
            named.match(b->objectName()).hasMatch())
            return b;
    }
    return nullptr;
}

// One thing a press opened, looked at and closed.
struct Opening
{
    QPointer<SheetHost> sheet;
    QPointer<QDialog> dialog;
    QPointer<QWidget> top; // a pop-up or a window of its own

    QWidget *root() const
    {
        if (dialog)
            return dialog;
        if (sheet)
            return sheet;
        return top;
    }
    bool isOpen() const
    {
        if (dialog)
            return dialog->isVisible();
        if (sheet)
            return sheet->isOpen() && sheet->isVisible();
        return top && top->isVisible();
    }
    QString kind() const
    {
        if (dialog)
            return QStringLiteral("dialog");
        if (sheet)
            return QStringLiteral("sheet");
        return qobject_cast<QMenu *>(top.data()) ? QStringLiteral("menu")
                                                 : QStringLiteral("pop-up");
    }
};

// The one to look at of what opened: a dialog over a sheet over a pop-up, the newest first.
Opening primaryOf(const Open &fresh)
{
    Opening o;
    const auto inFreshSheet = [&fresh](const QWidget *w) {
        return std::any_of(fresh.sheets.cbegin(), fresh.sheets.cend(),
                           [w](const QPointer<SheetHost> &s) { return s && s->isAncestorOf(w); });
    };
    for (qsizetype i = fresh.dialogs.size() - 1; i >= 0 && !o.dialog; --i)
        if (fresh.dialogs.at(i) && !inFreshSheet(fresh.dialogs.at(i)))
            o.dialog = fresh.dialogs.at(i);
    if (o.dialog)
        return o;
    for (qsizetype i = fresh.sheets.size() - 1; i >= 0 && !o.sheet; --i)
        if (fresh.sheets.at(i))
            o.sheet = fresh.sheets.at(i);
    if (o.sheet)
        return o;
    for (qsizetype i = fresh.tops.size() - 1; i >= 0 && !o.top; --i)
        if (fresh.tops.at(i))
            o.top = fresh.tops.at(i);
    return o;
}

// Closes whatever fresh holds that is still open, without a word: nothing is confirmed.
void forceClose(const Open &fresh)
{
    LeaveGuard::Bypass quiet;
    for (const auto &t : fresh.tops)
        if (t && t->isVisible())
            t->close();
    for (const auto &d : fresh.dialogs)
        if (d && d->isVisible())
            d->done(QDialog::Rejected);
    for (const auto &s : fresh.sheets)
        if (s && s->isOpen())
            s->done();
}

QRect inWindow(const QWidget *w, const QWidget *window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

struct Looker
{
    QWidget *window = nullptr;
    QPointer<QWidget> page;
    const PressHooks *hooks = nullptr;
    Presses *result = nullptr;
    QHash<QString, int> pictureNames;

    QSet<QString> found; // what the page's presses found, told once (the entries of a menu
                         // that open one dialog find the same)
    // What the last look opened: a sheet or a dialog, and what failedLoadFindings found in it.
    bool openedSheetOrDialog = false;
    QSet<QString> openedAsLoaded;

    void add(const QString &press, const Finding &f)
    {
        if (found.contains(f.key()))
            return;
        found.insert(f.key());
        result->findings.append({press, f});
    }

    // Looks at what opened on press, then closes it (Escape, else its Cancel, else by force).
    // The entries of a menu it opened are returned, to be pressed each in turn.
    QStringList look(const Open &fresh, const QString &press, const Open &before)
    {
        QStringList entries;
        const Opening o = primaryOf(fresh);
        QWidget *root = o.root();
        if (!root)
            return entries;
        if (pressLog())
            qDebug().noquote() << "walk: pressed" << press << "opened" << o.kind() << pathOf(root)
                               << fresh.sheets.size() << fresh.dialogs.size() << fresh.tops.size();
        ++result->openings;
        // Its picture beside the page's, named after the press.
        const int seen = pictureNames[press]++;
        const QString name = seen ? QStringLiteral("%1 %2").arg(press).arg(seen + 1) : press;
        const QImage shot = hooks->picture(name, o.top ? o.top.data() : nullptr);
        if (o.sheet || o.dialog) {
            openedSheetOrDialog = true;
            openedAsLoaded = failedLoadKeys(root);
        }

        const QRect bounds = window->rect().adjusted(-1, -1, 1, 1);
        if (o.sheet) {
            const QRect host = inWindow(o.sheet, window);
            const QRect over = page ? inWindow(page, window) & window->rect() : window->rect();
            if (!host.adjusted(-2, -2, 2, 2).contains(over))
                add(press, {QStringLiteral("partial sheet"), pathOf(o.sheet->parentWidget()),
                            QStringLiteral("covers %1x%2 at %3,%4 of the page's %5x%6")
                                .arg(host.width())
                                .arg(host.height())
                                .arg(host.x())
                                .arg(host.y())
                                .arg(over.width())
                                .arg(over.height())});
            if (QWidget *panel = o.sheet->panel();
                panel && !bounds.contains(inWindow(panel, window)))
                add(press, {QStringLiteral("outside"), pathOf(panel),
                            QStringLiteral("the sheet's panel at %1,%2 %3x%4")
                                .arg(inWindow(panel, window).x())
                                .arg(inWindow(panel, window).y())
                                .arg(panel->width())
                                .arg(panel->height())});
        } else if (o.dialog && !o.dialog->isWindow()) {
            const QRect r = inWindow(o.dialog, window);
            if (!bounds.contains(r))
                add(press, {QStringLiteral("outside"), pathOf(o.dialog),
                            QStringLiteral("%1,%2 %3x%4")
                                .arg(r.x())
                                .arg(r.y())
                                .arg(r.width())
                                .arg(r.height())});
        } else {
            const QRect r(root->mapToGlobal(QPoint(0, 0)), root->size());
            const QRect win(window->mapToGlobal(QPoint(0, 0)), window->size());
            if (!win.adjusted(-1, -1, 1, 1).contains(r))
                add(press, {QStringLiteral("outside"), pathOf(root),
                            QStringLiteral("%1,%2 %3x%4 beside the window's %5x%6")
                                .arg(r.x() - win.x())
                                .arg(r.y() - win.y())
                                .arg(r.width())
                                .arg(r.height())
                                .arg(win.width())
                                .arg(win.height())});
        }
        if (o.dialog && o.dialog->layout()) {
            const QSize need = o.dialog->layout()->minimumSize();
            if (o.dialog->width() + 1 < need.width() || o.dialog->height() + 1 < need.height())
                add(press, {QStringLiteral("squeezed"), pathOf(o.dialog),
                            QStringLiteral("needs %1x%2, has %3x%4")
                                .arg(need.width())
                                .arg(need.height())
                                .arg(o.dialog->width())
                                .arg(o.dialog->height())});
        }
        // What the page's own checks find, inside it; seen again a moment later to count. The
        // first look uses the picture just taken.
        const auto inside = [&](const QImage &windowShot) {
            if (root->isWindow())
                return inspect(root);
            return inspect(window, o.dialog ? static_cast<QWidget *>(o.dialog) : o.sheet.data(),
                           windowShot);
        };
        QList<Finding> found = inside(shot);
        if (!found.isEmpty()) {
            QTest::qWait(300);
            QSet<QString> again;
            if (o.isOpen())
                for (const Finding &f : inside(QImage()))
                    again.insert(f.key());
            for (const Finding &f : std::as_const(found))
                if (again.contains(f.key()))
                    add(press, f);
        }
        if (auto *menu = qobject_cast<QMenu *>(o.top.data())) {
            for (QAction *a : menu->actions())
                if (a->isVisible() && a->isEnabled() && !a->isSeparator() && !a->menu() &&
                    !a->text().trimmed().isEmpty() && !harmfulEntry(a))
                    entries << shownText(a->text());
        } else if (QWidget *field = o.isOpen() ? firstField(root) : nullptr) {
            // Its first text field takes typing. A sheet still growing to what it loaded (a slow
            // machine) is seen again a moment later, as the other findings are.
            const auto tooSmall = [field](const QRect &r) {
                return r.height() + 2 < field->fontMetrics().height() || r.width() < 20;
            };
            QRect shown = visiblePart(field, field->window());
            for (int i = 0; i < 5 && tooSmall(shown); ++i) {
                QTest::qWait(200);
                shown = visiblePart(field, field->window());
            }
            QString fault;
            if (tooSmall(shown))
                fault = QStringLiteral("the field shows %1x%2 of itself")
                            .arg(shown.width())
                            .arg(shown.height());
            else if (auto *edit = qobject_cast<QLineEdit *>(field))
                fault = norvane::test::typingFault(edit, typingFor(edit));
            else
                fault = textEditTypingFault(field, QStringLiteral("ram"));
            if (!fault.isEmpty())
                add(press, {QStringLiteral("lost typing"), pathOf(field), fault});
            settleBriefly(hooks->settle);
            // What the typing brought up (a list of suggestions) closes first, and what was
            // typed is let go: the way out is judged on its own.
            Open now = before;
            now.sheets << o.sheet;
            now.dialogs << o.dialog;
            now.tops << o.top;
            const Open extra = freshSince(now, window);
            for (const auto &t : extra.tops)
                if (t && t->isVisible())
                    t->close();
            for (LeaveGuard *g = LeaveGuard::dirtyWithin(root); g;
                 g = LeaveGuard::dirtyWithin(root))
                g->markClean();
        }
        closeByItsWays(o, press);
        forceClose(freshSince(before, window));
        return entries;
    }

    void closeByItsWays(const Opening &o, const QString &press)
    {
        if (!o.isOpen())
            return;
        QWidget *root = o.root();
        const QString where = pathOf(root);
        const QString kind = o.kind();
        QWidget *target = nullptr;
        if (o.top) {
            target = o.top;
        } else {
            window->activateWindow();
            (void)QTest::qWaitForWindowActive(window, 500);
            target = QApplication::focusWidget();
            if (!target || target->window() != window)
                target = root;
        }
        if (pressLog())
            qDebug().noquote() << "walk: Escape to" << pathOf(target);
        QTest::keyClick(target, Qt::Key_Escape);
        settleBriefly(hooks->settle);
        if (!o.isOpen())
            return;
        QAbstractButton *cancel = o.isOpen() ? cancelOf(root) : nullptr;
        if (cancel) {
            const QString said = nameOf(cancel);
            QPointer<QAbstractButton> pressed(cancel);
            const QPoint at = cancel->rect().center();
            QTest::mousePress(cancel, Qt::LeftButton, Qt::NoModifier, at);
            if (pressed)
                QTest::mouseRelease(pressed, Qt::LeftButton, Qt::NoModifier, at);
            settleBriefly(hooks->settle);
            if (!o.isOpen())
                add(press,
                    {QStringLiteral("no escape"), where,
                     QStringLiteral("the %1 closes on \"%2\", not on Escape").arg(kind, said)});
            else
                add(press, {QStringLiteral("cannot close"), where,
                            QStringLiteral("neither Escape nor its \"%1\" closes the %2")
                                .arg(said, kind)});
        } else {
            add(press,
                {QStringLiteral("cannot close"), where,
                 QStringLiteral("Escape leaves the %1 open and it has no Cancel").arg(kind)});
        }
    }
};

// Presses control as a person does, scrolled into view first; a picker face opens its list.
void pressControl(QWidget *control, const QWidget *page)
{
    QPointer<QWidget> target(control);
    for (QWidget *p = target->parentWidget(); p && p != page; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p))
            area->ensureWidgetVisible(target, 0, 0);
    if (auto *dropdown = qobject_cast<SearchableDropdown *>(target.data())) {
        detach(dropdown->open());
    } else {
        // The press may run a menu until it closes, and the control be gone by then.
        const QPoint at = target->rect().center();
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
        if (target)
            QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at);
    }
}

// Runs press (entry, when given, is chosen in the menu it drops down) and hands what opened
// over window to look once it has settled. A press that runs a menu or a dialog in an event
// loop of its own returns only once it is closed: what opened is handed over from inside that
// loop (look closes it), else after the press's wait. What is still open after is closed.
// Whether anything opened.
bool pressAndLook(QWidget *window, const QString &entry, const std::function<void()> &settle,
                  const std::function<void()> &press,
                  const std::function<void(const Open &fresh, const Open &before)> &look)
{
    const Open before = openOver(window);
    bool pressing = true;
    bool looked = false;
    bool entryChosen = entry.isEmpty();
    const auto chooseEntry = [&](QMenu *menu) {
        entryChosen = true;
        for (QAction *a : menu->actions())
            if (shownText(a->text()) == entry && a->isEnabled()) {
                QPointer<QMenu> m(menu);
                const QRect at = menu->actionGeometry(a);
                QTimer::singleShot(0, menu, [m, at] {
                    if (m)
                        QTest::mouseClick(m, Qt::LeftButton, Qt::NoModifier, at.center());
                });
                return;
            }
        menu->close();
    };
    QTimer guard;
    guard.setInterval(120);
    QObject::connect(&guard, &QTimer::timeout, &guard, [&] {
        if (!pressing || looked)
            return;
        if (!entryChosen) {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                chooseEntry(menu);
            return;
        }
        if (freshSince(before, window).isEmpty())
            return;
        looked = true;
        // Inside the press (a dialog it runs) or the wait after it: what opened is looked
        // at once it has settled (loaded, grown to its content, its entrance ended).
        settle();
        const Open fresh = freshSince(before, window);
        if (!fresh.isEmpty())
            look(fresh, before);
    });
    guard.start();
    press();
    settleBriefly(settle);
    if (!entryChosen)
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            chooseEntry(menu);
            settleBriefly(settle);
            QTest::qWait(30);
            settleBriefly(settle);
        }
    pressing = false;
    guard.stop();
    if (!looked) {
        const Open fresh = freshSince(before, window);
        if (!fresh.isEmpty())
            look(fresh, before);
    }
    const bool opened = looked || !freshSince(before, window).isEmpty();
    forceClose(freshSince(before, window));
    return opened;
}

} // namespace

QWidget *sheetOrDialogOver(QWidget *window)
{
    const Opening o = primaryOf(openOver(window));
    return o.dialog ? static_cast<QWidget *>(o.dialog) : o.sheet.data();
}

Presses pressFindings(QWidget *page, Navigator *nav, const PressHooks &hooks,
                      QSet<QString> *pressedBefore)
{
    Presses result;
    result.page = page;
    if (!page || !nav)
        return result;
    QWidget *window = page->window();
    Looker looker;
    looker.window = window;
    looker.page = page;
    looker.hooks = &hooks;
    looker.result = &result;
    bool listed = false;
    bool secondPass = false;
    int broughtLeft = 10; // what presses bring up, for the whole page
    QSet<QString> listedKeys;
    QStringList toPress;
    QStringList missed;
    int reopened = 0;
    dismissAllCovers(window);

    // A menu's entries wait their turn: its control is pressed again for each.
    struct Turn
    {
        QString key;
        QString entry;
    };
    QList<Turn> entries;

    while (result.presses < hooks.maxPresses) {
        // Back on the page: a press that opened another page is gone back from; one that took
        // the page away has it opened again.
        {
            LeaveGuard::Bypass quiet;
            while (looker.page && nav->currentPage() != looker.page && nav->canPop() && nav->pop())
                QTest::qWait(20);
            while (looker.page && nav->currentPage() == looker.page &&
                   !nav->isTopRoute(looker.page) && nav->pop()) {
            }
        }
        if (!window->isVisible())
            window->show();
        if (!looker.page || nav->currentPage() != looker.page) {
            if (!hooks.reopen || ++reopened > 3)
                break;
            looker.page = hooks.reopen();
            if (!looker.page)
                break;
            dismissAllCovers(window);
        }
        QWidget *page = looker.page;
        // The controls as the page first showed them, each found again before its press (the
        // page may have been drawn again); those a press brought up are not pressed.
        if (!listed) {
            listed = true;
            for (const Pressable &p : pressables(page)) {
                listedKeys.insert(p.key);
                if (!(pressedBefore && pressedBefore->contains(p.key)))
                    toPress << p.key;
            }
            if (pressLog())
                qDebug().noquote() << "walk: to press" << toPress.join(QStringLiteral("\n  "));
        }
        const auto find = [&](const QString &key) {
            for (const Pressable &p : pressables(page))
                if (p.key == key)
                    return p;
            return Pressable{};
        };
        Pressable next;
        QString entry;
        if (!entries.isEmpty()) {
            const Turn turn = entries.takeFirst();
            next = find(turn.key);
            if (!next.widget)
                continue;
            entry = turn.entry;
        } else {
            // Those a press hid (an edit mode in place of the record) are pressed on the page
            // opened again, once.
            if (toPress.isEmpty() && !missed.isEmpty() && !secondPass && hooks.reopen) {
                secondPass = true;
                toPress = std::exchange(missed, {});
                LeaveGuard::Bypass quiet;
                looker.page = hooks.reopen();
                if (!looker.page)
                    break;
                dismissAllCovers(window);
                continue;
            }
            if (toPress.isEmpty())
                break;
            const QString key = toPress.takeFirst();
            next = find(key);
            if (!next.widget) {
                missed << key;
                continue;
            }
            if (pressedBefore && next.key.startsWith(QLatin1String("frame:")))
                pressedBefore->insert(next.key);
        }
        ++result.presses;
        const QString press =
            entry.isEmpty() ? next.name : next.name + QStringLiteral(" / ") + entry;
        if (pressLog()) {
            static QElapsedTimer clock;
            qDebug().noquote() << "walk: press" << press << "(" << next.key << ")"
                               << (clock.isValid() ? clock.restart() : (clock.start(), 0))
                               << "ms since the last";
        }

        QStringList menuEntries;
        looker.openedSheetOrDialog = false;
        QPointer<QWidget> target = next.widget;
        const bool openedSomething = pressAndLook(
            window, entry, hooks.settle,
            [&] {
                if (target)
                    pressControl(target, page);
            },
            [&](const Open &fresh, const Open &before) {
                menuEntries = looker.look(fresh, press, before);
            });
        if (entry.isEmpty())
            for (const QString &e : std::as_const(menuEntries).mid(0, 8))
                entries.append({next.key, e});
        if (looker.openedSheetOrDialog)
            result.opened.append({press, next.key, entry, {}, looker.openedAsLoaded});
        // What a press brought up on the page itself (a card's meetings once it is opened, their
        // edit pencils) is pressed next, as a person goes on from there.
        if (!openedSomething && looker.page && nav->currentPage() == looker.page &&
            nav->isTopRoute(looker.page)) {
            QStringList brought;
            // A few: a form put in place of a record brings up all its fields.
            for (const Pressable &p : pressables(looker.page))
                if (brought.size() < 5 && broughtLeft > 0 && !listedKeys.contains(p.key) &&
                    !(pressedBefore && pressedBefore->contains(p.key))) {
                    listedKeys.insert(p.key);
                    brought << p.key;
                    --broughtLeft;
                }
            if (pressLog() && !brought.isEmpty())
                qDebug().noquote() << "walk: brought up" << brought.join(QStringLiteral("\n  "));
            toPress = brought + toPress;
        }
    }
    // The page as it was found: nothing open over it, on top.
    forceClose(freshSince(Open{}, window));
    {
        LeaveGuard::Bypass quiet;
        while (looker.page && nav->currentPage() != looker.page && nav->canPop() && nav->pop()) {
        }
        while (looker.page && nav->currentPage() == looker.page && !nav->isTopRoute(looker.page) &&
               nav->pop()) {
        }
    }
    result.page = looker.page && nav->currentPage() == looker.page ? looker.page.data() : nullptr;
    return result;
}

} // namespace walk

namespace walk {

namespace {

// Whether w lies inside a drop-down or a spin box (their own line edits are no text fields), or
// inside a search, filter or pagination panel of page (its fields find or move, they keep
// nothing).
bool insideChooser(const QWidget *w, const QWidget *page)
{
    static const QRegularExpression finding(QStringLiteral("search|filter|paginat|pager"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QWidget *p = w->parentWidget(); p && p != page; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p))
            return true;
        if (finding.match(p->objectName()).hasMatch())
            return true;
    }
    return false;
}

// A field whose hint or floating label says it filters ("Filter by ...").
bool filters(const QLineEdit *edit)
{
    const auto *floating =
        edit->findChild<QLabel *>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly);
    return edit->placeholderText().startsWith(QLatin1String("Filter"), Qt::CaseInsensitive) ||
           (floating && floating->text().startsWith(QLatin1String("Filter"), Qt::CaseInsensitive));
}

// The "Discard changes?" question on show, anywhere; null when none.
QDialog *leaveQuestion()
{
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("leaveGuardDialog") && w->isVisible())
            if (auto *dialog = qobject_cast<QDialog *>(w))
                return dialog;
    return nullptr;
}

void closePopups()
{
    for (int i = 0; i < 10 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
}

} // namespace

QWidget *formField(QWidget *page)
{
    if (!page)
        return nullptr;
    const QList<QLineEdit *> searches = searchFields(page);
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->isEnabled() || w->window() != page->window() ||
            !(w->focusPolicy() & Qt::ClickFocus) || insideChooser(w, page))
            continue;
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            if (line->isReadOnly() || searches.contains(line) || filters(line))
                continue;
            return w;
        }
        if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
            if (!plain->isReadOnly())
                return w;
            continue;
        }
        if (auto *rich = qobject_cast<QTextEdit *>(w); rich && !rich->isReadOnly())
            return w;
    }
    return nullptr;
}

QList<Finding> leaveFindings(QWidget *page, Navigator *nav, const std::function<void()> &settle)
{
    QList<Finding> out;
    if (!page || nav->currentPage() != page || !nav->isTopRoute(page))
        return out;
    const QString route = nav->currentRoute();
    QPointer<QWidget> shown(page);
    QPointer<QWidget> field(formField(page));
    if (!field || !page_back::backControl(page))
        return out;
    QWidget *window = page->window();
    const auto stillOn = [&] {
        return shown && nav->currentPage() == shown && nav->currentRoute() == route &&
               nav->isTopRoute(shown);
    };
    const auto answer = [&](const char *button) {
        if (QDialog *question = leaveQuestion())
            if (auto *b = question->findChild<QAbstractButton *>(QLatin1String(button)))
                b->click();
        settle();
    };
    const QString where = pathOf(field);
    // What came up over the page on its own goes first, as a person closes it to type.
    dismissAllCovers(window);
    closePopups();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window, 1000);
    if (!field || !stillOn())
        return out;
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(field, QStringLiteral("Tam"));
    settle();
    if (!field || !stillOn() || !textOf(field).contains(QLatin1String("Tam")))
        return out; // nothing typed to keep (the typing check tells why)
    const QString typed = textOf(field);

    // The back control.
    closePopups();
    if (QAbstractButton *back = page_back::backControl(shown))
        back->click();
    settle();
    if (!leaveQuestion()) {
        if (!stillOn()) {
            out.append({QStringLiteral("leaves silently"), where,
                        QStringLiteral("the back control dropped the typing without asking")});
            return out;
        }
    } else {
        answer("leaveGuardKeep");
        if (leaveQuestion() || !stillOn() || !field || textOf(field) != typed) {
            out.append({QStringLiteral("leave question"), where,
                        QStringLiteral("Keep editing did not keep the page and its typing")});
            while (QDialog *question = leaveQuestion())
                question->reject();
            return out;
        }
    }

    // Escape, with no field holding the focus.
    closePopups();
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    QTest::keyClick(window, Qt::Key_Escape);
    settle();
    if (!leaveQuestion()) {
        if (!stillOn())
            out.append({QStringLiteral("leaves silently"), where,
                        QStringLiteral("Escape dropped the typing without asking")});
        return out;
    }
    answer("leaveGuardDiscard");
    if (leaveQuestion() || stillOn()) {
        out.append({QStringLiteral("leave question"), where,
                    QStringLiteral("Discard did not leave the page")});
        while (QDialog *question = leaveQuestion())
            question->reject();
    }
    return out;
}

namespace {

// A figure reading zero as a token of its own: "0", "(0)", "0.00", "₹0.00", "0%", "0 • ₹0".
const QRegularExpression &zeroFigure()
{
    static const QRegularExpression re(QStringLiteral(
        "(?:^|[\\s(\\[•·:|])(?:₹\\s?)?0(?:\\.0+)?%?(?=$|[\\s)\\]•·,|])"));
    return re;
}

// Text that tells of the failure itself, or stands for something typed or picked here.
bool tellsOrTyped(const QWidget *w, const QWidget *page)
{
    for (const QWidget *p = w; p && p != page->parentWidget(); p = p->parentWidget()) {
        if (qobject_cast<const ErrorRetryBlock *>(p) || qobject_cast<const NotCurrentNotice *>(p) ||
            qobject_cast<const SnackBar *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            qobject_cast<const QLineEdit *>(p) || qobject_cast<const QComboBox *>(p) ||
            qobject_cast<const QCalendarWidget *>(p))
            return true;
    }
    return false;
}

} // namespace

QList<Finding> failedLoadFindings(QWidget *page)
{
    QList<Finding> out;
    if (!page)
        return out;
    QSet<QString> named;
    const auto add = [&](const QString &kind, const QWidget *w, const QString &detail) {
        const QString where = pathOf(w);
        if (!named.contains(kind + where)) {
            named.insert(kind + where);
            out.append({kind, where, detail});
        }
    };
    const auto zero = [](const QString &text) {
        QString plain = text;
        plain.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        plain.replace(QLatin1Char('&'), QString()); // mnemonics
        return zeroFigure().match(plain.simplified()).hasMatch();
    };
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(page) || tellsOrTyped(w, page))
            continue;
        if (auto *v = qobject_cast<LoadedStateView *>(w)) {
            if (v->phase() == LoadedStateView::Phase::Empty)
                add(QStringLiteral("empty under failure"), v, QStringLiteral("reads as nothing"));
            continue;
        }
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (zero(label->text()))
                add(QStringLiteral("zero under failure"), label, label->text().left(80));
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (zero(button->text()))
                add(QStringLiteral("zero under failure"), button, button->text().left(80));
        } else if (auto *bar = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                if (zero(bar->tabText(i)))
                    add(QStringLiteral("zero under failure"), bar, bar->tabText(i).left(80));
        }
    }
    return out;
}

} // namespace walk

namespace walk {

namespace {

// Counts, while it lives, the application's reads (GET) that got no answer from the server (a
// refused connection, no HTTP answer at all) and its writes (any other method). The large
// answers' thread tells only each answer's address: one taken while the count lives is one
// that got none, for it lives only while the backend is out of reach.
class Unanswered : public QObject
{
public:
    Unanswered()
    {
        connect(&net::client(), &QNetworkAccessManager::finished, this, [this](QNetworkReply *r) {
            QByteArray verb;
            switch (r->operation()) {
            case QNetworkAccessManager::GetOperation:
            case QNetworkAccessManager::HeadOperation:
                verb = "GET";
                break;
            case QNetworkAccessManager::CustomOperation:
                verb = r->request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
                break;
            default:
                break;
            }
            if (verb != "GET" && verb != "HEAD") {
                ++writes;
                return;
            }
            if (!r->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
                ++reads;
                if (pressLog())
                    qDebug().noquote() << "walk: no answer to" << r->url().toString();
            }
        });
        net::watchLargeAnswers(this, [this](const QUrl &url) {
            ++reads;
            if (pressLog())
                qDebug().noquote() << "walk: no answer to" << url.toString();
        });
    }
    int reads = 0;
    int writes = 0;
};

// A control's name without the figures in it: a chip's count reads otherwise once its load
// has failed ("Pending (3)" and "Pending").
QString withoutFigures(const QString &name)
{
    static const QRegularExpression figures(
        QStringLiteral("[(\\[]?\\s*[₹$]?\\s*\\d[\\d,.:]*\\s*%?\\s*[)\\]]?"));
    return QString(name).remove(figures).simplified();
}

// What chooses a view of page, named and keyed as the person pressing it sees it.
struct ViewChooser
{
    enum class How { Press, Tab, Choose };
    How how = How::Press;
    QPointer<QWidget> widget;
    int tab = -1;
    QString key;
    QString name;
};

// The same control wherever it stands once the page is drawn again: the names (or classes)
// from the page down to it, with what it says without its figures.
QString viewKeyOf(const QWidget *w, const QWidget *page, const QString &says)
{
    QStringList chain;
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        chain.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className())
                                                : p->objectName());
        if (p == page)
            break;
    }
    return chain.join(QLatin1Char('/')) + QLatin1Char('|') + says;
}

// A period arrow or a pager's: "Previous", "Next month", "periodPrev", "nextYear".
bool stepsThePeriod(const QWidget *w)
{
    static const QRegularExpression says(QStringLiteral("^(prev|previous|next)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression named(
        QStringLiteral("^(prev|previous|next)(Day|Week|Month|Year|Period|Page)?$|"
                       "(Prev|Previous|Next)$"));
    QStringList texts{w->toolTip().trimmed(), w->accessibleName().trimmed()};
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        texts << shownText(b->text());
    for (const QString &t : std::as_const(texts))
        if (says.match(t).hasMatch())
            return true;
    return named.match(w->objectName()).hasMatch();
}

// A chip, segment or tab drawn as a control of its own that is no checkable button.
bool namedAsChooser(const QWidget *w)
{
    static const QRegularExpression words(QStringLiteral("chip|segment|tab(?!le)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return words.match(QString::fromLatin1(w->metaObject()->className())).hasMatch() ||
           words.match(w->objectName()).hasMatch();
}

QList<ViewChooser> viewChoosers(QWidget *page)
{
    QList<ViewChooser> out;
    QSet<QString> keys;
    const auto add = [&](ViewChooser c) {
        if (keys.contains(c.key))
            return;
        keys.insert(c.key);
        out << c;
    };
    int dropdowns = 0;
    const QAbstractButton *back = page_back::backControl(page);
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->isEnabled() || w->window() != page->window() || w == back ||
            insideOpening(w, page) || harmful(w) || !frameKeyOf(w, page).isEmpty())
            continue;
        if (auto *bar = qobject_cast<QTabBar *>(w)) {
            if (partOfAnother(w, page))
                continue;
            for (int i = 0; i < bar->count() && i < 6; ++i) {
                if (i == bar->currentIndex() || !bar->isTabEnabled(i) || !bar->isTabVisible(i))
                    continue;
                const QString says = withoutFigures(shownText(bar->tabText(i)));
                add({ViewChooser::How::Tab, w, i, viewKeyOf(w, page, says),
                     QStringLiteral("tab ") + says});
            }
            continue;
        }
        if (partOfAnother(w, page))
            continue;
        if (qobject_cast<QComboBox *>(w) || qobject_cast<SearchableDropdown *>(w)) {
            if (dropdowns >= 3)
                continue;
            ++dropdowns;
            const QString name = withoutFigures(nameOf(w));
            add({ViewChooser::How::Choose, w, -1, viewKeyOf(w, page, name),
                 QStringLiteral("choose in ") + name});
            continue;
        }
        bool chooses = false;
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (qobject_cast<QCheckBox *>(b))
                continue;
            chooses = b->isCheckable() ? !b->isChecked() : stepsThePeriod(b) || namedAsChooser(b);
        } else if (auto *tap = dynamic_cast<TapArea *>(w)) {
            chooses = tap->hasAction() && (stepsThePeriod(w) || namedAsChooser(w));
        } else if (w->testAttribute(Qt::WA_SetCursor) &&
                   w->cursor().shape() == Qt::PointingHandCursor && !qobject_cast<QLabel *>(w) &&
                   !qobject_cast<QAbstractScrollArea *>(w) && !qobject_cast<QLineEdit *>(w)) {
            chooses = namedAsChooser(w);
        }
        if (!chooses)
            continue;
        const QString name = withoutFigures(nameOf(w));
        add({ViewChooser::How::Press, w, -1, viewKeyOf(w, page, name), name});
    }
    return out;
}

// What tells of a failure on page and over its window.
QList<QPointer<QWidget>> tellers(QWidget *page)
{
    QList<QPointer<QWidget>> out;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        if (qobject_cast<ErrorRetryBlock *>(w) || qobject_cast<NotCurrentNotice *>(w))
            out << w;
        else if (auto *v = qobject_cast<LoadedStateView *>(w);
                 v && (v->phase() == LoadedStateView::Phase::Failed ||
                       v->phase() == LoadedStateView::Phase::Stale))
            out << w;
    }
    return out;
}

bool failureSnack(const QWidget *page)
{
    static const QRegularExpression words(
        QStringLiteral("could ?n[o']t|can ?n[o']t|failed|error|unable|not reach|offline|"
                       "connection|refused|try again"),
        QRegularExpression::CaseInsensitiveOption);
    const SnackBar *snack = SnackBar::current(page);
    return snack && snack->isVisible() &&
           (snack->kind() == SnackBar::Kind::Error || snack->kind() == SnackBar::Kind::Warning ||
            words.match(snack->text()).hasMatch());
}

// What tells of the failures of one press from its start on: the reads that got no answer,
// the writes, and the loaded-state blocks of page that failed in it.
QString untoldDetail(int reads)
{
    return QStringLiteral("%1 request(s) got no answer; no error block, notice or snack tells it")
        .arg(reads);
}

class FailureWatch
{
public:
    // toldBefore: what told of a failure before the press.
    FailureWatch(QWidget *page, QList<QPointer<QWidget>> toldBefore)
        : m_toldBefore(std::move(toldBefore))
    {
        // A block that fails again in the press tells it, though it showed a failure already
        // (the page's own load failed for this user).
        for (LoadedStateView *v : page->findChildren<LoadedStateView *>())
            QObject::connect(v, &LoadedStateView::phaseChanged, &m_watching,
                             [this, v](LoadedStateView::Phase phase) {
                                 if (phase == LoadedStateView::Phase::Failed ||
                                     phase == LoadedStateView::Phase::Stale)
                                     m_failedNow.insert(v);
                             });
    }
    int reads() const { return m_unanswered.reads; }
    int writes() const { return m_unanswered.writes; }

    // A failure snack over page's window (or within's), or a teller on page or within that was
    // not on show before or failed again in the press.
    bool told(QWidget *page, QWidget *within = nullptr) const
    {
        if (failureSnack(page) || (within && failureSnack(within)))
            return true;
        QList<QPointer<QWidget>> now = tellers(page);
        if (within && !page->isAncestorOf(within))
            now += tellers(within);
        for (const QPointer<QWidget> &t : std::as_const(now))
            if (!m_toldBefore.contains(t) ||
                m_failedNow.contains(qobject_cast<LoadedStateView *>(t.data())))
                return true;
        return false;
    }

private:
    Unanswered m_unanswered;
    QObject m_watching;
    QSet<const LoadedStateView *> m_failedNow;
    QList<QPointer<QWidget>> m_toldBefore;
};

// Whether page is still the top of nav at route.
bool stillOn(const QPointer<QWidget> &page, Navigator *nav, const QString &route)
{
    return page && nav->currentPage() == page && nav->currentRoute() == route &&
           nav->isTopRoute(page);
}

// Back to page from another page a press opened.
void backTo(const QPointer<QWidget> &page, Navigator *nav)
{
    LeaveGuard::Bypass quiet;
    while (page && nav->currentPage() != page && nav->canPop() && nav->pop()) {
    }
    while (page && nav->currentPage() == page && !nav->isTopRoute(page) && nav->pop()) {
    }
}

} // namespace

QSet<QString> failedLoadKeys(QWidget *root)
{
    QSet<QString> keys;
    for (const Finding &f : failedLoadFindings(root))
        keys.insert(f.key());
    return keys;
}

ViewPresses otherViewFindings(QWidget *page, Navigator *nav, const ViewHooks &hooks)
{
    ViewPresses result;
    if (!page || !nav || nav->currentPage() != page)
        return result;
    QPointer<QWidget> shown(page);
    QWidget *window = page->window();
    const QString route = nav->currentRoute();
    dismissAllCovers(window);
    QList<ViewChooser> choosers = viewChoosers(page);
    if (choosers.isEmpty())
        return result;
    // What the page shows as it loaded: a figure that reads zero there, or a telling, was not
    // brought by a press.
    const QSet<QString> asLoaded = failedLoadKeys(page);
    const QList<QPointer<QWidget>> toldBefore = tellers(page);
    hooks.down(true);
    for (const ViewChooser &listed : std::as_const(choosers)) {
        if (result.presses >= hooks.maxPresses || !stillOn(shown, nav, route))
            break;
        // Found again: the press before may have drawn the page again.
        ViewChooser c;
        for (const ViewChooser &now : viewChoosers(shown))
            if (now.key == listed.key)
                c = now;
        if (!c.widget)
            continue;
        ++result.presses;
        if (pressLog())
            qDebug().noquote() << "walk: another view" << c.name << "(" << c.key << ")";
        SnackBar::hideAll();
        const Open before = openOver(window);
        bool chose = true;
        const FailureWatch watch(shown, toldBefore);
        // A control that runs a menu (a chip that drops down its choices) or a dialog in an
        // event loop of its own returns only once it is closed: another entry of the menu is
        // chosen as a person chooses it, what else opened is closed (and not judged).
        bool opened = false;
        QString entry;
        QTimer guard;
        guard.setInterval(120);
        QObject::connect(&guard, &QTimer::timeout, &guard, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                menu && entry.isEmpty() && !opened) {
                for (QAction *a : menu->actions())
                    if (a->isVisible() && a->isEnabled() && !a->isSeparator() && !a->menu() &&
                        !a->isChecked() && !shownText(a->text()).isEmpty() && !harmfulEntry(a)) {
                        entry = withoutFigures(shownText(a->text()));
                        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                          menu->actionGeometry(a).center());
                        return;
                    }
            }
            if (!freshSince(before, window).isEmpty()) {
                opened = true;
                forceClose(freshSince(before, window));
            }
        });
        guard.start();
        {
            QPointer<QWidget> target = c.widget;
            for (QWidget *p = target->parentWidget(); p && p != shown; p = p->parentWidget())
                if (auto *area = qobject_cast<QScrollArea *>(p))
                    area->ensureWidgetVisible(target, 0, 0);
            if (c.how == ViewChooser::How::Tab) {
                auto *bar = static_cast<QTabBar *>(target.data());
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                                  bar->tabRect(c.tab).center());
            } else if (c.how == ViewChooser::How::Choose) {
                chose = norvane::test::chooseAnother(target);
            } else {
                pressControl(target, shown);
            }
        }
        guard.stop();
        hooks.settle();
        opened = opened || !freshSince(before, window).isEmpty();
        forceClose(freshSince(before, window));
        const QString press = entry.isEmpty() ? c.name : c.name + QStringLiteral(" / ") + entry;
        if (!stillOn(shown, nav, route)) {
            // Another page: no view of this one. Gone back from.
            backTo(shown, nav);
            hooks.settle();
            continue;
        }
        if (!chose || opened || watch.writes() > 0 || watch.reads() == 0)
            continue;
        QList<Finding> found;
        if (!watch.told(shown))
            found.append({QStringLiteral("untold failure"), pathOf(c.widget ? c.widget : shown),
                          untoldDetail(watch.reads())});
        for (const Finding &f : failedLoadFindings(shown))
            if (!asLoaded.contains(f.key()))
                found.append(f);
        if (!found.isEmpty() && hooks.picture)
            hooks.picture(press);
        for (const Finding &f : std::as_const(found))
            result.findings.append({press, f});
    }
    hooks.down(false);
    return result;
}

ViewPresses awayOpeningFindings(QWidget *page, Navigator *nav, const QList<OpenedBy> &openings,
                                const ViewHooks &hooks)
{
    ViewPresses result;
    if (!page || !nav || nav->currentPage() != page || openings.isEmpty())
        return result;
    QPointer<QWidget> shown(page);
    QWidget *window = page->window();
    const QString route = nav->currentRoute();
    dismissAllCovers(window);
    hooks.down(true);
    for (const OpenedBy &opening : openings) {
        if (result.presses >= hooks.maxPresses || !stillOn(shown, nav, route))
            break;
        std::function<void()> open = opening.open;
        if (!open) {
            // Found again: an opening before may have drawn the page again.
            QPointer<QWidget> control;
            for (const Pressable &p : pressables(shown))
                if (p.key == opening.key)
                    control = p.widget;
            if (!control)
                continue;
            open = [control, shown] {
                if (control && shown)
                    pressControl(control, shown);
            };
        }
        ++result.presses;
        if (pressLog())
            qDebug().noquote() << "walk: opened with the backend away" << opening.name;
        SnackBar::hideAll();
        const FailureWatch watch(shown, tellers(shown));
        QList<Finding> found;
        bool judged = false;
        const auto judge = [&](QWidget *root) {
            judged = true;
            // A load the opening starts a moment after it shows (a count asked once its
            // choices rest) tells a moment later.
            const QPointer<QWidget> opened(root);
            if (root && watch.reads() > 0 && !watch.told(shown, root)) {
                QTest::qWait(400);
                hooks.settle();
                if (!opened)
                    root = nullptr;
            }
            if (watch.writes() > 0 || watch.reads() == 0)
                return;
            if (!watch.told(shown, root))
                found.append({QStringLiteral("untold failure"), opening.name,
                              untoldDetail(watch.reads()) +
                                  (root ? QString() : QStringLiteral("; nothing opened"))});
            if (root)
                for (const Finding &f : failedLoadFindings(root))
                    if (!opening.asLoaded.contains(f.key()))
                        found.append(f);
            if (!found.isEmpty() && hooks.picture)
                hooks.picture(opening.name);
        };
        const bool opened = pressAndLook(window, opening.entry, hooks.settle, open,
                                         [&](const Open &fresh, const Open &) {
                                             // A menu or a pop-up alone is no opening of a list of
                                             // its own.
                                             const Opening o = primaryOf(fresh);
                                             if (o.sheet || o.dialog)
                                                 judge(o.root());
                                             forceClose(fresh);
                                         });
        if (!stillOn(shown, nav, route)) {
            backTo(shown, nav);
            hooks.settle();
            continue;
        }
        if (!judged) {
            // Nothing opened (a load before the opening failed): the page tells it.
            if (opened)
                continue;
            hooks.settle();
            judge(nullptr);
        }
        for (const Finding &f : std::as_const(found))
            result.findings.append({opening.name, f});
    }
    hooks.down(false);
    return result;
}

} // namespace walk
