#pragma once

// The team leader's two associate pages: the associate code search (350 ms after the last key)
// and the associates master-onboarded from the team's leads (filtered locally). A tap copies
// the associate's code.

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QListView;
class TlRowsModel;
class QLabel;
class QLineEdit;
class QTimer;
class QVBoxLayout;

class TlAssociatesScreen : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Search, Onboarded };
    explicit TlAssociatesScreen(Mode mode, QWidget *parent = nullptr);

    QCoro::Task<> load(); // the search with the field's text, or the onboarded list
    bool isLoading() const { return m_loading; }
    LoadedStateView *loadedState() const { return m_state; }
    QTimer *debounce() const { return m_debounce; }
    QList<QJsonObject> visible() const;
    // A card's title, the line under it and the code shown ("--" without one).
    static QStringList cardTexts(Mode mode, const QJsonObject &row);
    QString countText() const;
    // Copies the row's code; false (nothing copied, nothing shown) when it has none.
    bool copyCode(int row);

    // The answer's rows; throws when it is not a list of objects with whole-number ids.
    static QList<QJsonObject> rowsOf(const QByteArray &body);

private:
    void render();
    // The view a load asks for: the onboarded list, or the search for its text.
    QString viewKey() const;

    Mode m_mode;
    LiveState *m_live = nullptr;
    QLineEdit *m_field = nullptr;
    QLabel *m_caption = nullptr;
    QTimer *m_debounce = nullptr;
    LoadedStateView *m_state = nullptr;
    QListView *m_list = nullptr;
    TlRowsModel *m_model = nullptr;
    QList<QJsonObject> m_rows;
    bool m_loading = false;
    quint64 m_request = 0;
};
