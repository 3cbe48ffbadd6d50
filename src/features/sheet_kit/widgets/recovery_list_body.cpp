#include "features/sheet_kit/widgets/recovery_list_body.h"

#include "core/widgets/error_retry_block.h"
#include "core/widgets/spinner.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QAbstractItemModel>
#include <QVBoxLayout>

RecoveryListBody::RecoveryListBody(QWidget *content, QAbstractItemModel *model,
                                   const QString &emptyMessage, const QString &emptyIcon,
                                   std::function<void()> onRetry, QWidget *parent)
    : QStackedWidget(parent), m_model(model), m_content(content)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("recoveryListBody"));

    m_loading = new QWidget(this);
    m_loading->setObjectName(QStringLiteral("listLoading"));
    auto *centre = new QVBoxLayout(m_loading);
    centre->addStretch(1);
    auto *spinner = new Spinner(m_loading);
    spinner->setColor(recovery_look::color(recovery_look::brandBlue));
    centre->addWidget(spinner, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    addWidget(m_loading);

    m_error = recovery_form_widgets::recoveryLoadError(QString(), std::move(onRetry), this);
    addWidget(m_error);
    m_empty = recovery_table_widgets::recoveryEmpty(emptyMessage, emptyIcon, this);
    addWidget(m_empty);
    if (!m_content)
        m_content = new QWidget(this);
    addWidget(m_content);

    if (m_model) {
        const auto follow = [this] { followModel(); };
        connect(m_model, &QAbstractItemModel::rowsInserted, this, follow);
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, follow);
        connect(m_model, &QAbstractItemModel::modelReset, this, follow);
        connect(m_model, &QAbstractItemModel::layoutChanged, this, follow);
    }
    showState(State::Loading);
}

void RecoveryListBody::setLoading()
{
    showState(State::Loading);
}

void RecoveryListBody::setError(const QString &message)
{
    m_error->setMessage(message);
    showState(State::Error);
}

void RecoveryListBody::setLoaded()
{
    showState(m_model && m_model->rowCount() > 0 ? State::Content : State::Empty);
}

void RecoveryListBody::followModel()
{
    // Only a finished load follows the model; loading and errors stay as they are.
    if (m_state == State::Empty || m_state == State::Content)
        setLoaded();
}

void RecoveryListBody::showState(State state)
{
    m_state = state;
    switch (state) {
    case State::Loading:
        setCurrentWidget(m_loading);
        break;
    case State::Error:
        setCurrentWidget(m_error);
        break;
    case State::Empty:
        setCurrentWidget(m_empty);
        break;
    case State::Content:
        setCurrentWidget(m_content);
        break;
    }
}
