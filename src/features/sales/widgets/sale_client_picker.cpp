/*
 * Turns typed text into one chosen client. Typing restarts a single-shot timer, and its timeout
 * runs search(), which awaits searchClients() and hands the rows to showRows(); focusing the box
 * can start the same search without the timer. The rows live in the list model, so matches(), the
 * list view and the click handler read the same data. Each search takes a number from m_searches,
 * and an answer is shown only while its number is current. choose() stores the client, closes the
 * list and then emits chosen().
 */
#include "features/sales/widgets/sale_client_picker.h"

#include "core/async.h"
#include "core/json.h"
#include "core/theme/icons.h"
#include "features/crm_client/services/crm_service.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kSaleClientListMaxHeight = 350;

// Text of the field, or the fallback when json::text() gives an empty string, so a row shows "PAN
// -" rather than a label with nothing after it.
QString saleClientTextOr(const QJsonObject &o, const char *key, const QString &fallback)
{
    const QString text = json::text(o, QLatin1String(key));
    return text.isEmpty() ? fallback : text;
}

} // namespace

// The clients of the last search: name, "code  ·  PAN pan" and "Associate: name".
class SaleClientMatchModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    QList<QJsonObject> rows() const { return m_rows; }
    // The reset calls must enclose the assignment: they tell the attached view to drop its old
    // indexes and read the new row count.
    void setRows(const QList<QJsonObject> &rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }

    // A flat list: rows exist only under the invalid root index, so any valid parent has none.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    // Builds two lines, or three with an associate. A client with code C12, no PAN and no
    // associate gives its name, then "C12  ·  PAN -".
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const QJsonObject &c = m_rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole: {
            QString text = json::text(c, QStringLiteral("name")) + QLatin1Char('\n') +
                           saleClientTextOr(c, "client_code", QStringLiteral("-")) +
                           QStringLiteral("  ·  PAN ") +
                           saleClientTextOr(c, "pan_no", QStringLiteral("-"));
            const QString associate = json::text(c, QStringLiteral("associate_name"));
            if (!associate.isEmpty())
                text += QStringLiteral("\nAssociate: ") + associate;
            return text;
        }
        case Qt::DecorationRole:
            return icons::icon(QStringLiteral("person"), QColor(recovery_look::slate));
        default:
            return {};
        }
    }

private:
    QList<QJsonObject> m_rows;
};

SaleClientPicker::SaleClientPicker(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_edit = new QLineEdit;
    m_edit->setObjectName(QStringLiteral("clientSearch"));
    recovery_form_widgets::recoveryInput({.hint = QStringLiteral("Search by name, PAN, mobile or "
                                                                 "code"),
                                          .icon = QStringLiteral("person_search")})
        .apply(m_edit);
    // Lets eventFilter() see the box's focus events without subclassing QLineEdit.
    m_edit->installEventFilter(this);
    column->addWidget(m_edit);

    m_model = new SaleClientMatchModel(this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("clientMatches"));
    m_list->setModel(m_model);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMaximumHeight(kSaleClientListMaxHeight);
    m_list->hide();
    // The local list keeps the clicked client alive while choose() runs, even if a listener of
    // chosen() leads to new rows in the model.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        const QList<QJsonObject> rows = m_model->rows();
        if (index.row() >= 0 && index.row() < rows.size())
            choose(rows.at(index.row()));
    });
    column->addWidget(m_list);

    m_empty = recovery_form_widgets::recoveryPopupNote(QString());
    m_empty->setObjectName(QStringLiteral("clientEmpty"));
    m_empty->hide();
    column->addWidget(m_empty);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kSearchDelayMs);
    connect(m_timer, &QTimer::timeout, this, [this] { detach(search()); });
    // start() on a running timer begins the wait again: with 400 ms, keys at 0 and 300 ms give one
    // search at 700 ms. textEdited fires for user edits only, so the setText() in choose() starts
    // no search.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { m_timer->start(); });
}

SaleClientPicker::~SaleClientPicker() = default;

void SaleClientPicker::setSearchDelay(int ms)
{
    m_timer->setInterval(ms);
}

QList<QJsonObject> SaleClientPicker::matches() const
{
    return m_model->rows();
}

// isVisibleTo(this) asks whether the note would show if the picker did, so the answer holds even
// while the picker itself is not on screen.
QString SaleClientPicker::emptyText() const
{
    return m_empty->isVisibleTo(this) ? m_empty->text() : QString();
}

QString SaleClientPicker::chosenText(const QJsonObject &client)
{
    return json::text(client, QStringLiteral("name")) + QStringLiteral(" (") +
           json::text(client, QStringLiteral("client_code")) + QLatin1Char(')');
}

// The text is taken by value because the coroutine may outlive the caller's string. Trimming comes
// before the length test, so " a " counts as one character and sends nothing.
QCoro::Task<QList<QJsonObject>> SaleClientPicker::searchClients(QString text)
{
    const QString query = text.trimmed();
    if (query.size() < kMinSearch)
        co_return {};
    const CrmList reply = co_await CRMService::searchSaleClients(query);
    co_return reply.ok ? reply.value : QList<QJsonObject>();
}

QCoro::Task<> SaleClientPicker::search()
{
    QPointer<SaleClientPicker> self(this);
    // A direct call may come while a typed search is still waiting; stopping the timer keeps the
    // same text from being searched twice.
    m_timer->stop();
    const int generation = m_searches.begin();
    const QString query = m_edit->text();
    QList<QJsonObject> rows;
    try {
        rows = co_await searchClients(query);
    } catch (const std::exception &) {
        rows.clear(); // a failed search lists nothing
    }
    // The picker may have been deleted during the await, so self is tested before m_searches,
    // which is a member. A newer search or closeList() makes this answer stale.
    if (!self || !m_searches.isCurrent(generation))
        co_return;
    showRows(rows, query);
}

void SaleClientPicker::showRows(const QList<QJsonObject> &rows, const QString &query)
{
    m_model->setRows(rows);
    m_list->setVisible(!rows.isEmpty());
    if (!rows.isEmpty()) {
        // Needs the rows already in the model, as the hint is read from row 0 and counted for each
        // row. With a 50 px hint and a 1 px frame, 3 rows give 152 px, while 10 rows give 502 and
        // are held to 350.
        const int content =
            m_list->sizeHintForRow(0) * static_cast<int>(rows.size()) + 2 * m_list->frameWidth();
        m_list->setFixedHeight(std::min(kSaleClientListMaxHeight, content));
    }
    // Below two trimmed characters no request was sent, so the note prompts for input instead of
    // reporting no match.
    m_empty->setText(query.trimmed().size() > 1
                         ? QStringLiteral("No client found")
                         : QStringLiteral("Search client by name, PAN, mobile or code"));
    m_empty->setVisible(rows.isEmpty());
}

// Invalidating matters as much as hiding: without it, an answer still on its way would open the
// list again after a choice.
void SaleClientPicker::closeList()
{
    m_searches.invalidate();
    m_timer->stop();
    m_list->hide();
    m_empty->hide();
}

void SaleClientPicker::choose(const QJsonObject &client)
{
    m_client = client;
    closeList();
    // The text set here is what eventFilter() compares with, so focusing the box again does not
    // search for "name (code)".
    m_edit->setText(chosenText(client));
    emit chosen(client);
}

// The event type is tested before m_list and m_empty, so events reaching the box while the
// constructor has not yet created them do not touch null pointers.
bool SaleClientPicker::eventFilter(QObject *watched, QEvent *event)
{
    // Focusing the box opens the list with what its text finds.
    if (watched == m_edit && event->type() == QEvent::FocusIn && !m_list->isVisible() &&
        !m_empty->isVisible() && !(m_client && m_edit->text() == chosenText(*m_client)))
        detach(search());
    return QWidget::eventFilter(watched, event);
}
