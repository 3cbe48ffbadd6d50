#pragma once

// A search field with a search icon in front and a clear button at the end; every change of
// the text is reported.

#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;

class AssetSearchField : public QWidget
{
    Q_OBJECT
public:
    AssetSearchField(const QString &hint, std::function<void(const QString &)> onChange,
                     QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *clearButton() const { return m_clear; }
    QString text() const;
    // Sets the text without reporting it.
    void setTextQuietly(const QString &text);

private:
    void syncClear();

    QLineEdit *m_edit = nullptr;
    QToolButton *m_clear = nullptr;
    std::function<void(const QString &)> m_onChange;
};
