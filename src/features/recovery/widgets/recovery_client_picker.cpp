#include "features/recovery/widgets/recovery_client_picker.h"

#include "core/async.h"
#include "core/json.h"
#include "core/widgets/error_retry_block.h"
#include "features/recovery/models/recovery_failure.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kMenuMinWidth = 320;
} // namespace

RecoveryClientPicker::RecoveryClientPicker(const std::optional<QJsonObject> &selected,
                                           Search search, bool locked, QWidget *parent)
    : QWidget(parent), m_selected(selected), m_find(std::move(search)), m_locked(locked)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("clientPickerField"));
    RecoveryInputArgs look;
    look.hint = QStringLiteral("Search by name, client code or PAN");
    look.icon = QStringLiteral("search");
    recovery_form_widgets::recoveryInput(look).apply(m_field);
    m_field->setText(m_selected ? clientText(*m_selected) : QString());
    m_field->setReadOnly(true); // typed into in the menu's own search box
    m_field->setCursor(locked ? Qt::ArrowCursor : Qt::PointingHandCursor);
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1);
    if (!locked) {
        m_clear = new QToolButton(this);
        m_clear->setObjectName(QStringLiteral("clientPickerClear"));
        m_clear->setText(QStringLiteral("\u2715"));
        m_clear->setToolTip(QStringLiteral("Clear"));
        m_clear->setVisible(m_selected.has_value());
        connect(m_clear, &QToolButton::clicked, this, [this] { emit picked(std::nullopt); });
        row->addWidget(m_clear);
    }
}

RecoveryClientPicker::~RecoveryClientPicker()
{
    delete m_menu; // a popup window of its own
}

QString RecoveryClientPicker::clientText(const QJsonObject &client)
{
    QString code = json::text(client.value(QStringLiteral("client_code")));
    if (code.isEmpty())
        code = QStringLiteral("-");
    return json::text(client.value(QStringLiteral("name"))) + QStringLiteral(" (") + code +
           QLatin1Char(')');
}

bool RecoveryClientPicker::isMenuOpen() const
{
    return m_menu && m_menu->isVisible();
}

QString RecoveryClientPicker::note() const
{
    return m_note && !m_note->isHidden() ? m_note->text() : QString();
}

QString RecoveryClientPicker::failure() const
{
    return m_failure && !m_failure->isHidden() ? m_failure->message() : QString();
}

void RecoveryClientPicker::buildMenu()
{
    // Built on first use, so a form's leave guard never counts a search typed here as an edit.
    m_menu = new QFrame(this, Qt::Popup);
    m_menu->setObjectName(QStringLiteral("clientPickerMenu"));
    m_menu->setAttribute(Qt::WA_StyledBackground);
    recovery_look::apply(m_menu);
    m_menu->setStyleSheet(
        QStringLiteral("#clientPickerMenu { background-color: %1; border: 1px solid %2; }")
            .arg(recovery_look::color(recovery_look::white).name(),
                 recovery_look::color(recovery_look::quietBorder).name()));
    auto *column = new QVBoxLayout(m_menu);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    m_search = new QLineEdit(m_menu);
    m_search->setObjectName(QStringLiteral("clientPickerSearch"));
    m_search->setClearButtonEnabled(true);
    recovery_form_widgets::recoverySearchBox(QStringLiteral("Type at least 2 characters"))
        .decoration.apply(m_search);
    column->addWidget(m_search);
    m_list = new QListWidget(m_menu);
    m_list->setObjectName(QStringLiteral("clientPickerList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideRight);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { pickRow(m_list->row(item)); });
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { pickRow(m_list->row(item)); });
    column->addWidget(m_list, 1);
    m_note = recovery_form_widgets::recoveryPopupNote(QString(), m_menu);
    m_note->setObjectName(QStringLiteral("clientPickerNote"));
    m_note->setWordWrap(true);
    column->addWidget(m_note);
    m_failure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), m_menu);
    m_failure->setObjectName(QStringLiteral("clientPickerFailure"));
    m_failure->hide();
    connect(m_failure, &ErrorRetryBlock::retryRequested, this,
            [this] { detach(runSearch(m_search->text())); });
    column->addWidget(m_failure);

    m_debounce = new QTimer(m_menu);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kSearchPauseMs);
    connect(m_debounce, &QTimer::timeout, this, [this] { detach(runSearch(m_search->text())); });
    connect(m_search, &QLineEdit::textEdited, m_debounce, qOverload<>(&QTimer::start));
    m_search->installEventFilter(this);
}

void RecoveryClientPicker::openMenu()
{
    if (m_locked || !isEnabled())
        return;
    if (!m_menu)
        buildMenu();
    m_debounce->stop();
    const int width = std::max(m_field->width(), kMenuMinWidth);
    m_menu->setFixedWidth(width);
    m_menu->setMaximumHeight(kMenuMaxHeight);
    m_menu->resize(width, kMenuMaxHeight);
    QPoint at = m_field->mapToGlobal(QPoint(0, m_field->height() + 2));
    if (const QScreen *screen = m_field->screen()) {
        // Above the field when there is no room below it.
        const QRect room = screen->availableGeometry();
        if (at.y() + kMenuMaxHeight > room.bottom())
            at.setY(std::max(room.top(), m_field->mapToGlobal(QPoint(0, 0)).y() -
                                             kMenuMaxHeight - 2));
    }
    m_menu->move(at);
    m_menu->show();
    m_search->setFocus();
    m_search->selectAll();
    detach(runSearch(m_search->text()));
}

void RecoveryClientPicker::pickRow(int row)
{
    if (row < 0 || row >= m_results.size())
        return;
    const QJsonObject client = m_results.at(row);
    if (m_menu)
        m_menu->hide();
    emit picked(client);
}

bool RecoveryClientPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && !m_locked) {
        const bool press = event->type() == QEvent::MouseButtonPress;
        bool key = false;
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            key = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space ||
                  k == Qt::Key_Down;
        }
        if (press || key) {
            openMenu();
            return true;
        }
    }
    if (m_search && watched == m_search && event->type() == QEvent::KeyPress) {
        // Down and Enter reach the list from the search box.
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Down && m_list->count() > 0) {
            m_list->setFocus();
            m_list->setCurrentRow(0);
            return true;
        }
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && m_results.size() == 1) {
            pickRow(0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> RecoveryClientPicker::runSearch(QString text)
{
    const int serial = ++m_serial;
    QPointer<RecoveryClientPicker> self(this);
    QList<QJsonObject> found;
    std::optional<QString> failure;
    try {
        auto searching = m_find(text);
        QList<QJsonObject> answer = co_await std::move(searching);
        found = std::move(answer);
    } catch (...) {
        failure = recoveryFailureText(std::current_exception());
    }
    if (!self || serial != m_serial || !m_menu)
        co_return;
    m_failure->setVisible(failure.has_value());
    if (failure) {
        // Neither an earlier search's clients nor "No client found".
        m_results.clear();
        m_list->clear();
        m_list->hide();
        m_note->hide();
        m_failure->setMessage(*failure);
        co_return;
    }
    m_results = found;
    m_list->clear();
    for (const QJsonObject &c : std::as_const(m_results)) {
        auto *item = new QListWidgetItem(clientText(c), m_list);
        item->setToolTip(item->text());
    }
    m_note->setText(text.trimmed().size() > 1 ? QStringLiteral("No client found")
                                              : QStringLiteral("Type at least 2 characters"));
    m_note->setVisible(m_results.isEmpty());
    m_list->setVisible(!m_results.isEmpty());
}
