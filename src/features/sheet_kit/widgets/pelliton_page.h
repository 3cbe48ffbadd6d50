#pragma once

// Page frame of the Pelliton tracking look: the page, its header, cards, the Save/Cancel pair
// and plain boxes.

#include <QList>
#include <QMargins>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RecoveryProgressLine;
class Spinner;

// Title over subtitle; actions at the right from 720 px, under the title below that.
class PellitonHeader : public QWidget
{
    Q_OBJECT
public:
    PellitonHeader(const QString &title, const QString &subtitle,
                   const QList<QWidget *> &actions = {}, QWidget *parent = nullptr);

    bool isWide() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setWide(bool wide);

    QBoxLayout *m_row = nullptr;
    QWidget *m_actions = nullptr;
    bool m_wide = true;
};

// A white card under a full-width teal band with the title.
class PellitonCard : public QWidget
{
    Q_OBJECT
public:
    PellitonCard(const QString &title, QWidget *body, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_band = nullptr;
    QWidget *m_bodyBox = nullptr;
    int m_padding = -1;
};

// Save (teal, a spinner in place of the label while saving) and Cancel (red), centred. An
// absent action disables its button; Save is also disabled while saving.
class PellitonFormActions : public QWidget
{
    Q_OBJECT
public:
    PellitonFormActions(const QString &saveLabel, bool saving, std::function<void()> onSave,
                        std::function<void()> onCancel, QWidget *parent = nullptr);

    void setSaving(bool saving);
    void setOnSave(std::function<void()> onSave);
    void setOnCancel(std::function<void()> onCancel);
    bool isSaving() const { return m_saving; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void refresh();

    QString m_saveLabel;
    bool m_saving = false;
    std::function<void()> m_onSave;
    std::function<void()> m_onCancel;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    Spinner *m_spinner = nullptr;
};

// A white box around a child; a teal 1.6 px border when highlighted, else a light grey one.
class PellitonBox : public QFrame
{
    Q_OBJECT
public:
    PellitonBox(QWidget *child, const QMargins &padding, bool highlighted = false,
                QWidget *parent = nullptr);

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

private:
    bool m_highlighted = false;
};

// The page: a progress line while busy, then a scrolling column of the header, the children
// (18 px apart) and the actions. validate() checks the fields of the form only when the
// screen asks.
class PellitonPage : public QWidget
{
    Q_OBJECT
public:
    PellitonPage(PellitonHeader *header, const QList<QWidget *> &children,
                 PellitonFormActions *actions, bool busy = false, QWidget *parent = nullptr);

    bool isBusy() const;
    void setBusy(bool busy);
    // Runs the validators of the page's fields (RecoveryField); true when all pass.
    bool validate();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    RecoveryProgressLine *m_progress = nullptr;
    QVBoxLayout *m_content = nullptr;
    QWidget *m_form = nullptr;
};
