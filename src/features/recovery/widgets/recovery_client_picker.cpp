#include "features/recovery/widgets/recovery_client_picker.h"

#include "core/json.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringListModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kClientSearchPauseMs = 400;
constexpr int kClientListMaxHeight = 350;
} // namespace

RecoveryClientPicker::RecoveryClientPicker(const std::optional<QJsonObject> &selected,
                                           Search search, bool locked, QWidget *parent)
    : QWidget(parent), m_selected(selected), m_search(std::move(search))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("clientPickerField"));
    RecoveryInputArgs look;
    look.hint = QStringLiteral("Search by name, client code or PAN");
    look.icon = QStringLiteral("search");
    recovery_form_widgets::recoveryInput(look).apply(m_field);
    m_field->setText(m_selected ? clientText(*m_selected) : QString());
    m_field->setReadOnly(locked);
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
    column->addLayout(row);
    m_note = recovery_form_widgets::recoveryPopupNote(QString(), this);
    m_note->setObjectName(QStringLiteral("clientPickerNote"));
    m_note->hide();
    column->addWidget(m_note);

    m_model = new QStringListModel(this);
    m_completer = new QCompleter(m_model, this);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->popup()->setMaximumHeight(kClientListMaxHeight);
    m_completer->setWidget(m_field);
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &index) { pickRow(index.row()); });

    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kClientSearchPauseMs);
    connect(m_debounce, &QTimer::timeout, this, [this] { runSearch(m_field->text()); });
    if (!locked)
        connect(m_field, &QLineEdit::textEdited, m_debounce, qOverload<>(&QTimer::start));
}

QString RecoveryClientPicker::clientText(const QJsonObject &client)
{
    QString code = json::text(client.value(QStringLiteral("client_code")));
    if (code.isEmpty())
        code = QStringLiteral("-");
    return json::text(client.value(QStringLiteral("name"))) + QStringLiteral(" (") + code +
           QLatin1Char(')');
}

QString RecoveryClientPicker::note() const
{
    return m_note->isHidden() ? QString() : m_note->text();
}

void RecoveryClientPicker::pickRow(int row)
{
    if (row < 0 || row >= m_results.size())
        return;
    m_completer->popup()->hide();
    emit picked(m_results.at(row));
}

bool RecoveryClientPicker::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the field with a half-typed search shows the chosen client again.
    if (watched == m_field && event->type() == QEvent::FocusOut && !m_completer->popup()->isVisible())
        m_field->setText(m_selected ? clientText(*m_selected) : QString());
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> RecoveryClientPicker::runSearch(QString text)
{
    const int serial = ++m_serial;
    QPointer<RecoveryClientPicker> self(this);
    QList<QJsonObject> found;
    try {
        found = co_await m_search(text);
    } catch (...) {
        found.clear(); // a failed search lists nothing
    }
    if (!self || serial != m_serial)
        co_return;
    m_results = found;
    QStringList texts;
    for (const QJsonObject &c : std::as_const(m_results))
        texts.append(clientText(c));
    m_model->setStringList(texts);
    if (m_results.isEmpty()) {
        m_note->setText(text.trimmed().size() > 1 ? QStringLiteral("No client found")
                                                  : QStringLiteral("Type at least 2 characters"));
        m_note->show();
        m_completer->popup()->hide();
    } else {
        m_note->hide();
        m_completer->complete();
    }
}
