/*
 * Shows the chosen introducer in a form field and lets the user replace it through a search
 * dialog. Typing in the dialog restarts a timer, the timer starts a coroutine, and the rows it
 * brings back reach the list through the popup model's reader. A number from LoadGuard ties an
 * answer to the text that asked for it. A picked row goes back to the field as a whole record; the
 * field takes id, name and code from it, redraws and then emits selected. Both the field and the
 * dialog keep plain state and derive what is visible in their own refresh().
 */
#include "features/sheet_kit/widgets/introducer_picker_field.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/load_guard.h"
#include "core/theme/core_tokens.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/control_look.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/search_popup.h"
#include "core/widgets/spinner.h"

#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The shared form field look: white fill, grey outline, brand-blue icon in front.
namespace look {
constexpr QRgb outline = theme::fieldOutline;
constexpr QRgb caption = palette::grey700;
constexpr QRgb named = tokens::textPrimary; // text with a name
constexpr QRgb unnamed = tokens::textMuted; // "Search Introducer"
constexpr QRgb failure = tokens::danger;
constexpr int fieldRadius = 12;
constexpr int dialogRadius = 16;
constexpr int fieldIconSize = 18;
constexpr int clearIconSize = 18;
constexpr int resultBoxHeight = 300;
constexpr int dialogWidth = 420;
constexpr int rowPadH = 16;
constexpr int rowPadV = 8;
constexpr qreal captionSize = 13;
constexpr qreal textSize = 14;
constexpr qreal noteSize = 12;
} // namespace look

using search_popup::textFont;
using theme::css;

// The text form of a row's value; empty for a missing or null one.
QString valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return value.toString();
}

// Keeps "nothing sent" apart from an empty text: a null value gives nullopt, while "" gives a set
// optional holding "". valueText() turns both into "".
std::optional<QString> optionalText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

// A whole number as sent, or a text holding one.
std::optional<qint64> idOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    qint64 id = 0;
    // Text must be a whole number once trimmed: " 42 " gives 42, while "4.2" and "" give no id.
    if (value.typeId() == QMetaType::QString) {
        id = value.toString().trimmed().toLongLong(&ok);
    } else {
        // Other types go through double, so 42.0 gives 42 and 42.5 fails the floor test. Infinity
        // equals its own floor, hence the separate finiteness test; it has to come before the
        // cast, which is undefined for infinity and NaN.
        const double d = value.toDouble(&ok);
        ok = ok && std::isfinite(d) && d == std::floor(d);
        id = ok ? qint64(d) : 0;
    }
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Roles of a result row (the title is the display role).
enum Role { CodeRole = Qt::UserRole + 1 };

// Title and subtitle lines of a result row.
class IntroducerRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Must match what paint() draws: one title line, one note line and the padding above and
        // below, which adds 2 * 8 = 16 pixels to the two font heights.
        return {option.rect.width(), QFontMetrics(textFont(look::textSize)).height() +
                                         QFontMetrics(textFont(look::noteSize)).height() +
                                         2 * look::rowPadV};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The view uses the same painter for the rows that follow, so the font and pen set here
        // are put back by restore() at the end.
        p->save();
        const QRect r =
            option.rect.adjusted(look::rowPadH, look::rowPadV, -look::rowPadH, -look::rowPadV);
        // The hover tint fills option.rect rather than the inset r, so it reaches the row's edges,
        // and it is drawn first so that the text lies on top.
        if (option.state & QStyle::State_MouseOver)
            p->fillRect(option.rect, tokens::color(tokens::brandBlue, 0.06));
        const QFont title = textFont(look::textSize);
        const QFont sub = textFont(look::noteSize);
        const int titleH = QFontMetrics(title).height();
        p->setFont(title);
        p->setPen(tokens::color(look::named));
        p->drawText(
            QRect(r.left(), r.top(), r.width(), titleH),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetrics(title).elidedText(index.data().toString(), Qt::ElideRight, r.width()));
        p->setFont(sub);
        p->setPen(tokens::color(tokens::textMuted));
        // The code line gets the height left below the title, which is one note line when the row
        // has the height from sizeHint(). A row without a code leaves this line blank.
        p->drawText(QRect(r.left(), r.top() + titleH, r.width(), r.height() - titleH),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    QFontMetrics(sub).elidedText(index.data(CodeRole).toString(), Qt::ElideRight,
                                                 r.width()));
        p->restore();
    }
};

SearchPopup::Options dialogOptions()
{
    SearchPopup::Options o;
    o.searchBox = true;
    o.searchHint = QStringLiteral("Search introducer by name or code...");
    o.searchIconSize = look::fieldIconSize;
    o.searchFill = false;
    o.bodyHeight = look::resultBoxHeight;
    return o;
}

// The note under the results when an answer left some out.
QString unreadableText(int count)
{
    return count == 1 ? QStringLiteral("1 result could not be read and was left out.")
                      : QString::number(count) +
                            QStringLiteral(" results could not be read and were left out.");
}

// The search dialog. The newest search wins: an answer to an earlier search, or to a text
// that has been edited since, is dropped.
class IntroducerSearchDialog : public QDialog
{
public:
    IntroducerSearchDialog(IntroducerPickerField::Search search,
                           std::function<void(const QVariantMap &)> onPicked, int delayMs,
                           QWidget *parent)
        : QDialog(parent), m_search(std::move(search)), m_onPicked(std::move(onPicked))
    {
        setObjectName(QStringLiteral("introducerSearchDialog"));
        // Closing destroys the dialog, possibly while a search is still being awaited; runSearch()
        // checks for that when it resumes.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Search Introducer"));
        setMinimumWidth(look::dialogWidth);
        setStyleSheet(controls::boxSheet(QStringLiteral("#introducerSearchDialog"),
                                         tokens::color(tokens::surface), Qt::transparent,
                                         look::dialogRadius, 0));

        auto *layout = new QVBoxLayout(this);
        m_popup = new SearchPopup(dialogOptions(), this);
        m_popup->layout()->setSpacing(tokens::spacingS);
        m_popup->searchBox()->setObjectName(QStringLiteral("introducerSearch"));
        m_popup->spinner()->setObjectName(QStringLiteral("introducerSpinner"));
        m_popup->emptyText()->setObjectName(QStringLiteral("introducerMessage"));
        m_popup->list()->setObjectName(QStringLiteral("introducerResults"));
        layout->addWidget(m_popup);

        m_note = new QLabel(QStringLiteral("Type at least 3 characters to search"));
        m_note->setObjectName(QStringLiteral("introducerNote"));
        m_note->setFont(textFont(look::noteSize));
        m_note->setStyleSheet(controls::textColorSheet(tokens::color(tokens::textMuted)));
        m_popup->addExtra(m_note);

        // at() needs a row inside m_rows, so the row count given to the model must never exceed
        // the list; setRows() keeps the two equal. Roles other than these two get an invalid
        // QVariant.
        m_popup->model()->setReader([this](int row, int role) -> QVariant {
            const QVariantMap &r = m_rows.at(row);
            if (role == Qt::DisplayRole)
                return valueText(r.value(QStringLiteral("name")));
            if (role == CodeRole)
                return valueText(r.value(QStringLiteral("introducer_code")));
            return {};
        });
        QListView *results = m_popup->list();
        results->setItemDelegate(new IntroducerRowDelegate(results));

        m_timer = new QTimer(this);
        // One shot per pause: with a delay of 350 ms, typing "ann" and adding an "a" 100 ms later
        // sends a single search, for "anna".
        m_timer->setSingleShot(true);
        m_timer->setInterval(delayMs);
        connect(m_timer, &QTimer::timeout, this, [this] { detach(runSearch(m_pending)); });
        connect(m_popup->searchBox(), &QLineEdit::textChanged, this,
                [this](const QString &t) { onEdited(t); });
        connect(results, &QListView::clicked, this, [this](const QModelIndex &index) {
            // SourceRole leads from the clicked index to the row in m_rows. The record is copied
            // out, so it stays intact if the callback causes the rows to change; value() gives an
            // empty map for a row outside the list.
            const QVariantMap record =
                m_rows.value(index.data(SearchPopupModel::SourceRole).toInt());
            // The callback runs before accept(), so the field already holds the choice when the
            // dialog closes.
            if (m_onPicked)
                m_onPicked(record);
            accept();
        });
        refresh();
        m_popup->searchBox()->setFocus();
    }

private:
    void setRows(const QList<QVariantMap> &rows)
    {
        // New rows start with no left-out count, so a caller that has one must set it after this
        // call, as runSearch() does.
        m_unreadable = 0;
        m_rows = rows;
        // The count is announced after m_rows is replaced, because the view may ask the reader for
        // the new rows at once.
        m_popup->model()->setRowCount(int(rows.size()));
    }

    void onEdited(const QString &text)
    {
        // Without this, a search waiting for its pause would still be sent after the text has
        // become too short.
        m_timer->stop();
        // Whatever is on its way answers a text that is no longer there.
        m_loads.invalidate();
        m_failure.clear();
        // Outer spaces do not count towards the minimum: "an " has 2 characters and is too short,
        // " ann " searches for "ann".
        const QString trimmed = text.trimmed();
        if (trimmed.size() >= IntroducerPickerField::kMinSearchLength) {
            // Neither m_rows nor m_loading changes here: earlier rows stay during the pause, and a
            // spinner already showing goes on until the next search ends.
            m_pending = trimmed;
            m_timer->start();
        } else {
            // The search invalidated above returns before it can reset this flag, so it is cleared
            // here; otherwise the spinner would stay although nothing is awaited.
            m_loading = false;
            setRows({});
        }
        refresh();
    }

    // Runs one search from request to shown result. The text is taken by value, since the
    // coroutine outlives the call that started it and a reference could dangle once it is
    // suspended.
    QCoro::Task<> runSearch(QString text)
    {
        const int generation = m_loads.begin();
        m_loading = true;
        m_failure.clear();
        refresh();
        // Taken before the await, while the dialog surely exists; it turns null when the dialog is
        // destroyed.
        QPointer<IntroducerSearchDialog> self(this);
        // The outcome is gathered in locals, so nothing between the co_await and the check below
        // touches a member of a dialog that may be gone.
        json::ListResult<QVariantMap> rows;
        QString failure;
        bool failed = false;
        try {
            {
                auto awaiting = m_search(text);
                auto awaited = co_await std::move(awaiting);
                rows = std::move(awaited);
            }
        } catch (const AppError &e) {
            failed = true;
            failure = AppError::userText(e.message());
        } catch (const std::exception &e) {
            failed = true;
            failure = QString::fromUtf8(e.what());
        }
        // self is tested first because m_loads is itself a member. An outdated search leaves
        // m_loading alone, since the flag by then belongs to a newer edit or search.
        if (!self || !m_loads.isCurrent(generation))
            co_return;
        m_loading = false;
        if (failed) {
            setRows({});
            // refresh() recognises a failure by a non-empty m_failure, so a blank message needs
            // this fallback or the failure would be shown as "No results".
            m_failure = failure.trimmed().isEmpty() ? QStringLiteral("Search failed.") : failure;
        } else {
            setRows(rows.items);
            m_unreadable = rows.skipped;
        }
        refresh();
    }

    // Derives the popup's state in a fixed order: loading, failure, no rows, rows. A failed search
    // has no rows either, so failure must be tested before the empty case or its message would be
    // lost.
    void refresh()
    {
        const QString trimmed = m_popup->searchBox()->text().trimmed();
        const bool tooShort = trimmed.size() < IntroducerPickerField::kMinSearchLength;
        // The count belongs to the rows on show, so it is held back while a search runs or the
        // text is too short.
        const bool leftOut = !tooShort && !m_loading && m_unreadable > 0;
        m_note->setText(leftOut ? unreadableText(m_unreadable)
                                : QStringLiteral("Type at least 3 characters to search"));
        m_note->setVisible(tooShort || leftOut);
        if (m_loading) {
            m_popup->showLoading();
            return;
        }
        QLabel *message = m_popup->emptyText();
        if (!m_failure.isEmpty()) {
            // Failures and plain messages share one label, so each branch sets its colour;
            // otherwise the failure colour would remain on a later "No results".
            message->setStyleSheet(controls::textColorSheet(tokens::color(look::failure)));
            m_popup->showEmpty(m_failure);
            return;
        }
        if (m_rows.isEmpty()) {
            message->setStyleSheet(controls::textColorSheet(tokens::color(tokens::textMuted)));
            m_popup->showEmpty(trimmed.size() >= IntroducerPickerField::kMinSearchLength
                                   ? QStringLiteral("No results")
                                   : QStringLiteral("Start typing to search"));
            return;
        }
        m_popup->showRows();
    }

    IntroducerPickerField::Search m_search;
    std::function<void(const QVariantMap &)> m_onPicked;
    SearchPopup *m_popup = nullptr;
    QLabel *m_note = nullptr;
    // Rows of the last answer, in the order the model's reader indexes them.
    QList<QVariantMap> m_rows;
    int m_unreadable = 0; // answers of the shown search left out as unreadable
    QTimer *m_timer = nullptr;
    LoadGuard m_loads;
    // The trimmed text that the timer will search for when it fires.
    QString m_pending;
    QString m_failure;
    bool m_loading = false;
};

} // namespace

// Builds the row's widgets once; later changes go through refresh(), which sets their texts,
// colours and visibility.
IntroducerPickerField::IntroducerPickerField(Search search, QWidget *parent)
    : QWidget(parent), m_search(std::move(search)), m_label(QStringLiteral("Introducer"))
{
    setObjectName(QStringLiteral("introducerPicker"));
    const search_popup::FieldFrame frame =
        search_popup::frameField(this, look::outline, look::fieldRadius);
    m_caption = frame.caption;
    m_caption->setObjectName(QStringLiteral("introducerLabel"));
    m_caption->setFont(textFont(look::captionSize));
    m_caption->setStyleSheet(controls::textColorSheet(tokens::color(look::caption)));
    QHBoxLayout *row = frame.row;
    auto *icon = new QLabel(this);
    icon->setPixmap(icons::icon(QStringLiteral("person_add"), tokens::color(tokens::brandBlue),
                                look::fieldIconSize)
                        .pixmap(look::fieldIconSize, look::fieldIconSize));
    row->addWidget(icon);
    m_text = new ElidedLabel(QString(), this);
    m_text->setObjectName(QStringLiteral("introducerText"));
    // The row's width decides; the name never widens it.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_text->setFont(textFont(look::textSize));
    row->addWidget(m_text, 1);
    m_searchIcon = new QLabel(this);
    m_searchIcon->setObjectName(QStringLiteral("introducerSearchIcon"));
    m_searchIcon->setPixmap(
        icons::icon(QStringLiteral("search"), tokens::color(tokens::textMuted), look::fieldIconSize)
            .pixmap(look::fieldIconSize, look::fieldIconSize));
    row->addWidget(m_searchIcon);
    m_clear =
        search_popup::clearButton(QStringLiteral("introducerClear"), look::clearIconSize, this);
    // All three values are dropped before the signal, so a slot that reads introducerId() or
    // shownText() already finds the field empty.
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_id.reset();
        m_name.reset();
        m_code.reset();
        refresh();
        emit clearRequested();
    });
    row->addWidget(m_clear);

    search_popup::openOnActivation(this, [this] { openSearchDialog(); });
    refresh();
}

void IntroducerPickerField::setLabel(const QString &label)
{
    m_label = label;
    refresh();
}

// Replaces all three values together and emits no signal, so a form can call it from a slot of
// selected or clearRequested without starting a loop.
void IntroducerPickerField::setIntroducer(std::optional<qint64> id, std::optional<QString> name,
                                          std::optional<QString> code)
{
    m_id = id;
    m_name = std::move(name);
    m_code = std::move(code);
    refresh();
}

void IntroducerPickerField::setClearable(bool clearable)
{
    m_clearable = clearable;
    refresh();
}

QString IntroducerPickerField::shownText() const
{
    // Id 7 with name "Ann" and code "A1" gives "Ann (A1)"; an empty code leaves the brackets off.
    // Without an id the code is not shown.
    if (m_id) {
        QString text = m_name.value_or(QString());
        if (m_code && !m_code->isEmpty())
            text += QStringLiteral(" (") + *m_code + QLatin1Char(')');
        return text;
    }
    if (m_name && !m_name->trimmed().isEmpty())
        return *m_name;
    return QStringLiteral("Search Introducer");
}

void IntroducerPickerField::refresh()
{
    // The same test as in shownText(), so the muted colour goes with the placeholder; keep the two
    // in step.
    const bool hasName = m_id.has_value() || (m_name && !m_name->trimmed().isEmpty());
    m_caption->setText(m_label);
    m_text->setFullText(shownText());
    m_text->setStyleSheet(
        controls::textColorSheet(tokens::color(hasName ? look::named : look::unnamed)));
    // The clear button and the search icon take turns at the end of the row, depending on the id.
    // A field that is not clearable still shows the button, but disabled.
    m_clear->setVisible(m_id.has_value());
    m_clear->setEnabled(m_clearable);
    m_searchIcon->setVisible(!m_id.has_value());
}

// The dialog is a child of the field and deletes itself on close, so the returned pointer must not
// be used after that.
QDialog *IntroducerPickerField::openSearchDialog()
{
    // The callback holds this guarded pointer, so a pick does nothing if the field no longer
    // exists.
    QPointer<IntroducerPickerField> self(this);
    auto *dialog = new IntroducerSearchDialog(
        m_search,
        [self](const QVariantMap &record) {
            if (!self)
                return;
            // The three values are replaced even when the record has no usable id; the field then
            // shows the name alone and keeps its search icon.
            self->m_id = idOf(record.value(QStringLiteral("id")));
            self->m_name = optionalText(record.value(QStringLiteral("name")));
            self->m_code = optionalText(record.value(QStringLiteral("introducer_code")));
            self->refresh();
            // Emitted last, so slots that read the field see the new choice.
            emit self->selected(record);
        },
        m_searchDelayMs, this);
    DialogBackdrop::present(dialog);
    return dialog;
}
