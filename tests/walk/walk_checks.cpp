#include "walk_checks.h"

#include "features/shell/widgets/assistant_button.h"

#include "core/navigator.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/page_back.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/searchable_dropdown.h"
#include "support/kept_place.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMetaEnum>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <QTextDocument>
#include <QToolButton>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>

namespace walk {

namespace {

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

QList<Finding> inspect(QWidget *window)
{
    QList<Finding> out;
    if (!window)
        return out;
    const QRect bounds = window->rect().adjusted(-1, -1, 1, 1);
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    // Each window's picture, taken once, for what its buttons look like.
    QHash<QWidget *, QImage> shots;
    const auto shotOf = [&shots](QWidget *top) -> const QImage & {
        auto it = shots.find(top);
        if (it == shots.end())
            it = shots.insert(top, top->grab().toImage());
        return *it;
    };
    for (QWidget *w : all) {
        if (!w->isVisible() || w->isWindow())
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
        // A sheet cut short: content taller than its panel with no way to scroll.
        if (w->objectName() == QLatin1String("sheetPanel")) {
            const QList<QScrollArea *> areas = w->findChildren<QScrollArea *>();
            const bool scrolls = std::any_of(areas.cbegin(), areas.cend(), [](QScrollArea *a) {
                return a->verticalScrollBar()->maximum() > 0;
            });
            const QWidget *content =
                w->layout() && w->layout()->count() ? w->layout()->itemAt(0)->widget() : nullptr;
            if (content && !scrolls && content->sizeHint().height() > w->height() + 2)
                out.append({QStringLiteral("cut sheet"), pathOf(content),
                            QStringLiteral("needs %1, has %2")
                                .arg(content->sizeHint().height())
                                .arg(w->height())});
        }
    }
    // A control under the floating assistant button: a click on its covered part asks the
    // assistant instead.
    for (QWidget *assistant : window->findChildren<QWidget *>(QStringLiteral("assistantButton"))) {
        if (!assistant->isVisible())
            continue;
        const QRect pill = QRect(assistant->mapTo(window, QPoint(0, 0)), assistant->size())
                               .marginsRemoved(AssistantButton::shadowMargins());
        for (QWidget *w : all) {
            auto *button = qobject_cast<QAbstractButton *>(w);
            // Only the frame's own content: a page pushed over the frame hides both.
            if (!button || !button->isEnabled() || button == assistant ||
                assistant->isAncestorOf(button) ||
                !assistant->parentWidget()->isAncestorOf(button))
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
                              const std::function<void()> &settle)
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
    }
    down(false);
    for (const QPointer<LoadedStateView> &v : shownBlocks())
        if (v && (v->phase() == Phase::Stale || v->phase() == Phase::Failed) &&
            !failedBefore.contains(v.data()))
            emit v->retryRequested();
    settle();
    return out;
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

} // namespace walk
