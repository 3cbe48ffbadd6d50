#include "features/tasks/forms/submission_list.h"

#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "features/tasks/tasks/task_models.h"
#include "core/widgets/pill.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/tasks/common/tasks_look.h"
#include "features/tasks/forms/forms_ui.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace look = tasks_look;

namespace {
constexpr int kGap = 10;
constexpr int kPad = 14;
} // namespace

SubmissionListModel::SubmissionListModel(bool showsWho, QObject *parent)
    : QAbstractListModel(parent), m_showsWho(showsWho)
{
}

void SubmissionListModel::setRows(QList<FormSubmission> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void SubmissionListModel::setShowsWho(bool shows)
{
    beginResetModel();
    m_showsWho = shows;
    endResetModel();
}

int SubmissionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SubmissionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_rows.at(index.row()).templateName;
    return {};
}

QString SubmissionListModel::decisionLine(const FormSubmission &s)
{
    if (s.status != u"APPROVED" && s.status != u"REJECTED")
        return {};
    QString line = s.status == u"APPROVED" ? QStringLiteral("Approved") : QStringLiteral("Rejected");
    if (!s.approverName.isEmpty())
        line += QStringLiteral(" by ") + s.approverName;
    const QString when = date_utils::formatIst(task_read::moment(s.decidedOn));
    if (!when.isEmpty())
        line += QStringLiteral(" · ") + when + QStringLiteral(" IST");
    return line;
}

void SubmissionCardDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const SubmissionListModel *>(index.model());
    if (!model)
        return;
    const FormSubmission &s = model->at(index.row());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(0, 0, 0, -kGap);
    p->setPen(QPen(QColor::fromRgba(option.state & QStyle::State_MouseOver ? look::slateLight : look::border), 1));
    p->setBrush(Qt::white);
    p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const QRect inner = card.adjusted(kPad, kPad, -kPad, -kPad);
    const QRgb accent = forms_ui::formCategoryColor(s.templateCategory);
    // Icon tile.
    const QRect tile(inner.left(), inner.top(), 34, 34);
    p->setPen(Qt::NoPen);
    p->setBrush(look::tint(accent, 0.10));
    p->drawRoundedRect(tile, 8, 8);
    icons::icon(forms_ui::formIcon(s.templateIcon), QColor::fromRgba(accent), 17).paint(p, tile.adjusted(8, 8, -8, -8));
    // Status chip.
    QFont chipFont = option.font;
    chipFont.setPixelSize(11);
    chipFont.setBold(true);
    const QRgb sc = forms_ui::formStatusColor(s.status);
    pill::Style chip;
    chip.background = look::tint(sc, 0.12);
    chip.foreground = QColor::fromRgba(sc);
    const QString chipText = s.statusDisplay.isEmpty() ? s.status : s.statusDisplay;
    const QSize cs = pill::sizeFor(chipFont, chipText, chip);
    const QRect chipRect(inner.right() - cs.width(), inner.top() + 4, cs.width(), cs.height());
    p->setFont(chipFont);
    pill::paint(p, chipRect, chipText, chip);
    // Name and reference.
    QFont bold = option.font;
    bold.setPixelSize(14);
    bold.setBold(true);
    const int textLeft = tile.right() + 10;
    const int textWidth = chipRect.left() - textLeft - 8;
    p->setFont(bold);
    p->setPen(QColor::fromRgba(look::ink));
    p->drawText(QRect(textLeft, inner.top(), textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(bold).elidedText(s.templateName, Qt::ElideRight, textWidth));
    QFont small = option.font;
    small.setPixelSize(12);
    p->setFont(small);
    p->setPen(QColor::fromRgba(look::slate));
    p->drawText(QRect(textLeft, inner.top() + 18, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter, s.reference);
    // Who and when.
    int y = inner.top() + 42;
    int x = inner.left();
    if (model->showsWho()) {
        icons::icon(QStringLiteral("person_outline"), QColor::fromRgba(look::slateLight), 14).paint(p, QRect(x, y + 1, 14, 14));
        const int w = QFontMetrics(small).horizontalAdvance(s.submittedByName) + 4;
        p->drawText(QRect(x + 18, y, w, 16), Qt::AlignLeft | Qt::AlignVCenter, s.submittedByName);
        x += 18 + w + 12;
    }
    const QString when = date_utils::formatIst(task_read::moment(s.submittedOn));
    icons::icon(QStringLiteral("schedule"), QColor::fromRgba(look::slateLight), 14).paint(p, QRect(x, y + 1, 14, 14));
    p->drawText(QRect(x + 18, y, inner.right() - x - 18, 16), Qt::AlignLeft | Qt::AlignVCenter,
                when.isEmpty() ? QStringLiteral("-") : when);
    const QString decision = SubmissionListModel::decisionLine(s);
    if (!decision.isEmpty()) {
        y += 20;
        QFont b = small;
        b.setBold(true);
        p->setFont(b);
        p->setPen(QColor::fromRgba(sc));
        icons::icon(forms_ui::formStatusIcon(s.status), QColor::fromRgba(sc), 14).paint(p, QRect(inner.left(), y + 1, 14, 14));
        p->drawText(QRect(inner.left() + 18, y, inner.width() - 18, 16), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(b).elidedText(decision, Qt::ElideRight, inner.width() - 18));
    }
    p->restore();
}

QSize SubmissionCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const SubmissionListModel *>(index.model());
    int h = 2 * kPad + 42 + 16;
    if (model && !SubmissionListModel::decisionLine(model->at(index.row())).isEmpty())
        h += 20;
    return QSize(option.rect.width(), h + kGap);
}

SubmissionListView::SubmissionListView(bool showsWho, QWidget *parent) : QWidget(parent)
{
    m_stack = new QStackedLayout(this);
    m_model = new SubmissionListModel(showsWho, this);
    m_view = new QListView(this);
    m_view->setObjectName(QStringLiteral("submissionList"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new SubmissionCardDelegate(m_view));
    m_view->setMouseTracking(true);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setUniformItemSizes(false);
    m_view->setCursor(Qt::PointingHandCursor);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; padding: 12px; }"));
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex &i) { activateRow(i.row()); });
    pull_to_refresh::attach(m_view, [this] { emit refreshRequested(); });
    auto *empty = new QWidget(this);
    auto *col = new QVBoxLayout(empty);
    col->addStretch(1);
    auto *icon = new QLabel(empty);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(icons::icon(QStringLiteral("inbox"), QColor::fromRgba(look::primary), 34).pixmap(34, 34));
    col->addWidget(icon);
    m_emptyTitle = look::text(QString(), 15, true, look::ink, empty);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
    col->addWidget(m_emptyTitle);
    m_emptyMessage = look::text(QString(), 12, false, look::slate, empty);
    m_emptyMessage->setAlignment(Qt::AlignCenter);
    m_emptyMessage->setWordWrap(true);
    m_emptyMessage->setObjectName(QStringLiteral("emptyMessage"));
    col->addWidget(m_emptyMessage);
    col->addStretch(1);
    m_stack->addWidget(m_view);
    m_stack->addWidget(empty);
    setRows({});
}

void SubmissionListView::setRows(QList<FormSubmission> rows)
{
    m_model->setRows(std::move(rows));
    m_stack->setCurrentIndex(m_model->rowCount() == 0 ? 1 : 0);
}

void SubmissionListView::setEmpty(const QString &title, const QString &message)
{
    m_emptyTitle->setText(title);
    m_emptyMessage->setText(message);
}

bool SubmissionListView::showsEmpty() const
{
    return m_stack->currentIndex() == 1;
}

QString SubmissionListView::emptyMessage() const
{
    return m_emptyMessage->text();
}

void SubmissionListView::activateRow(int row)
{
    if (row >= 0 && row < m_model->rowCount())
        emit opened(m_model->at(row));
}
