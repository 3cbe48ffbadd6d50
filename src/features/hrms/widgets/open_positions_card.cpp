/*
 * Shows a short preview of the open postings and moves between loading, failed and loaded, each
 * entered through one setter. Every setter first empties the rows and the count through
 * clearBody(), then reports to the LoadedStateView under the load number kept in m_load. The rows
 * live in a widget handed to that view. Retry and "View all" leave the card only as signals, so
 * the owner must answer them by calling a setter again.
 */
#include "features/hrms/widgets/open_positions_card.h"

#include "core/widgets/loaded_state.h"
#include "features/recruitment/screens/open_positions_board.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

OpenPositionsCard::OpenPositionsCard(QWidget *parent) : DashCard(new QWidget, 16, parent)
{
    setObjectName(QStringLiteral("openPositionsCard"));
    auto *column = new QVBoxLayout(content());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->addWidget(new DashIconBadge(QStringLiteral("work_outline"), QColor(Dash::accent), 30));
    auto *title = new QLabel(QStringLiteral("Open Positions"), content());
    title->setStyleSheet(QStringLiteral("font-weight: 800; color: #1E293B;"));
    header->addWidget(title, 1);
    m_count = new QLabel(content());
    m_count->setObjectName(QStringLiteral("openPositionsCount"));
    m_count->setStyleSheet(QStringLiteral("color: #64748B; font-weight: 600;"));
    header->addWidget(m_count);
    column->addLayout(header);
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("openPositionsRows"));
    m_body = new QVBoxLayout(rows);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(8);
    m_state = new LoadedStateView(rows, content());
    m_state->setObjectName(QStringLiteral("openPositionsCardState"));
    // Queued, so a handler that answers by calling setLoading() changes the state view only after
    // the view has finished emitting the signal.
    connect(m_state, &LoadedStateView::retryRequested, this, &OpenPositionsCard::retryRequested,
            Qt::QueuedConnection);
    column->addWidget(m_state);
    setLoading();
}

void OpenPositionsCard::clearBody()
{
    clearLayout(m_body, LayoutClear::Delete);
    // The button sits in the layout just cleared, so the pointer must be dropped with it or
    // viewAllButton() would hand out a dead widget.
    m_viewAll = nullptr;
    m_count->clear();
}

void OpenPositionsCard::setLoading()
{
    clearBody();
    m_postings = {};
    m_load = m_state->begin();
    // An earlier empty answer may have hidden the card; a new load brings it back.
    show();
}

void OpenPositionsCard::setFailed(const QString &message)
{
    clearBody();
    m_postings = {};
    // The owner may report a result without calling setLoading() first, or report twice. A load
    // number the view no longer counts as current is then replaced by a new one before it is used.
    if (!m_state->isCurrent(m_load))
        m_load = m_state->begin();
    m_state->fail(m_load, message);
    show();
}

void OpenPositionsCard::setPostings(const QJsonArray &postings, int skipped)
{
    m_postings = postings;
    clearBody();
    if (!m_state->isCurrent(m_load))
        m_load = m_state->begin();
    m_state->succeed(m_load, postings.size(), skipped);
    // With no postings but some unreadable ones the card stays visible, without rows, so that
    // their count can still be told.
    setVisible(!postings.isEmpty() || skipped > 0);
    if (postings.isEmpty())
        return;
    m_count->setText(QString::number(postings.size()) + QStringLiteral(" open"));
    for (int i = 0; i < qMin<qsizetype>(kShownRows, postings.size()); ++i)
        m_body->addWidget(recruitment::postingRow(postings.at(i).toObject(), content()));
    // Three postings give three rows and no button; five give "5 open", three rows and "View all
    // 5".
    if (postings.size() > kShownRows) {
        m_viewAll = new QPushButton(QStringLiteral("View all ") + QString::number(postings.size()),
                                    content());
        m_viewAll->setObjectName(QStringLiteral("openPositionsViewAll"));
        m_viewAll->setFlat(true);
        m_viewAll->setCursor(Qt::PointingHandCursor);
        connect(m_viewAll, &QPushButton::clicked, this, &OpenPositionsCard::viewAllRequested);
        m_body->addWidget(m_viewAll, 0, Qt::AlignLeft);
    }
}

int OpenPositionsCard::shownRowCount() const
{
    // Counts the widgets by object name instead of keeping a counter, so it depends on the name
    // the posting rows carry.
    return content()->findChildren<QWidget *>(QStringLiteral("openPositionRow")).size();
}

QString OpenPositionsCard::countText() const
{
    return m_count->text();
}

QPushButton *OpenPositionsCard::viewAllButton() const
{
    return m_viewAll;
}
