#include "features/payroll/widgets/salary_component_row.h"

#include "core/utils/money.h"
#include "core/widgets/amount_field.h"

#include "core/theme/icons.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/payroll/models/salary_form_rules.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each word starts with a capital letter, as typed.
QString rowCapitaliseWords(const QString &text)
{
    QString out = text;
    bool start = true;
    for (QChar &c : out) {
        if (c.isSpace()) {
            start = true;
        } else {
            if (start)
                c = c.toUpper();
            start = false;
        }
    }
    return out;
}

QPushButton *rowSegment(const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(34, 30);
    return button;
}

} // namespace

SalaryComponentRow::SalaryComponentRow(const QString &key, const QString &label, bool deduction,
                                       QWidget *parent)
    : QWidget(parent), m_key(key), m_deduction(deduction), m_label(label)
{
    setObjectName(QStringLiteral("row_") + key);
    build();
}

SalaryComponentRow::SalaryComponentRow(bool deduction, QWidget *parent)
    : QWidget(parent), m_custom(true), m_deduction(deduction)
{
    setObjectName(deduction ? QStringLiteral("customDeductionRow")
                            : QStringLiteral("customEarningRow"));
    build();
}

void SalaryComponentRow::build()
{
    using namespace hr_look;
    auto *valueBlock = new QVBoxLayout;
    valueBlock->setSpacing(3);
    m_valueLabel = hr_look::label(m_custom ? QStringLiteral("Amount") : m_label, 11.5, slate,
                                  theme::weightMedium);
    valueBlock->addWidget(m_valueLabel);

    auto *valueLine = new QHBoxLayout;
    valueLine->setSpacing(6);
    m_prefix = hr_look::label(QStringLiteral("₹ "), 13, slate);
    m_value = new QLineEdit;
    m_value->setObjectName(QStringLiteral("valueField"));
    amount_field::install(m_value);
    m_value->setStyleSheet(fieldSheet(QStringLiteral("QLineEdit")));
    m_suffix = hr_look::label(QStringLiteral("% of Basic"), 12, slate);
    m_rupee = rowSegment(QStringLiteral("₹"), QStringLiteral("rupeeMode"));
    m_pct = rowSegment(QStringLiteral("%"), QStringLiteral("percentMode"));
    valueLine->addWidget(m_prefix);
    valueLine->addWidget(m_value, 1);
    valueLine->addWidget(m_suffix);
    valueLine->addWidget(m_rupee);
    valueLine->addWidget(m_pct);
    valueBlock->addLayout(valueLine);
    m_equals = hr_look::label({}, 11.5, brandBlue, theme::weightMedium);
    m_equals->setObjectName(QStringLiteral("equalsLine"));
    valueBlock->addWidget(m_equals);

    connect(m_value, &QLineEdit::textEdited, this, &SalaryComponentRow::valueEdited);
    connect(m_value, &QLineEdit::returnPressed, this, [this] { focusNextField(m_value); });
    connect(m_rupee, &QPushButton::clicked, this, [this] {
        const bool was = m_percent;
        setPercent(false);
        if (was)
            emit modeChanged();
    });
    connect(m_pct, &QPushButton::clicked, this, [this] {
        const bool was = m_percent;
        setPercent(true);
        if (!was)
            emit modeChanged();
    });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (!m_custom) {
        outer->addLayout(valueBlock);
    } else {
        auto *card = new QFrame;
        card->setObjectName(QStringLiteral("customCard"));
        card->setStyleSheet(
            boxSheet(QStringLiteral("QFrame#customCard"), color(page), color(line), 1, 12));
        auto *cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(10, 8, 10, 8);
        cardColumn->setSpacing(6);
        auto *head = new QHBoxLayout;
        auto *nameBlock = new QVBoxLayout;
        nameBlock->setSpacing(3);
        nameBlock->addWidget(hr_look::label(m_deduction ? QStringLiteral("Deduction name")
                                                        : QStringLiteral("Earning name"),
                                            11.5, slate, theme::weightMedium));
        m_name = new QLineEdit;
        m_name->setObjectName(QStringLiteral("nameField"));
        m_name->setStyleSheet(fieldSheet(QStringLiteral("QLineEdit")) +
                              QStringLiteral("QLineEdit { background: white; }"));
        nameBlock->addWidget(m_name);
        head->addLayout(nameBlock, 1);
        auto *remove =
            new QPushButton(icons::icon(QStringLiteral("delete"), color(danger), 20), QString());
        remove->setObjectName(QStringLiteral("removeRow"));
        remove->setToolTip(QStringLiteral("Remove"));
        remove->setFlat(true);
        remove->setFocusPolicy(Qt::NoFocus);
        remove->setCursor(Qt::PointingHandCursor);
        head->addWidget(remove, 0, Qt::AlignBottom);
        cardColumn->addLayout(head);
        cardColumn->addLayout(valueBlock);
        outer->addWidget(card);

        connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
            const QString capital = rowCapitaliseWords(text);
            if (capital != text) {
                const int cursor = m_name->cursorPosition();
                m_name->setText(capital);
                m_name->setCursorPosition(cursor);
            }
            emit nameEdited();
        });
        connect(m_name, &QLineEdit::returnPressed, this, [this] { focusNextField(m_name); });
        connect(remove, &QPushButton::clicked, this, &SalaryComponentRow::removeRequested);
    }
    restyle();
}

void SalaryComponentRow::restyle()
{
    using namespace hr_look;
    const auto sheet = [](bool active) {
        // No padding: the application's button padding leaves a 34 px segment no room for
        // its glyph.
        return active ? QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                       " border-radius: 8px; font-weight: 600; padding: 0; }")
                            .arg(color(brandBlue).name())
                      : QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid"
                                       " %3; border-radius: 8px; padding: 0; }")
                            .arg(color(white).name(), color(slate).name(), color(line).name());
    };
    m_rupee->setChecked(!m_percent);
    m_pct->setChecked(m_percent);
    m_rupee->setStyleSheet(sheet(!m_percent));
    m_pct->setStyleSheet(sheet(m_percent));
    m_prefix->setVisible(!m_percent);
    m_suffix->setVisible(m_percent);
    m_equals->setVisible(m_percent);
}

void SalaryComponentRow::focusNextField(QWidget *field)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &tab);
}

QString SalaryComponentRow::name() const
{
    return m_name ? m_name->text().trimmed() : QString();
}

bool SalaryComponentRow::counts() const
{
    return !m_custom || !name().isEmpty();
}

qint64 SalaryComponentRow::rawPaise() const
{
    return salary_form::typedPaiseOr0(m_value->text());
}

double SalaryComponentRow::rawValue() const
{
    return money::fromPaise(rawPaise());
}

qint64 SalaryComponentRow::amountPaise(qint64 basicPaise) const
{
    return m_percent ? salary_form::percentOfPaise(basicPaise, rawPaise()) : rawPaise();
}

double SalaryComponentRow::effectiveAmount(double basic) const
{
    return money::fromPaise(amountPaise(money::toPaise(basic)));
}

QJsonValue SalaryComponentRow::savedAmount(qint64 basicPaise) const
{
    return money::jsonFromPaise(amountPaise(basicPaise));
}

QJsonValue SalaryComponentRow::savedPercent() const
{
    return money::jsonFromPaise(rawPaise());
}

void SalaryComponentRow::setPercent(bool percent)
{
    m_percent = percent;
    restyle();
}

void SalaryComponentRow::seed(const QJsonValue &amount, const QJsonValue &percentage)
{
    const double pct = payroll_common::payrollNum(percentage);
    if (pct > 0) {
        setPercent(true);
        m_value->setText(salary_form::plain(pct));
        return;
    }
    setPercent(false);
    const double value = payroll_common::payrollNum(amount);
    m_value->setText(value == 0 ? QString() : salary_form::plain(value));
}

void SalaryComponentRow::setEquals(const QString &text)
{
    m_equals->setText(text);
}
