/*
 * Supplies the form pieces of the recovery sheets: field decorations, dropdown settings, search
 * matching, page scaffolding and two awaitable dialogs. Decorations and settings are plain values:
 * a factory fills one in, and its apply() later puts it on a widget, so one value can serve
 * several fields. The page and section builders return finished widgets that the caller places.
 * The dialog functions suspend until the user answers and then schedule the dialog for deletion
 * themselves.
 */
#include "features/sheet_kit/widgets/recovery_form_widgets.h"

#include "core/theme/icons.h"
#include "core/widgets/app_input_decoration.h"
#include "core/widgets/section_card.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_checklist_dialog.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_discard_dialog.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace recovery_look;

// Tries each input class in turn; a widget of another kind, such as a frame used as a field box,
// is left as it is.
void setPlaceholder(QWidget *field, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->setPlaceholderText(text);
    else if (auto *box = qobject_cast<QComboBox *>(field))
        box->setPlaceholderText(text);
    else if (auto *text_edit = qobject_cast<QTextEdit *>(field))
        text_edit->setPlaceholderText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        plain->setPlaceholderText(text);
}

} // namespace

// Can be called again on the same field: properties are overwritten and the previous icon label is
// replaced. The App style hands over to the shared decoration and returns early, so the kit
// properties and the icon label below belong to the Kit style only.
void RecoveryInputDecoration::apply(QWidget *field) const
{
    if (!field)
        return;
    if (style == Style::App) {
        // The application's shared field look (floating label, hint, icon).
        app_input_decoration::appInputDecoration(label, hint, icon).apply(field);
        field->setProperty("recoveryInput", QStringLiteral("app"));
        return;
    }
    recovery_look::apply(field);
    field->setProperty("recoveryInput", QStringLiteral("kit"));
    // The values a style sheet can select on. They are set before the repolish at the end, which
    // is when they take effect.
    field->setProperty("recoveryReadOnly", readOnly);
    field->setProperty("recoveryDropdown", dropdown);
    field->setProperty("recoveryIcon", !icon.isEmpty());

    QPalette pal = field->palette();
    pal.setColor(QPalette::PlaceholderText, color(hintGrey));
    field->setPalette(pal);
    setPlaceholder(field, hint);

    // The icon in front, inside the field's left padding.
    if (QLabel *old = field->findChild<QLabel *>(QStringLiteral("decorationIcon"),
                                                 Qt::FindDirectChildrenOnly))
        delete old;
    // The icon is placed by hand, so a field whose layout manages its children gets none.
    if (!icon.isEmpty() && !field->layout()) {
        QLabel *mark = iconLabel(icon, color(slate), fieldIconSize, field);
        mark->setObjectName(QStringLiteral("decorationIcon"));
        // Lets a click on the icon reach the field beneath it.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Centres the icon in its box from left to right: a 20 px icon in a 48 px box would start
        // at 14.
        const int left = (fieldIconBox - fieldIconSize) / 2;
        mark->setGeometry(left, 0, fieldIconSize, fieldIconSize);
        // Kept vertically centred by the field's resize events.
        class Centre : public QObject
        {
        public:
            // Owned by the label, so deleting the label on a later apply() also removes this event
            // filter.
            Centre(QWidget *field, QLabel *mark) : QObject(mark), m_mark(mark)
            {
                field->installEventFilter(this);
            }
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                // Show is handled as well, since the height may have settled while the field was
                // hidden.
                if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
                    auto *w = static_cast<QWidget *>(watched);
                    m_mark->move(m_mark->x(), (w->height() - m_mark->height()) / 2);
                }
                // Only watches: the field still has to handle the event itself.
                return false;
            }

        private:
            QLabel *m_mark;
        };
        new Centre(field, mark);
        // The field may already have its final size, in which case no resize would come to centre
        // the icon.
        mark->move(left, (field->height() - fieldIconSize) / 2);
        // A child added to a field that is already visible stays hidden until it is shown
        // explicitly.
        mark->show();
    }
    // Qt does not evaluate property selectors again when a dynamic property changes, so the style
    // is taken off and put back.
    field->style()->unpolish(field);
    field->style()->polish(field);
    field->update();
}

// Only the hint of the decoration is handed to the dropdown.
void RecoverySearchBoxSettings::apply(SearchableDropdown *dropdown) const
{
    if (dropdown)
        dropdown->setSearchHint(decoration.hint);
}

void RecoverySuffixSettings::apply(SearchableDropdown *dropdown) const
{
    if (dropdown)
        dropdown->setSuffix(*this);
}

namespace recovery_form_widgets {

RecoveryInputDecoration recoveryInput(const RecoveryInputArgs &args)
{
    RecoveryInputDecoration d;
    d.style = RecoveryInputDecoration::Style::Kit;
    d.hint = args.hint;
    d.icon = args.icon;
    d.readOnly = args.readOnly;
    d.dropdown = args.dropdown;
    return d;
}

// Label "City", required and without a hint, gives "City *" and the hint "Enter City": the hint is
// built from args.label, so the star never gets into it. A hint passed in is kept, and with no
// label either the hint stays empty.
RecoveryInputDecoration recoveryDecoration(const QString &hint, const RecoveryDecorationArgs &args)
{
    RecoveryInputDecoration d;
    d.style = RecoveryInputDecoration::Style::App;
    d.label = args.label;
    if (args.required && !args.label.isEmpty())
        d.label += QStringLiteral(" *");
    d.hint = hint.isEmpty() && !args.label.isEmpty() ? QStringLiteral("Enter ") + args.label : hint;
    d.icon = args.icon;
    return d;
}

RecoverySearchBoxSettings recoverySearchBox(const QString &hint)
{
    RecoveryDecorationArgs args;
    args.icon = QStringLiteral("search");
    // No label is set, so an empty hint stays empty instead of becoming an "Enter ..." text.
    return {recoveryDecoration(hint, args)};
}

RecoverySuffixSettings recoverySuffix(bool clearable)
{
    RecoverySuffixSettings s;
    s.clearable = clearable;
    s.clearIcon = QStringLiteral("close");
    s.clearIconSize = suffixClearIcon;
    s.clearTooltip = QStringLiteral("Clear");
    s.buttonBox = suffixButtonBox;
    s.arrowIcon = QStringLiteral("arrow_drop_down");
    s.arrowOpenIcon = QStringLiteral("arrow_drop_up");
    s.arrowIconSize = suffixArrowIcon;
    return s;
}

// Case-insensitive substring search over the values, where one hit is enough: " AB " finds "Cab
// 12". A blank query matches everything, even an empty list, so an untouched search box filters
// nothing out.
bool recoveryMatches(const QString &query, const QStringList &values)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    for (const QString &v : values) {
        if (v.toLower().contains(q))
            return true;
    }
    return false;
}

bool recoveryMatches(const QString &query, const QVariantList &values)
{
    QStringList texts;
    texts.reserve(values.size());
    // A null value becomes an empty text, which no query other than a blank one can match.
    for (const QVariant &v : values)
        texts.append(v.isNull() ? QString() : v.toString());
    return recoveryMatches(query, texts);
}

QLabel *recoveryPopupNote(const QString &text, QWidget *parent)
{
    QLabel *note = label(text, "popupNote", parent);
    recovery_look::apply(note);
    note->setObjectName(QStringLiteral("popupNote"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    note->setContentsMargins(popupNotePadding, popupNotePadding, popupNotePadding,
                             popupNotePadding);
    return note;
}

void recoveryCompactOutlined(QAbstractButton *button)
{
    if (!button)
        return;
    recovery_look::apply(button);
    setRole(button, "compactOutlined");
    button->setCursor(Qt::PointingHandCursor);
}

void recoveryCompactButton(QAbstractButton *button)
{
    if (!button)
        return;
    recovery_look::apply(button);
    setRole(button, "compactButton");
    button->setCursor(Qt::PointingHandCursor);
}

QWidget *recoveryAppBar(const QString &title, std::function<QCoro::Task<>()> onRefresh,
                        QWidget *parent)
{
    CommonAppBar::Options options;
    options.title = title;
    options.onRefresh = std::move(onRefresh);
    options.showNotificationBell = true;
    options.showCategoryBar = true;
    options.backgroundColor = color(brandBlue);
    options.iconColor = color(white);
    options.titleColor = color(white);
    QFont titleFont;
    titleFont.setPixelSize(fontPx(theme::titleMediumSize));
    titleFont.setWeight(QFont::Bold);
    options.titleFont = titleFont;
    auto *bar = new CommonAppBar(std::move(options), parent);
    bar->setObjectName(QStringLiteral("recoveryAppBar"));
    return bar;
}

// Stacks the children from the top in one column inside a vertical scroll area. Adding them to the
// layout makes the column their parent, so they are deleted with the page.
QScrollArea *recoveryPage(const QList<QWidget *> &children, std::optional<int> maxWidth,
                          QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    recovery_look::apply(area);
    area->setObjectName(QStringLiteral("recoveryPage"));
    setRole(area, "page");
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, but content whose minimum is wider gets cut off,
    // since there is no sideways scrolling.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *body = new QWidget;
    setRole(body, "pageBody");
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(pagePadH, pagePadTop, pagePadH, pagePadBottom);
    row->setSpacing(0);

    auto *column = new QWidget(body);
    column->setObjectName(QStringLiteral("recoveryPageColumn"));
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    for (QWidget *child : children)
        stack->addWidget(child);
    // Takes up the spare height, so a short page keeps its children at the top.
    stack->addStretch(1);

    if (maxWidth) {
        column->setMaximumWidth(*maxWidth);
        row->addStretch(1);
        // The large stretch gives the column nearly all the width until it reaches its maximum;
        // the rest is then split between the two sides. With a maximum of 600 and 1000 available,
        // 200 remain on each side.
        row->addWidget(column, 1000);
        row->addStretch(1);
    } else {
        row->addWidget(column, 1);
    }
    // The scroll area takes ownership of body, which was created without a parent.
    area->setWidget(body);
    return area;
}

// The gap below is part of the holder because the page column stacks its children with no spacing.
QWidget *recoverySection(const QString &icon, const QString &title, const QColor &accent,
                         QWidget *child, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("recoverySection"));
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, sectionGapBelow);
    column->addWidget(new SectionCard(icon, title, accent, child, holder));
    return holder;
}

// The suggestions are copied into the click handler, so the list is fixed when the button is made;
// a changed list needs a new button.
QToolButton *recoverySuggestionMenu(QLineEdit *field, const QStringList &suggestions, bool enabled,
                                    QWidget *parent)
{
    auto *button = new QToolButton(parent);
    recovery_look::apply(button);
    button->setObjectName(QStringLiteral("suggestionMenuButton"));
    setRole(button, "suggestionButton");
    button->setFixedSize(suggestionButton, suggestionButton);
    button->setIcon(icons::icon(QStringLiteral("expand_more"), color(slate), suggestionIcon));
    button->setIconSize(QSize(suggestionIcon, suggestionIcon));
    button->setToolTip(QStringLiteral("Pick one"));
    button->setEnabled(enabled);
    button->setCursor(Qt::PointingHandCursor);

    // The button can outlive the field, so the pointer is guarded and checked again when an entry
    // is chosen.
    QPointer<QLineEdit> target(field);
    QObject::connect(button, &QToolButton::clicked, button, [button, target, suggestions] {
        // popup() returns at once, so the menu has to live on the heap; it deletes itself on
        // closing, and each click builds a new one.
        auto *menu = new QMenu(button);
        menu->setObjectName(QStringLiteral("suggestionMenu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        setRole(menu, "suggestionMenu");
        menu->setMinimumWidth(suggestionMenuMinWidth);
        menu->setMaximumHeight(suggestionMenuMaxHeight);
        for (const QString &text : suggestions) {
            // Texts are shown as they are: no "&" shortcuts.
            QString shown = text;
            shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
            QAction *action = menu->addAction(shown);
            // Captures the original text, not the one with doubled "&": "A & B" is added as "A &&
            // B", reads "A & B" in the menu and reaches the field as "A & B". setText() emits
            // textChanged but not textEdited, so code that must notice a pick has to listen to the
            // former.
            QObject::connect(action, &QAction::triggered, button, [target, text] {
                if (target)
                    target->setText(text);
            });
        }
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    return button;
}

// Returns a list when the dialog is accepted, possibly an empty one, and no value when it is
// cancelled, so callers must tell "nothing ticked" from "no answer". Options, keys and title are
// taken by value because a coroutine's reference parameters could dangle once it suspends.
QCoro::Task<std::optional<QStringList>> showRecoveryChecklist(QWidget *context,
                                                              RecoveryChecklistOptions options,
                                                              QStringList ticked, QString title)
{
    QPointer<RecoveryChecklistDialog> dialog =
        new RecoveryChecklistDialog(options, ticked, title, context);
    const int code = co_await recovery_dialogs::run(dialog.data());
    std::optional<QStringList> result;
    // The dialog may have been destroyed during the wait, for instance along with its parent; the
    // guarded pointer is then null and the result stays without a value.
    if (dialog) {
        if (code == QDialog::Accepted)
            result = dialog->selectedKeys();
        dialog->deleteLater();
    }
    co_return result;
}

// True only for an accepted dialog, so any other way of closing it means the input is kept. The
// answer comes from code alone and does not need the dialog to exist any more.
QCoro::Task<bool> confirmRecoveryDiscard(QWidget *context)
{
    QPointer<RecoveryDiscardDialog> dialog = new RecoveryDiscardDialog(context);
    const int code = co_await recovery_dialogs::run(dialog.data());
    if (dialog)
        dialog->deleteLater();
    co_return code == QDialog::Accepted;
}

} // namespace recovery_form_widgets
