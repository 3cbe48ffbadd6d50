/*
 * Shows one chosen employee in a read-only line edit and lets the user change it through a
 * searchable modal list. A click starts a coroutine that opens the dialog with a copy of the
 * field's options, waits for it and passes the answer to the change callback. The dialog filters
 * its model as the user types, and a delegate paints the rows from the model's roles. Neither
 * picking nor clearing changes the field's own value: the owner does that in response to the
 * callback, through setValue or a new field.
 */
#include "features/hrms_client/widgets/employee_picker_field.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/ghost_text_controller.h"
#include "core/widgets/snack_bar.h"
#include "features/hrms_client/models/employee_picker_model.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace {

using namespace hr_look;

constexpr int kListHeight = 380;
// Must differ from every real id and from 0, the answer's initial value, because openPicker turns
// exactly this number into an empty optional.
constexpr int kNoneAnswer = -1;

// One picker row: title, department and held items under it, and a "Has N assets" pill.
class EmployeeRowDelegate : public QStyledItemDelegate
{
public:
    EmployeeRowDelegate(QString noun, QObject *parent)
        : QStyledItemDelegate(parent), m_noun(std::move(noun))
    {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const bool dept = !index.data(EmployeePickerModel::SubtitleRole).toString().isEmpty();
        const bool held = !index.data(EmployeePickerModel::HeldRole).toStringList().isEmpty();
        // The height follows the number of text lines that paint draws: 64 for title, department
        // and held items, 48 when one of the two extra lines is missing, 36 for the title alone. A
        // change to the line heights in paint has to be matched here.
        return {200, dept && held ? 64 : (dept || held ? 48 : 36)};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The view uses one painter for many rows, so the pen, brush, font and render hint set
        // below must be undone by the restore at the end. An early return between the two would
        // leak them into the next row.
        p->save();
        const QRect r = option.rect;
        const bool none = index.data(EmployeePickerModel::NoneRole).toBool();
        const bool enabled = index.flags() & Qt::ItemIsEnabled;
        // The chosen tint wins over the hover tint, and a disabled row gets no hover tint because
        // a click on it does nothing.
        if (index.data(EmployeePickerModel::ChosenRole).toBool())
            p->fillRect(r, at(brandBlue, 0.08));
        else if (option.state & QStyle::State_MouseOver && enabled)
            p->fillRect(r, at(brandBlue, 0.04));
        int x = r.left() + 12;
        const QStringList held = index.data(EmployeePickerModel::HeldRole).toStringList();
        if (none) {
            icons::icon(QStringLiteral("block"), color(slate), 18)
                .paint(p, QRect(x, r.center().y() - 9, 18, 18));
            x += 28;
        }
        // The text space is what remains between x and right, and the icon and pill each take
        // their share first. In a row 380 wide starting at 0, right begins at 367; a pill 100 wide
        // starts at 267 and moves right to 259, leaving 247 for text that starts at 12.
        int right = r.right() - 12;
        if (!held.isEmpty()) {
            const QString pill =
                QStringLiteral("HAS %1 %2")
                    .arg(held.size())
                    .arg(employee_picker::counted(int(held.size()), m_noun).toUpper());
            // The font has to be set before the pill is measured, since fontMetrics describes the
            // painter's current font. The extra 16 gives 8 px of padding on each side.
            p->setFont(font(9.5, theme::weightBold + 100));
            const int w = p->fontMetrics().horizontalAdvance(pill) + 16;
            const QRect box(right - w, r.center().y() - 10, w, 20);
            p->setPen(QPen(at(warning, 0.22), 1));
            p->setBrush(at(warning, 0.12));
            p->setRenderHint(QPainter::Antialiasing);
            p->drawRoundedRect(box, 10, 10);
            p->setPen(color(warning));
            p->drawText(box, Qt::AlignCenter, pill);
            right = box.left() - 8;
        }
        const QString dept = index.data(EmployeePickerModel::SubtitleRole).toString();
        QStringList lines;
        if (!dept.isEmpty())
            lines << dept;
        // In a narrow row the pill may leave less than nothing, so the width stops at 0 rather
        // than going negative in the rectangles and the eliding.
        const int textW = std::max(0, right - x);
        const int titleH = 18;
        const int subH = (dept.isEmpty() ? 0 : 16) + (held.isEmpty() ? 0 : 16);
        // Centres the whole text block, not just the title. In a 64 px row starting at 0 the
        // centre is 31 and the block is 18 + 16 + 16 = 50, so the title starts at 6, the
        // department at 24 and the held items at 40.
        int y = r.center().y() - (titleH + subH) / 2;
        p->setFont(font(14));
        // Disabled is tested first, so a disabled row is faded even if it also holds items.
        // Enabled rows use slate for the "none" row and for people who hold something, and ink for
        // the rest.
        p->setPen(!enabled ? at(ink, 0.38) : (!held.isEmpty() || none ? color(slate) : color(ink)));
        p->drawText(QRect(x, y, textW, titleH), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, textW));
        y += titleH;
        p->setFont(font(12));
        if (!dept.isEmpty()) {
            p->setPen(color(slate));
            p->drawText(QRect(x, y, textW, 16), Qt::AlignLeft | Qt::AlignVCenter,
                        p->fontMetrics().elidedText(dept, Qt::ElideRight, textW));
            y += 16;
        }
        if (!held.isEmpty()) {
            p->setPen(color(warning));
            p->drawText(QRect(x, y, textW, 16), Qt::AlignLeft | Qt::AlignVCenter,
                        p->fontMetrics().elidedText(held.join(QStringLiteral(", ")), Qt::ElideRight,
                                                    textW));
        }
        p->restore();
    }

private:
    QString m_noun;
};

// The picker dialog; answers with done(Accepted) and the chosen id (kNoneAnswer for "none").
class EmployeePickerDialog : public QDialog
{
public:
    EmployeePickerDialog(const EmployeePickerField::Options &o, QWidget *parent)
        : QDialog(parent), m_options(o)
    {
        setObjectName(QStringLiteral("employeePickerDialog"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("QDialog#employeePickerDialog { background: white;"
                                     " border-radius: 16px; }"));
        setMinimumWidth(420);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, 18, 20, 12);
        column->setSpacing(8);
        auto *title = label(o.title, 16, ink, theme::weightSemiBold);
        title->setObjectName(QStringLiteral("employeePickerTitle"));
        column->addWidget(title);

        m_search = new QLineEdit;
        m_search->setObjectName(QStringLiteral("employeePickerSearch"));
        m_search->setPlaceholderText(QStringLiteral("Search name or code"));
        m_search->addAction(icons::icon(QStringLiteral("search"), color(muted), 18),
                            QLineEdit::LeadingPosition);
        m_search->setStyleSheet(fieldSheet(QStringLiteral("QLineEdit")));
        column->addWidget(m_search);
        m_ghost = new GhostTextController(m_search);
        // textEdited reports typing but not text set by code, so the completion callback runs the
        // same query itself. Without it the list could lag behind a completed name.
        attachGhostCompletion(m_search, m_ghost, [this] { onQuery(m_search->text()); });
        connect(m_search, &QLineEdit::textEdited, this, [this](const QString &t) { onQuery(t); });

        m_model =
            new EmployeePickerModel(o.employees, o.idKey, o.value, o.holdings, o.placeholder, this);
        m_list = new QListView;
        m_list->setObjectName(QStringLiteral("employeePickerList"));
        m_list->setModel(m_model);
        m_list->setItemDelegate(new EmployeeRowDelegate(o.noun, m_list));
        // Rows are 36, 48 or 64 high, so the view must ask the delegate for each one instead of
        // reusing the first height.
        m_list->setUniformItemSizes(false);
        m_list->setMouseTracking(true);
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setSelectionMode(QAbstractItemView::NoSelection);
        connect(m_list, &QListView::clicked, this,
                [this](const QModelIndex &index) { detach(take(index)); });
        auto *nothing = label(QStringLiteral("No matching employee"), 13, slate);
        nothing->setObjectName(QStringLiteral("employeePickerNoMatch"));
        nothing->setAlignment(Qt::AlignCenter);
        m_body = new QStackedWidget;
        // The order of these two pages matters: onQuery selects them by number, 0 for the list and
        // 1 for the "no match" label.
        m_body->addWidget(m_list);
        m_body->addWidget(nothing);
        // The height is fixed on the stack, so the dialog keeps its size while the search shortens
        // the list or swaps it for the label.
        m_body->setFixedHeight(kListHeight);
        column->addWidget(m_body);

        auto *actions = new QHBoxLayout;
        actions->addStretch();
        auto *cancel = new QPushButton(QStringLiteral("Cancel"));
        cancel->setObjectName(QStringLiteral("employeePickerCancel"));
        cancel->setStyleSheet(textButtonSheet(color(brandBlue)));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        actions->addWidget(cancel);
        column->addLayout(actions);
        m_search->setFocus();
    }

    qint64 answer() const { return m_answer; }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        m_search->setFocus();
    }

private:
    void onQuery(const QString &text)
    {
        // The model must be filtered first, because both the row count and the matches read below
        // belong to the new query. The suggested completion is drawn from the people still listed.
        m_model->setQuery(text);
        m_body->setCurrentIndex(m_model->rowCount() == 0 ? 1 : 0);
        QStringList names;
        for (const QJsonObject &e : m_model->currentMatches())
            names << person_name::personName(e);
        m_ghost->setGhost(GhostTextController::completionFor(text, names));
    }

    // Turns a clicked row into an answer, asking for confirmation when the person already holds
    // items. The index is taken by value, so the coroutine owns its copy; everything needed from
    // the model is read before the wait.
    QCoro::Task<> take(QModelIndex index)
    {
        if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
            co_return;
        if (index.data(EmployeePickerModel::NoneRole).toBool()) {
            finish(kNoneAnswer);
            co_return;
        }
        const qint64 id = index.data(EmployeePickerModel::IdRole).toLongLong();
        const QStringList held = index.data(EmployeePickerModel::HeldRole).toStringList();
        // Someone who holds items is confirmed only if they are not already the field's value.
        // With value 7, clicking person 7 finishes at once, while clicking person 9, who holds two
        // items, asks first.
        if (!held.isEmpty() && std::optional<qint64>(id) != m_options.value) {
            const QJsonObject person = m_model->employeeAt(index.row());
            QPointer<EmployeePickerDialog> self(this);
            workforce_ui::ConfirmOptions ask{
                employee_picker::heldTitle(int(held.size()), m_options.noun),
                employee_picker::heldMessage(person, held), QStringLiteral("Pick anyway"),
                QStringLiteral("person_search"), color(warning)};
            const bool yes = co_await workforce_ui::wfConfirm(this, ask);
            // While the question was open the dialog may have been destroyed or closed. The guard
            // is tested before any member is used, and a hidden dialog must not be accepted
            // afterwards. Answering no leaves the list open for another pick.
            if (!yes || !self || !self->isVisible())
                co_return;
        }
        finish(id);
    }

    void finish(qint64 id)
    {
        // The answer is stored before accept, because accepting ends the wait in openPicker, which
        // then reads it.
        m_answer = id;
        accept();
    }

    EmployeePickerField::Options m_options;
    QLineEdit *m_search = nullptr;
    GhostTextController *m_ghost = nullptr;
    EmployeePickerModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QStackedWidget *m_body = nullptr;
    qint64 m_answer = 0;
};

} // namespace

EmployeePickerField::EmployeePickerField(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("employeePickerField"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_edit = new QLineEdit;
    m_edit->setObjectName(QStringLiteral("employeePickerText"));
    m_edit->setReadOnly(true);
    m_edit->setCursor(Qt::PointingHandCursor);
    m_edit->setFocusPolicy(Qt::ClickFocus);
    if (m_options.decoration)
        m_options.decoration->apply(m_edit);
    m_edit->installEventFilter(this);
    box->addWidget(m_edit);
    refresh();
}

std::optional<QJsonObject> EmployeePickerField::selected() const
{
    if (!m_options.value)
        return std::nullopt;
    // The first employee with a matching id wins. A value with no match yields nothing here, yet
    // the field still counts as filled; shownText covers that case.
    for (const QJsonObject &e : m_options.employees)
        if (employee_picker::idOf(e.value(m_options.idKey)) == m_options.value)
            return e;
    return std::nullopt;
}

QString EmployeePickerField::shownText() const
{
    if (const auto person = selected())
        return person_name::personLabel(*person);
    if (!m_options.value)
        return m_options.placeholder;
    // Reached when a value is set but nobody in the list has it. Value 42 then shows the supplied
    // label, or "#42" if the label is empty.
    return m_options.valueLabel.isEmpty() ? QStringLiteral("#%1").arg(*m_options.value)
                                          : m_options.valueLabel;
}

void EmployeePickerField::setValue(std::optional<qint64> value)
{
    // Setting the value does not call onChange, so an owner can call this from inside its change
    // callback without starting a loop.
    m_options.value = value;
    refresh();
}

void EmployeePickerField::refresh()
{
    // A value that is missing from the list is not empty: it shows its label and offers the clear
    // button, so the user can still remove it.
    const bool empty = !selected() && !m_options.value;
    if (empty) {
        m_edit->clear();
        m_edit->setPlaceholderText(m_options.placeholder);
        QPalette pal = m_edit->palette();
        // The first call sets the colour for all palette groups and the second then overrides the
        // disabled one. In the reverse order the faded colour would be lost.
        pal.setColor(QPalette::PlaceholderText, color(greyText));
        pal.setColor(QPalette::Disabled, QPalette::PlaceholderText,
                     at(greyText, theme::disabledTextOpacity));
        m_edit->setPalette(pal);
    } else {
        m_edit->setText(shownText());
        // Moves the view back to the start, so a long label shows its beginning rather than its
        // end.
        m_edit->setCursorPosition(0);
    }
    if (m_suffix) {
        m_edit->removeAction(m_suffix);
        // Deletion is deferred because refresh can run inside this action's own triggered signal:
        // clear calls onChange, which may call setValue. Deleting it at once would destroy the
        // sender while it is still emitting.
        m_suffix->deleteLater();
        m_suffix = nullptr;
    }
    if (empty) {
        m_suffix = m_edit->addAction(icons::icon(QStringLiteral("search"), color(muted), 18),
                                     QLineEdit::TrailingPosition);
        m_suffix->setObjectName(QStringLiteral("employeePickerSearchIcon"));
        connect(m_suffix, &QAction::triggered, this, [this] { detach(openPicker()); });
    } else {
        m_suffix = m_edit->addAction(icons::icon(QStringLiteral("close"), color(slate), 18),
                                     QLineEdit::TrailingPosition);
        m_suffix->setObjectName(QStringLiteral("employeePickerClear"));
        m_suffix->setToolTip(QStringLiteral("Clear"));
        m_suffix->setText(QStringLiteral("Clear"));
        connect(m_suffix, &QAction::triggered, this, [this] {
            if (m_options.onChange)
                m_options.onChange(std::nullopt);
        });
    }
}

bool EmployeePickerField::eventFilter(QObject *watched, QEvent *event)
{
    // A field that is off opens nothing (its filter still sees the clicks).
    if (watched == m_edit && event->type() == QEvent::MouseButtonRelease && isEnabled() &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        detach(openPicker());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> EmployeePickerField::openPicker()
{
    if (m_open)
        co_return;
    // This check comes before m_open is set, so returning here does not leave the field locked
    // against later clicks.
    if (m_options.employees.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Employee list unavailable"));
        co_return;
    }
    m_open = true;
    // Either object can disappear during the wait. The dialog is a child of the field and goes
    // with it, so both are watched, and no member is used after the wait until self has been
    // tested.
    QPointer<EmployeePickerField> self(this);
    QPointer<EmployeePickerDialog> dialog = new EmployeePickerDialog(m_options, this);
    const int result = co_await workforce_ui::wfShowDialog(dialog, this);
    const qint64 answer = dialog ? dialog->answer() : 0;
    if (dialog)
        dialog->deleteLater();
    if (!self)
        co_return;
    m_open = false;
    if (result != QDialog::Accepted || !m_options.onChange)
        co_return;
    // The callback comes last because the owner may replace this field in response. Code added
    // after it could not rely on the field still existing.
    m_options.onChange(answer == kNoneAnswer ? std::nullopt : std::optional<qint64>(answer));
}
