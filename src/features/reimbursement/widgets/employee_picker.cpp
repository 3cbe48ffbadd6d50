/*
 * Lets the user narrow a claim list to one employee or to all of them. The claims are reduced to
 * one sorted entry per employee; typing filters the entries by word, refills the list and offers
 * an inline completion. m_selected is the committed choice, while typed text is just a search
 * until a row is clicked. After construction only choose() changes the selection and emits chosen;
 * close() puts the committed name back, so a half-typed search never counts as a choice. While the
 * list shows, the picker also filters the application's events to notice presses elsewhere.
 */
#include "features/reimbursement/widgets/employee_picker.h"

#include "core/theme/icons.h"
#include "core/widgets/ghost_text_controller.h"
#include "features/reimbursement/models/claim_rules.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Shares the item data slot with the employee ids, so it must stay a number that no employee has.
constexpr int kAllRow = -1;
constexpr int kListMax = 240;
} // namespace

QList<EmployeePicker::Entry> EmployeePicker::entriesFrom(const QList<QJsonObject> &claims)
{
    QMap<qint64, Entry> byId;
    for (const QJsonObject &c : claims) {
        const QJsonValue employee = c.value(QStringLiteral("employee"));
        // Only a JSON number without a fraction is an id: text and null are skipped, and 12.5 is
        // too, since it is cut to 12 and no longer equal.
        if (!employee.isDouble() || employee.toDouble() != double(qint64(employee.toDouble())))
            continue;
        const qint64 id = qint64(employee.toDouble());
        Entry e{id, reimb::claimant(c), reimb::str(c.value(QStringLiteral("username"))).trimmed()};
        const QString code = reimb::str(c.value(QStringLiteral("employee_code"))).trimmed();
        if (!code.isEmpty())
            e.label += QStringLiteral(" (") + code + u')';
        byId.insert(id, e);
    }
    QList<Entry> out = byId.values();
    // QMap gives the entries in id order and the stable sort keeps it for equal labels, so two
    // employees of the same name always stand in the same order.
    std::stable_sort(out.begin(), out.end(), [](const Entry &a, const Entry &b) {
        return a.label.toLower() < b.label.toLower();
    });
    return out;
}

bool EmployeePicker::matches(const QString &label, const QString &search)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QString lower = label.toLower();
    const QStringList words = search.trimmed().toLower().split(space, Qt::SkipEmptyParts);
    // A blank search has no words, and all_of over nothing is true, so it matches everyone. Words
    // may come in any order: "12 ra" finds "Ravi (E12)".
    return std::all_of(words.begin(), words.end(), [&](const QString &w) { return lower.contains(w); });
}

EmployeePicker::EmployeePicker(QList<Entry> entries, std::optional<qint64> selected, QWidget *parent)
    : QWidget(parent), m_entries(std::move(entries)), m_selected(selected)
{
    setObjectName(QStringLiteral("employeePicker"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto *caption = new QLabel(QStringLiteral("Employee"));
    caption->setStyleSheet(QStringLiteral("color:#334155;font-size:12px;font-weight:600;"));
    col->addWidget(caption);
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("employeeBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 2, 4, 2);
    row->setSpacing(6);
    m_icon = new QLabel;
    m_icon->setFont(icons::font(18));
    row->addWidget(m_icon);
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("employeeSearch"));
    m_field->setPlaceholderText(QStringLiteral("Search by name or employee code"));
    m_field->setFrame(false);
    m_field->setStyleSheet(QStringLiteral("background:transparent;padding:6px 0;"));
    m_field->setText(nameOf(m_selected));
    row->addWidget(m_field, 1);
    m_clear = new QToolButton;
    m_clear->setObjectName(QStringLiteral("employeeClear"));
    m_clear->setIcon(icons::icon(QStringLiteral("close")));
    m_clear->setToolTip(QStringLiteral("Show all employees"));
    m_clear->setAutoRaise(true);
    row->addWidget(m_clear);
    col->addWidget(box);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("employeeList"));
    m_list->setMaximumHeight(kListMax);
    m_list->setStyleSheet(QStringLiteral("QListWidget{border:1px solid #E3E9F2;border-radius:8px;background:white;}"
                                         "QListWidget::item{padding:4px 6px;}"));
    m_list->hide();
    col->addWidget(m_list);

    m_ghost = new GhostTextController(m_field);
    // Text set by code does not emit textEdited, so the handler below does not run for it; refill
    // is handed over so that the list can follow from here too.
    attachGhostCompletion(m_field, m_ghost, [this] { refill(); });
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        QStringList labels;
        labels.reserve(m_entries.size());
        for (const Entry &e : m_entries)
            labels << e.label;
        m_ghost->setGhost(GhostTextController::completionFor(text, labels));
        open();
        // open() returns at once when the list already shows, so later keystrokes need this call
        // to filter again.
        refill();
        restyle();
    });
    connect(m_clear, &QToolButton::clicked, this, [this] { choose(std::nullopt); });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const QVariant id = item->data(Qt::UserRole);
        if (!id.isValid())
            return; // the "no match" line
        choose(id.toLongLong() == kAllRow ? std::nullopt : std::optional<qint64>(id.toLongLong()));
    });
    restyle();
}

EmployeePicker::~EmployeePicker()
{
    // The filter is still on the application if the picker is destroyed while its list is open;
    // removing one that is not installed does nothing.
    qApp->removeEventFilter(this);
}

QString EmployeePicker::ghost() const
{
    return m_ghost->ghost();
}

// Gives an empty string both for no selection and for an id without an entry. In the second case
// the field is blank though m_selected is still set, and the clear button stays visible.
QString EmployeePicker::nameOf(std::optional<qint64> id) const
{
    if (!id)
        return {};
    for (const Entry &e : m_entries)
        if (e.id == *id)
            return e.label;
    return {};
}

QList<qint64> EmployeePicker::shownIds() const
{
    QList<qint64> out;
    for (const Entry &e : m_entries)
        if (matches(e.label, m_field->text()))
            out << e.id;
    return out;
}

void EmployeePicker::refill()
{
    m_list->clear();
    auto *all = new QListWidgetItem(icons::icon(m_selected ? QStringLiteral("groups") : QStringLiteral("check"),
                                                m_selected ? QColor(0xFF64748B) : QColor(0xFF00B853)),
                                    QStringLiteral("All employees"));
    all->setData(Qt::UserRole, kAllRow);
    m_list->addItem(all);
    const QList<qint64> ids = shownIds();
    // A blank search matches every entry, so without typed text an empty result means there are no
    // entries, and this line would mislead.
    if (ids.isEmpty() && !m_field->text().trimmed().isEmpty()) {
        auto *none = new QListWidgetItem(QStringLiteral("No employee matches that search"));
        none->setFlags(Qt::ItemIsEnabled);
        none->setForeground(QColor(0xFF64748B));
        m_list->addItem(none);
    }
    for (const Entry &e : m_entries) {
        if (!ids.contains(e.id))
            continue;
        // The login goes under the label unless the label already holds it.
        QString text = e.label;
        if (!e.login.isEmpty() && !e.label.contains(e.login))
            text += u'\n' + e.login;
        // An empty optional equals no id, so with nobody chosen no employee is ticked and "All
        // employees" has the tick instead.
        const bool on = m_selected == e.id;
        auto *item = new QListWidgetItem(icons::icon(on ? QStringLiteral("check") : QStringLiteral("person"),
                                                     on ? QColor(0xFF00B853) : QColor(0xFF94A3B8)),
                                         text);
        item->setData(Qt::UserRole, e.id);
        m_list->addItem(item);
    }
}

void EmployeePicker::open()
{
    if (m_open)
        return;
    m_open = true;
    refill();
    m_list->show();
    // Needed to see presses on widgets outside the picker; it is held only while the list is open.
    qApp->installEventFilter(this);
}

void EmployeePicker::close()
{
    m_ghost->setGhost({});
    // setText does not emit textEdited, so restoring the name does not open the list again.
    m_field->setText(nameOf(m_selected));
    m_open = false;
    m_list->hide();
    // This takes the filter off the application only. The one on the field stays, and it is what
    // opens the list next time.
    qApp->removeEventFilter(this);
    restyle();
}

void EmployeePicker::choose(std::optional<qint64> id)
{
    // Must be set before close(), which writes the name of m_selected into the field and styles
    // the box by it.
    m_selected = id;
    m_ghost->setGhost({});
    m_field->setText(nameOf(id));
    m_field->clearFocus();
    close();
    // Comes last, so that receivers find the list closed and the new name in place.
    emit chosen(id);
}

void EmployeePicker::restyle()
{
    m_icon->setText(icons::glyph(m_selected ? QStringLiteral("person") : QStringLiteral("person_search")));
    m_icon->setStyleSheet(QStringLiteral("color:%1;").arg(m_selected ? "#004B93" : "#64748B"));
    // The box is found by name among the children, so restyle() may run only after the constructor
    // has put it in the layout.
    findChild<QWidget *>(QStringLiteral("employeeBox"))
        ->setStyleSheet(m_selected ? QStringLiteral("#employeeBox{background:rgba(0,75,147,15);border:1px solid #004B93;border-radius:10px;}")
                                   : QStringLiteral("#employeeBox{background:white;border:1px solid #E0E0E0;border-radius:10px;}"));
    m_clear->setVisible(m_selected.has_value() || !m_field->text().isEmpty());
}

bool EmployeePicker::eventFilter(QObject *watched, QEvent *event)
{
    // The press is watched as well as the focus because a field that already has the focus gets no
    // new FocusIn when clicked.
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress))
        open();
    // A press outside the field and its list closes the list without a choice.
    if (m_open && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        // The application filter sees objects of every kind, so the cast relies on the
        // isWidgetType() test above.
        auto *w = static_cast<QWidget *>(watched);
        // A press in another top-level window leaves the list open. The press is not swallowed, so
        // the widget under the mouse still gets it.
        if (w != this && !isAncestorOf(w) && w->window() == window()) {
            m_field->clearFocus();
            close();
        }
    }
    return QWidget::eventFilter(watched, event);
}
