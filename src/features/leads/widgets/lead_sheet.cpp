/*
 * Supplies the building blocks of the lead sheets: a panel with a header, a scrolling body and a
 * footer, plus labels, picker fields, choice chips and history lists to put in it. A caller builds
 * a LeadSheet, fills it with addBody and awaits showLeadSheet, while the sheet reports its outcome
 * to the SheetHost through finish. The controls decide nothing themselves: the primary button,
 * picker and chips only emit signals, and the owner answers with setBusy, setError, setValue,
 * setSelected or finish. Cancelling passes through the leave guard when there is one.
 */
#include "features/leads/widgets/lead_sheet.h"

#include "core/theme/icons.h"
#include "core/utils/link_helper.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"
#include "features/leads/widgets/lead_sheet_look.h"
#include "features/leads/widgets/ledger_look.h"
#include "features/leads/widgets/ledger_type.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace look = lead_sheet_look;

namespace {

// Plain text is forced because QLabel otherwise guesses the format: a lead's note containing
// <b>x</b> would show as bold instead of as typed.
QLabel *sheetText(const QString &text, const QFont &font, QRgb rgb, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, look::color(rgb));
    label->setPalette(p);
    return label;
}

QLabel *sheetIcon(const QString &name, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(icons::icon(name, color, size).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

// A square badge tinted with color holding the icon in that colour.
QLabel *sheetBadge(const QString &name, const QColor &color, int box, int iconSize, int radius,
                   QWidget *parent)
{
    QLabel *badge = sheetIcon(name, color, iconSize, parent);
    // Replaces the fixed size that sheetIcon set to the icon's own size. The pixmap is not scaled,
    // so it sits centred in the larger box.
    badge->setFixedSize(box, box);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(look::badgeSheet(color, radius));
    return badge;
}

// Sets only the height and the name; the attribute lets a stylesheet rule paint the line.
QFrame *sheetLine(const QString &name, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    return line;
}

} // namespace

// ---- LeadSheet

LeadSheet::LeadSheet(const Header &header, QWidget *parent)
    : QWidget(parent), m_primaryLabel(header.primaryLabel)
{
    setObjectName(QStringLiteral("leadSheet"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(look::panelSheet());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 0);
    outer->setSpacing(0);

    auto *handle = new QFrame(this);
    handle->setObjectName(QStringLiteral("leadSheetHandle"));
    handle->setAttribute(Qt::WA_StyledBackground);
    handle->setFixedSize(look::handleWidth, look::handleHeight);
    outer->addWidget(handle, 0, Qt::AlignHCenter);

    auto *head = new QHBoxLayout;
    head->setContentsMargins(look::paddingH, look::paddingV, look::paddingH / 2, look::paddingV);
    head->setSpacing(look::gap);
    // A default-constructed QColor is invalid, so a header that leaves the accent unset gets the
    // blue one.
    const QColor accent = header.accent.isValid() ? header.accent : look::color(look::blue);
    QLabel *badge = sheetBadge(header.icon, accent, look::badgeSize, look::badgeIconSize,
                               look::badgeRadius, this);
    badge->setObjectName(QStringLiteral("leadSheetBadge"));
    head->addWidget(badge);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    const TextStyle display = LedgerType::display(look::titleSize);
    QLabel *title = sheetText(header.title, display.font, look::ink, this);
    title->setObjectName(QStringLiteral("leadSheetTitle"));
    titles->addWidget(title);
    auto *subtitle = new ElidedLabel(QString(), this);
    subtitle->setObjectName(QStringLiteral("leadSheetSubtitle"));
    subtitle->setFullText(header.subtitle);
    subtitle->setFont(ledger::uiFont(look::subtitleSize, theme::weightRegular));
    // A hidden widget takes no room in the layout, so a sheet without a subtitle shows the title
    // alone.
    subtitle->setVisible(!header.subtitle.isEmpty());
    titles->addWidget(subtitle);
    head->addLayout(titles, 1);
    auto *closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("leadSheetClose"));
    closeButton->setToolTip(QStringLiteral("Close"));
    closeButton->setAutoRaise(true);
    closeButton->setIcon(icons::icon(QStringLiteral("close"), look::color(look::muted)));
    connect(closeButton, &QToolButton::clicked, this, [this] { cancel(); });
    head->addWidget(closeButton, 0, Qt::AlignTop);
    outer->addLayout(head);
    outer->addWidget(sheetLine(QStringLiteral("leadSheetDivider"), this));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("leadSheetScroll"));
    // The body follows the width of the viewport, so long forms scroll only downwards. The scroll
    // area is also the one stretching item of the outer layout, which keeps the header and the
    // footer in view.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *bodyWidget = new QWidget(scroll);
    bodyWidget->setObjectName(QStringLiteral("leadSheetBody"));
    m_body = new QVBoxLayout(bodyWidget);
    m_body->setContentsMargins(look::paddingH, look::paddingV, look::paddingH, look::paddingV);
    m_body->setSpacing(look::gap);
    scroll->setWidget(bodyWidget);
    outer->addWidget(scroll, 1);

    outer->addWidget(sheetLine(QStringLiteral("leadSheetFooterLine"), this));
    auto *footer = new QVBoxLayout;
    footer->setContentsMargins(look::paddingH, look::paddingV, look::paddingH, look::paddingV);
    footer->setSpacing(look::gap);
    m_errorRow = new QWidget(this);
    m_errorRow->setObjectName(QStringLiteral("leadSheetErrorRow"));
    auto *errorLayout = new QHBoxLayout(m_errorRow);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->addWidget(sheetIcon(QStringLiteral("error_outline"), look::color(look::error),
                                     look::errorIconSize, m_errorRow),
                           0, Qt::AlignTop);
    m_errorText = sheetText({}, ledger::uiFont(look::errorSize), look::error, m_errorRow);
    m_errorText->setObjectName(QStringLiteral("leadSheetError"));
    m_errorText->setWordWrap(true);
    errorLayout->addWidget(m_errorText, 1);
    m_errorRow->hide();
    footer->addWidget(m_errorRow);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(look::gap);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("leadSheetCancel"));
    cancel->setFixedHeight(look::buttonHeight);
    cancel->setStyleSheet(look::cancelButtonSheet());
    // The local button named cancel hides the method of that name, so the call has to go through
    // this.
    connect(cancel, &QPushButton::clicked, this, [this] { this->cancel(); });
    m_primary = new QPushButton(m_primaryLabel, this);
    m_primary->setObjectName(QStringLiteral("leadSheetPrimary"));
    m_primary->setFixedHeight(look::buttonHeight);
    m_primary->setStyleSheet(look::primaryButtonSheet());
    // A layout inside the button centres the spinner over it. The two would overlap if setBusy did
    // not blank the button's text while the spinner shows.
    auto *spinnerLayout = new QHBoxLayout(m_primary);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new Spinner(look::busySpinner, 2, look::color(look::surface), m_primary);
    m_spinner->setObjectName(QStringLiteral("leadSheetBusy"));
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_spinner->hide();
    // Only announces the press. The sheet stays open until the owner calls finish or the user
    // cancels.
    connect(m_primary, &QPushButton::clicked, this, [this] {
        if (!m_busy)
            emit primaryTriggered();
    });
    // The stretch factors share the width one to two, so of 300 free pixels Cancel gets about 100
    // and the primary button 200.
    buttons->addWidget(cancel, 1);
    buttons->addWidget(m_primary, 2);
    footer->addLayout(buttons);
    outer->addLayout(footer);
}

void LeadSheet::addBody(QWidget *control)
{
    m_body->addWidget(control);
}

// Busy and enabled are kept as separate flags, and the button is live only when it is enabled and
// not busy. If the owner calls setPrimaryEnabled(false) during a save, the later setBusy(false)
// leaves the button disabled. Cancel and the close button are not blocked by the busy state.
void LeadSheet::setBusy(bool busy)
{
    m_busy = busy;
    m_primary->setEnabled(!busy && m_primaryEnabled);
    m_primary->setText(busy ? QString() : m_primaryLabel);
    m_spinner->setVisible(busy);
}

// While busy this only records the wish; setBusy(false) applies it.
void LeadSheet::setPrimaryEnabled(bool enabled)
{
    m_primaryEnabled = enabled;
    m_primary->setEnabled(!m_busy && enabled);
}

// An empty string clears the message and hides the whole row, icon included.
void LeadSheet::setError(const QString &error)
{
    m_errorText->setText(error);
    m_errorRow->setVisible(!error.isEmpty());
}

// Shared by the close button and the Cancel button. With a guard set, finish runs only when the
// guard calls the callback, so the sheet may stay open after this returns. It ends without a
// result.
void LeadSheet::cancel()
{
    if (m_leave)
        m_leave->leave([this] { finish(); });
    else
        finish();
}

// A result that is not null means the input was accepted, so the guard is marked clean before the
// host is told. Null concerns the QVariant itself: false or 0 still counts as a result, while an
// empty QVariant is a plain dismissal and leaves the guard as it was. Outside a SheetHost the
// result goes nowhere.
void LeadSheet::finish(const QVariant &result)
{
    if (m_leave && !result.isNull())
        m_leave->markClean();
    if (SheetHost *host = SheetHost::of(this))
        host->done(result);
}

// ---- LeadSheetLabel

LeadSheetLabel::LeadSheetLabel(const QString &caption, const QString &hint, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QLabel *text =
        sheetText(caption.toUpper(),
                  ledger::uiFont(look::labelSize, theme::weightSemiBold, look::labelLetterSpacing),
                  look::muted, this);
    text->setObjectName(QStringLiteral("leadSheetLabelCaption"));
    row->addWidget(text);
    if (!hint.isEmpty()) {
        // The row has no spacing, so the two leading spaces are what separates the hint from the
        // caption.
        QLabel *hintLabel =
            sheetText(QStringLiteral("  ") + hint,
                      ledger::uiFont(look::hintSize, theme::weightRegular), look::faint, this);
        hintLabel->setObjectName(QStringLiteral("leadSheetLabelHint"));
        row->addWidget(hintLabel);
    }
    row->addStretch(1);
}

// ---- LeadSheetPickerField

LeadSheetPickerField::LeadSheetPickerField(const QString &icon, const QString &placeholder,
                                           const QString &value, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_placeholder(placeholder)
{
    setObjectName(QStringLiteral("leadSheetPickerField"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(look::fieldSheet());
    setFixedHeight(look::fieldHeight);
    setCursor(Qt::PointingHandCursor);
    // Lets the field take focus by Tab as well as by click; without focus keyPressEvent would not
    // be reached.
    setFocusPolicy(Qt::StrongFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(look::inputPadding, 0, look::inputPadding, 0);
    row->setSpacing(look::inputPadding);
    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("pickerIcon"));
    m_iconLabel->setFixedSize(look::fieldIconSize, look::fieldIconSize);
    row->addWidget(m_iconLabel);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("pickerText"));
    m_text->setTextFormat(Qt::PlainText);
    row->addWidget(m_text, 1);
    row->addWidget(sheetIcon(QStringLiteral("keyboard_arrow_down"), look::color(look::muted),
                             look::fieldIconSize, this));
    // Fills the icon, text and font through the same path as later changes, so it has to come
    // after both labels exist.
    setValue(value);
}

// Changes the display without emitting anything, so an owner can call it from its tapped handler.
// An empty value shows the placeholder in a lighter weight and colour, but the placeholder is
// never stored as the value.
void LeadSheetPickerField::setValue(const QString &value)
{
    m_value = value;
    const bool set = !value.isEmpty();
    const QColor iconColor = look::color(set ? look::blue : look::faint);
    m_iconLabel->setPixmap(
        icons::icon(m_icon, iconColor, look::fieldIconSize).pixmap(look::fieldIconSize));
    m_iconLabel->setProperty("iconColor", iconColor);
    m_text->setText(set ? value : m_placeholder);
    m_text->setFont(
        ledger::uiFont(look::fieldTextSize, set ? theme::weightSemiBold : theme::weightRegular));
    QPalette p = m_text->palette();
    p.setColor(QPalette::WindowText, look::color(set ? look::ink : look::muted));
    m_text->setPalette(p);
}

// Letting go outside the field cancels the tap. The base handler still runs after the signal, so a
// slot must not delete this field directly.
void LeadSheetPickerField::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QWidget::mouseReleaseEvent(event);
}

// Gives the keyboard the same effect as a tap. Qt reports the main Return key and the keypad Enter
// key separately, so both are listed. Returning early leaves the event accepted, which keeps
// Return from travelling on to a parent widget.
void LeadSheetPickerField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        emit tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- LeadSheetChoice

LeadSheetChoice::LeadSheetChoice(const QList<Option> &options, const QVariant &selected,
                                 QWidget *parent)
    : QWidget(parent), m_options(options), m_selected(selected)
{
    // Builds one chip per option in the same order, so index i means the same entry in m_options
    // and m_chips; restyle relies on that.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(look::choiceGap);
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        auto *chip = new QPushButton(m_options.at(i).label, this);
        chip->setObjectName(QStringLiteral("leadSheetChoice_%1").arg(i));
        chip->setFixedHeight(look::choiceHeight);
        chip->setIconSize(QSize(look::choiceIconSize, look::choiceIconSize));
        const QVariant value = m_options.at(i).value;
        // Reports the wanted value but does not select it. The highlight moves only when the owner
        // calls setSelected, so a refused choice leaves the old chip lit.
        connect(chip, &QPushButton::clicked, this, [this, value] { emit changed(value); });
        row->addWidget(chip, 1);
        m_chips.append(chip);
    }
    restyle();
}

void LeadSheetChoice::setSelected(const QVariant &selected)
{
    m_selected = selected;
    restyle();
}

// Selection goes by value, not by index: a value that matches no option leaves every chip off, and
// two options with equal values light up together.
void LeadSheetChoice::restyle()
{
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        const bool on = m_options.at(i).value == m_selected;
        QPushButton *chip = m_chips.at(i);
        chip->setStyleSheet(look::choiceSheet(on));
        chip->setIcon(icons::icon(m_options.at(i).icon, look::color(on ? look::blue : look::ink),
                                  look::choiceIconSize));
        chip->setProperty("selected", on);
    }
}

// ---- LeadSheetHistory

LeadSheetHistory::LeadSheetHistory(const QString &title, const QString &emptyText, QWidget *parent)
    : QWidget(parent), m_emptyText(emptyText)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(look::gap / 2 + 2);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(look::gap / 2 + 2);
    QLabel *titleLabel = sheetText(
        title.toUpper(),
        ledger::uiFont(look::historyTitleSize, theme::weightSemiBold, look::labelLetterSpacing),
        look::muted, this);
    titleLabel->setObjectName(QStringLiteral("leadSheetHistoryTitle"));
    heading->addWidget(titleLabel);
    m_count = sheetText({}, ledger::uiFont(look::countSize, theme::weightBold), look::blue, this);
    m_count->setObjectName(QStringLiteral("leadSheetHistoryCount"));
    m_count->setStyleSheet(look::countSheet());
    m_count->hide();
    heading->addWidget(m_count);
    heading->addWidget(sheetLine(QStringLiteral("leadSheetHistoryLine"), this), 1,
                       Qt::AlignVCenter);
    column->addLayout(heading);
    m_list = new QVBoxLayout;
    m_list->setSpacing(look::gap / 2 + 2);
    column->addLayout(m_list);
    // Shows the empty text from the start. It needs m_list and m_count, so it stays last.
    setEntries(false, {});
}

// Replaces the whole list and takes ownership of the entries in every case, so the caller must not
// delete or reuse them. The pointers must not be null. Loading wins over content: with loading
// true and 2 entries, both are deleted and only the spinner shows. With loading false, 3 entries
// give the count 3, and an empty list gives the empty text with no count.
void LeadSheetHistory::setEntries(bool loading, const QList<QWidget *> &entries)
{
    clearLayout(m_list, LayoutClear::DeleteLater);
    const bool counted = !loading && !entries.isEmpty();
    m_count->setText(QString::number(entries.size()));
    m_count->setVisible(counted);
    if (loading) {
        auto *spinner = new Spinner(this);
        spinner->setObjectName(QStringLiteral("leadSheetHistoryLoading"));
        m_list->addWidget(spinner, 0, Qt::AlignHCenter);
        spinner->show();
        // These were never given to this widget, so nothing else here would free them.
        qDeleteAll(entries);
        return;
    }
    if (entries.isEmpty()) {
        QLabel *empty =
            sheetText(m_emptyText, ledger::uiFont(look::tileSmallSize), look::muted, this);
        empty->setObjectName(QStringLiteral("leadSheetHistoryEmpty"));
        m_list->addWidget(empty);
        empty->show();
        return;
    }
    for (QWidget *entry : entries) {
        entry->setParent(this);
        m_list->addWidget(entry);
        // Changing a widget's parent hides it, so each entry has to be shown again when the list
        // is already on screen.
        entry->show();
    }
}

// ---- LeadSheetHistoryTile

LeadSheetHistoryTile::LeadSheetHistoryTile(const QString &icon, const QColor &color,
                                           const QString &title, const QString &subtitle,
                                           const QString &note, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("leadSheetHistoryTile"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(look::tileSheet());
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(look::inputPadding, look::inputPadding, look::inputPadding,
                            look::inputPadding);
    row->setSpacing(look::inputPadding);
    row->addWidget(sheetBadge(icon, color, look::tileBadgeSize, look::tileIconSize,
                              look::tileBadgeRadius, this),
                   0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *top = new QHBoxLayout;
    auto *titleLabel = new ElidedLabel(QString(), this);
    titleLabel->setObjectName(QStringLiteral("tileTitle"));
    titleLabel->setFullText(title);
    titleLabel->setFont(ledger::uiFont(look::tileTitleSize, theme::weightSemiBold));
    top->addWidget(titleLabel, 1);
    // The trailing widget is optional; when given, the tile becomes its parent and deletes it with
    // itself.
    if (trailing) {
        trailing->setParent(this);
        top->addWidget(trailing);
    }
    texts->addLayout(top);
    if (!subtitle.isEmpty()) {
        QLabel *sub = sheetText(subtitle, ledger::uiFont(look::tileSmallSize, theme::weightRegular),
                                look::muted, this);
        sub->setObjectName(QStringLiteral("tileSubtitle"));
        texts->addWidget(sub);
    }
    // A note of only spaces or line breaks adds no row. The note wraps over several lines, whereas
    // the title stays on one line and is shortened.
    const QString trimmed = note.trimmed();
    if (!trimmed.isEmpty()) {
        QLabel *noteLabel = sheetText(
            trimmed, ledger::uiFont(look::tileSmallSize, theme::weightRegular), look::muted, this);
        noteLabel->setObjectName(QStringLiteral("tileNote"));
        noteLabel->setWordWrap(true);
        texts->addWidget(noteLabel);
    }
    row->addLayout(texts, 1);
}

// ---- functions

namespace lead_sheet {

// A QCoro task starts running when called, so the sheet is opened before the caller awaits
// anything. The coroutine then suspends until the host delivers the result. Neither context nor
// sheet is used after that point, so both may be gone by then.
QCoro::Task<QVariant> showLeadSheet(QWidget *context, LeadSheet *sheet)
{
    SheetOptions options;
    options.width = look::maxWidth;
    SheetHost *host = SheetHost::open(context, sheet, options);
    co_return co_await host->result();
}

// Gives any field the shared font, colours and frame, then sets the hint for the three text
// editors. Other widgets get the look only, and the icon is used only by a QLineEdit. Call it once
// per field, since each call with an icon adds another action to the line edit.
void leadSheetInput(QWidget *field, const QString &hint, const QString &icon)
{
    if (!field)
        return;
    QPalette p = field->palette();
    p.setColor(QPalette::PlaceholderText, look::color(look::faint));
    field->setPalette(p);
    field->setFont(ledger::uiFont(look::fieldTextSize, theme::weightRegular));
    // The sheet is built for the field's runtime class, for instance QLineEdit for a plain line
    // edit.
    field->setStyleSheet(look::inputSheet(QString::fromLatin1(field->metaObject()->className())));
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        line->setPlaceholderText(hint);
        if (!icon.isEmpty())
            line->addAction(icons::icon(icon, look::color(look::muted), look::fieldIconSize),
                            QLineEdit::LeadingPosition);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(field)) {
        plain->setPlaceholderText(hint);
    } else if (auto *rich = qobject_cast<QTextEdit *>(field)) {
        // Pasted text loses its formatting, so the field holds plain text like the other two
        // editors.
        rich->setAcceptRichText(false);
        rich->setPlaceholderText(hint);
    }
}

// Sends phone links to the dialler helper and everything else, an empty address included, to the
// web helper, and passes on what the helper returns. The prefix matches in either case: "
// TEL:12345 " is trimmed, its first 4 characters are cut and 12345 is called.
bool openLink(const QString &address)
{
    const QString trimmed = address.trimmed();
    static const QString kTel = QStringLiteral("tel:");
    if (trimmed.startsWith(kTel, Qt::CaseInsensitive))
        return link_helper::callPhone(trimmed.mid(kTel.size()));
    return link_helper::openWebLink(trimmed);
}

} // namespace lead_sheet
