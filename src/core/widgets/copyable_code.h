#pragma once

// A one-line code (deal code, client code, ...) with a small copy button. Copying puts the
// trimmed value on the clipboard and confirms with "<label> copied: <value>" for 2 s.

#include "core/theme/app_theme.h"

#include <QColor>
#include <QString>
#include <QToolButton>
#include <QWidget>

class ElidedLabel;

class CopyCodeButton : public QToolButton
{
    Q_OBJECT
public:
    // Hidden when the trimmed value is empty. iconColor: grey when invalid.
    CopyCodeButton(const QString &value, const QString &copyLabel, int iconSize = 14,
                   const QColor &iconColor = {}, QWidget *parent = nullptr);

    QString value() const { return m_value; }
    QString copyLabel() const { return m_label; }
    // Another value to copy; hidden when blank.
    void setValue(const QString &value);

private:
    QString m_value;
    QString m_label;
};

class CopyableCode : public QWidget
{
    Q_OBJECT
public:
    // value: shown trimmed, with a copy button; an empty or blank value shows the placeholder.
    CopyableCode(const QString &value, const QString &copyLabel, const TextStyle &style = {},
                 const QString &placeholder = {}, int iconSize = 14, QWidget *parent = nullptr);

    // The text shown: the trimmed value or the placeholder.
    QString shownText() const;
    bool hasCopyButton() const { return m_button != nullptr; }

private:
    ElidedLabel *m_text = nullptr;
    CopyCodeButton *m_button = nullptr;
};

namespace copyable_code {

// Puts the trimmed value on the clipboard and shows "<label> copied: <value>" over context's
// window for 2 s, replacing the message shown. An empty value does nothing.
void copyCodeToClipboard(QWidget *context, const QString &value, const QString &label);

} // namespace copyable_code
