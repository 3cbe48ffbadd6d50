#include "features/hrms/widgets/open_positions_card.h"

#include "core/widgets/error_retry_block.h"
#include "core/widgets/spinner.h"
#include "features/hrms/models/hrms_lists.h"
#include "features/hrms/widgets/open_positions.h"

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
    m_body = new QVBoxLayout;
    m_body->setSpacing(8);
    column->addLayout(m_body);
    setLoading();
}

void OpenPositionsCard::clearBody()
{
    Dash::clearLayout(m_body);
    m_viewAll = nullptr;
    m_count->clear();
}

void OpenPositionsCard::setLoading()
{
    clearBody();
    m_body->addWidget(new Spinner(content()), 0, Qt::AlignCenter);
    show();
}

void OpenPositionsCard::setFailed(const QString &message)
{
    clearBody();
    auto *block = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, message, content());
    connect(block, &ErrorRetryBlock::retryRequested, this, &OpenPositionsCard::retryRequested,
            Qt::QueuedConnection);
    m_body->addWidget(block);
    show();
}

void OpenPositionsCard::setPostings(const QJsonArray &postings, int skipped)
{
    m_postings = postings;
    clearBody();
    setVisible(!postings.isEmpty() || skipped > 0);
    if (skipped > 0) {
        auto *note = new QLabel(hrms_lists::skippedNote(skipped), content());
        note->setObjectName(QStringLiteral("openPositionsSkipped"));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: #64748B; font-size: 12px;"));
        m_body->addWidget(note);
    }
    if (postings.isEmpty())
        return;
    m_count->setText(QString::number(postings.size()) + QStringLiteral(" open"));
    for (int i = 0; i < qMin<qsizetype>(kShownRows, postings.size()); ++i)
        m_body->addWidget(open_positions_screen::postingRow(postings.at(i).toObject(), content()));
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
