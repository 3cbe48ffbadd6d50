/*
 * Turns the employee list into a filter field, and a searchable picker dialog behind it, that
 * report one chosen id or none for the whole scope. The free functions decide labels and matches,
 * the dialog rebuilds its row model from them on each search edit, and the filter widget opens the
 * dialog and passes the result to a callback. The filter does not store a pick itself: its text
 * and clear button change when the owner calls setState with the new selection. A load failure
 * swaps the field for a retry block, which can be moved into another layout.
 */
#include "features/meetings/widgets/meetings_filter_employee.h"

#include "core/theme/icons.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/error_retry_block.h"
#include "features/meetings/widgets/meetings_kit.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

// Shared by the field text, the clear button's tooltip and the picker's scope row, so the three
// name the unfiltered choice alike.
QString crmEmployeeScopeLabel(bool wholeOrg)
{
    return wholeOrg ? QStringLiteral("All employees") : QStringLiteral("My team (everyone)");
}

// An id that is not in the list falls through to the scope label, as if nothing were selected. The
// own-row suffix wins over the team suffix: with showTeam set and a teamSize of 4, "Ann" reads
// "Ann + team", but "Ann (me)" when isMe is set.
QString crmEmployeeFilterText(const QList<CrmMeetingEmployee> &employees, bool wholeOrg,
                              bool showTeam, std::optional<qint64> selectedId)
{
    if (selectedId) {
        for (const CrmMeetingEmployee &e : employees) {
            if (e.id != *selectedId)
                continue;
            if (e.isMe)
                return e.name + QStringLiteral(" (me)");
            if (showTeam && e.teamSize > 0)
                return e.name + QStringLiteral(" + team");
            return e.name;
        }
    }
    return crmEmployeeScopeLabel(wholeOrg);
}

// Returns positions in employees, not ids, in list order, so they are valid only against the same
// unchanged list. A blank query matches everyone; otherwise "  MAN " is reduced to "man" and
// looked for anywhere in the name or, when there is one, the level.
QList<int> crmEmployeeMatches(const QList<CrmMeetingEmployee> &employees, const QString &query)
{
    const QString q = query.trimmed().toLower();
    QList<int> out;
    for (int i = 0; i < employees.size(); ++i) {
        const CrmMeetingEmployee &e = employees.at(i);
        if (q.isEmpty() || e.name.toLower().contains(q) ||
            (e.level && e.level->toLower().contains(q)))
            out.append(i);
    }
    return out;
}

namespace {

// With no selection this is false for every employee; the scope row carries the check mark then.
bool employeeSelected(const std::optional<qint64> &selected, const CrmMeetingEmployee &e)
{
    return selected && *selected == e.id;
}

} // namespace

// Rows of the picker: the scope row first (id none) while no query is typed.
class CrmEmployeeRowsModel : public QAbstractListModel
{
public:
    // The checked flag drives the highlight colours, while scope only adds weight, so the scope
    // row stays semi-bold even when an employee is selected.
    struct Row
    {
        std::optional<qint64> id;
        QString text;
        QString icon;
        int indent = 0;
        bool checked = false;
        bool scope = false;
    };

    using QAbstractListModel::QAbstractListModel;

    // Replaces everything inside a model reset, which invalidates existing indexes. The highlight
    // survives a refill because it lives in Row::checked rather than in the view's own selection.
    void setRows(QList<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const Row &row(int i) const { return m_rows.at(i); }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The list is flat, so a valid parent has no children.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const Row &r = m_rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return r.text;
        case Qt::DecorationRole:
            return icons::icon(r.icon, r.checked ? QColor(0xFF004B93) : QColor(0xFF64748B), 18);
        case Qt::ForegroundRole:
            return r.checked ? QColor(0xFF004B93) : QColor(0xFF1E293B);
        case Qt::BackgroundRole:
            return r.checked ? QVariant(QColor(0xFFEFF6FF)) : QVariant();
        case Qt::FontRole: {
            QFont f;
            f.setWeight(r.checked || r.scope ? QFont::DemiBold : QFont::Normal);
            return f;
        }
        // Carries the indent level to EmployeeIndentDelegate, which reads the same role when
        // painting.
        case Qt::UserRole:
            return r.indent;
        default:
            return {};
        }
    }

private:
    QList<Row> m_rows;
};

namespace {

// Shows the reporting depth by shifting each row to the right before the standard painting runs.
class EmployeeIndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        // Depth 0 starts 16 px in and each level adds 16 more, so depth 2 starts at 48 px. Only
        // the left edge moves, which leaves deep rows less width for text.
        o.rect.adjust(16 + 16 * index.data(Qt::UserRole).toInt(), 0, 0, 0);
        QStyledItemDelegate::paint(painter, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Sets a minimum row height of 36 px; the zero width leaves the base width as it is.
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(0, 36));
    }
};

} // namespace

CrmEmployeePickerDialog::CrmEmployeePickerDialog(const QList<CrmMeetingEmployee> &employees,
                                                 const QString &scopeLabel,
                                                 std::optional<qint64> selectedId, QWidget *parent)
    : QDialog(parent), m_employees(employees), m_scopeLabel(scopeLabel), m_selectedId(selectedId),
      m_rows(new CrmEmployeeRowsModel(this))
{
    setObjectName(QStringLiteral("employeePickerDialog"));
    setWindowTitle(QStringLiteral("Employee"));
    setMaximumSize(420, 560);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Employee"), this);
    title->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;"));
    auto *subtitle = new QLabel(
        QStringLiteral("%1 people · a manager includes their team").arg(employees.size()), this);
    subtitle->setStyleSheet(QStringLiteral("color:#64748B;"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("employeeSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search name or level"));
    m_none = new QLabel(QStringLiteral("No one matches"), this);
    m_none->setObjectName(QStringLiteral("employeeNoMatch"));
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("employeeList"));
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new EmployeeIndentDelegate(m_list));
    m_list->setFixedHeight(400);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addWidget(m_search);
    layout->addWidget(m_none);
    layout->addWidget(m_list);
    connect(m_search, &QLineEdit::textChanged, this, &CrmEmployeePickerDialog::refill);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &i) { pickRow(i.row()); });
    // The textChanged connection covers later edits only, so the first set of rows has to be
    // filled in here, once the model and the label exist.
    refill();
    m_search->setFocus();
}

void CrmEmployeePickerDialog::refill()
{
    const QString query = m_search->text().trimmed();
    QList<CrmEmployeeRowsModel::Row> rows;
    // The scope row exists only without a query, and is checked when no employee is selected. It
    // takes position 0, so row numbers differ from employee indexes and picks must go through the
    // model.
    if (query.isEmpty())
        rows.append({std::nullopt, m_scopeLabel, QStringLiteral("public"), 0, !m_selectedId, true});
    const QList<int> matches = crmEmployeeMatches(m_employees, query);
    for (int i : matches) {
        const CrmMeetingEmployee &e = m_employees.at(i);
        QString text = e.name + (e.isMe ? QStringLiteral(" (me)") : QString());
        if (e.level && !e.level->isEmpty())
            text += QStringLiteral("  ·  ") + *e.level;
        if (e.teamSize > 0)
            text += QStringLiteral("   +%1").arg(e.teamSize);
        // Search results are drawn flat, since a match's manager may not be among the rows and an
        // indent would then point at the wrong parent.
        rows.append({e.id, text,
                     e.teamSize > 0 ? QStringLiteral("people") : QStringLiteral("person"),
                     query.isEmpty() ? e.depth : 0, employeeSelected(m_selectedId, e), false});
    }
    m_rows->setRows(rows);
    // Follows the matches rather than the row count, because the scope row would otherwise hide
    // the message for an empty employee list.
    m_none->setVisible(matches.isEmpty());
}

QStringList CrmEmployeePickerDialog::rowTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_rows->rowCount(); ++i)
        texts.append(m_rows->row(i).text);
    return texts;
}

void CrmEmployeePickerDialog::pickRow(int row)
{
    if (row < 0 || row >= m_rows->rowCount())
        return;
    // The choice is set before accept(), whose accepted signal makes the filter read it. The scope
    // row stores no id, meaning everyone in scope.
    m_choice = m_rows->row(row).id;
    accept();
}

CrmEmployeeFilter::CrmEmployeeFilter(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("employeeFilter"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The meetings picker field with the org-tree icon (never a filled button).
    m_field = new MtgPickerField(QStringLiteral("account_tree"), QString(), false, this);
    m_field->setObjectName(QStringLiteral("employeeFilterField"));
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("employeeFilterClear"));
    m_clear->setIcon(icons::icon(QStringLiteral("close")));
    m_clear->setAutoRaise(true);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_clear);
    connect(m_field, &MtgPickerField::tapped, this, &CrmEmployeeFilter::openPicker);
    connect(m_clear, &QToolButton::clicked, this, [this] {
        if (m_onChanged)
            m_onChanged(std::nullopt);
    });
    m_failure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), this);
    m_failure->setObjectName(QStringLiteral("employeeFilterFailure"));
    m_failure->hide();
    connect(m_failure, &ErrorRetryBlock::retryRequested, this, [this] {
        if (m_onRetry)
            m_onRetry();
    });
    layout->addWidget(m_failure, 1);
    // Gives the field its text and hides the clear button before the owner supplies data; it needs
    // both widgets to exist already.
    setState({}, false, true, std::nullopt);
}

// An empty message means no failure and brings the field back. The retry block and the field are
// never both left shown by this call.
void CrmEmployeeFilter::setFailure(const QString &message)
{
    const bool failed = !message.isEmpty();
    if (failed)
        m_failure->setMessage(QStringLiteral("People could not be loaded: ") + message);
    m_failure->setVisible(failed);
    m_field->setVisible(!failed);
    if (failed)
        m_clear->hide();
    // With the block living in another layout, nothing inside this widget is left to show, so the
    // whole widget goes.
    if (failed && m_failureOutside)
        hide();
}

void CrmEmployeeFilter::tellFailureIn(QBoxLayout *layout)
{
    // isHidden() reads the block's own flag, so a failure set before the window is on screen still
    // counts, where isVisible() would be false. It is read before the move because adding the
    // block to another layout can reparent it.
    const bool shown = !m_failure->isHidden();
    layout->addWidget(m_failure);
    m_failureOutside = true;
    m_failure->setVisible(shown);
    if (shown)
        hide();
}

void CrmEmployeeFilter::setOnRetry(std::function<void()> onRetry)
{
    m_onRetry = std::move(onRetry);
}

void CrmEmployeeFilter::setState(const QList<CrmMeetingEmployee> &employees, bool wholeOrg,
                                 bool showTeam, std::optional<qint64> selectedId)
{
    m_employees = employees;
    m_wholeOrg = wholeOrg;
    m_showTeam = showTeam;
    m_selectedId = selectedId;
    m_field->setText(crmEmployeeFilterText(employees, wholeOrg, showTeam, selectedId), false);
    // Matches the fallback in crmEmployeeFilterText: if id 7 is selected but not listed, the field
    // shows the scope label and there is no clear button.
    const bool known =
        selectedId && std::any_of(employees.begin(), employees.end(),
                                  [&](const CrmMeetingEmployee &e) { return e.id == *selectedId; });
    m_clear->setVisible(known);
    m_clear->setToolTip(QStringLiteral("Show ") + crmEmployeeScopeLabel(wholeOrg));
}

void CrmEmployeeFilter::setOnChanged(std::function<void(std::optional<qint64>)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

QString CrmEmployeeFilter::text() const
{
    return m_field->text();
}

void CrmEmployeeFilter::openPicker()
{
    auto *dialog = new CrmEmployeePickerDialog(m_employees, crmEmployeeScopeLabel(m_wholeOrg),
                                               m_selectedId, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Only acceptance is connected, so dismissing the picker reports nothing, while picking the
    // scope row reports an empty id, just as the clear button does.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        if (m_onChanged)
            m_onChanged(dialog->choice());
    });
    DialogBackdrop::present(dialog, this);
}
