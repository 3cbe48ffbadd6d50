#pragma once

// An inline completion for a line edit: a grey "ghost" suffix drawn after the typed text and
// accepted with Tab (or Right at the end of the text, see attachGhostCompletion). The ghost is
// never part of the field's text.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;
class QWidget;

class GhostTextController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ghost READ ghost WRITE setGhost NOTIFY ghostChanged)
public:
    // Carries the ghost of field; lives as a child of field.
    explicit GhostTextController(QLineEdit *field);
    ~GhostTextController() override;

    QLineEdit *field() const;
    QString text() const;

    QString ghost() const { return m_ghost; }
    // Stores the ghost; notifies only when it changes.
    void setGhost(const QString &ghost);

    // Appends the ghost to the text with the caret at its end and empties the ghost; false
    // (nothing done) when the ghost is empty.
    bool acceptGhost();
    // Empties the ghost, then the text.
    void clear();

    // The ghost for input: the rest of the shortest candidate (the earliest on equal length)
    // that is longer than input and starts with it ignoring case, in the candidate's own
    // letter case. Empty for an empty input or when no candidate fits.
    static QString completionFor(const QString &input, const QStringList &candidates);

    // Where the ghost is drawn, in the field's coordinates; empty while nothing is drawn.
    QRect ghostRect() const;

signals:
    void ghostChanged(const QString &ghost);

private:
    QPointer<QLineEdit> m_field;
    QPointer<QWidget> m_overlay;
    QString m_ghost;
};

// Installs the ghost keys on field, replacing ghost keys installed there before: while the
// ghost is non-empty, Tab accepts it at any caret position and Right accepts it when the caret
// stands at the end of the text with nothing selected; onAccepted runs after each acceptance
// and the key goes no further. Other keys, and these with an empty ghost, reach the field.
void attachGhostCompletion(QLineEdit *field, GhostTextController *controller,
                           std::function<void()> onAccepted = {});
