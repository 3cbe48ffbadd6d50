#pragma once

// The LMS "Sales Pipeline" page: the four stages with their counts, the conversion rate as a
// health gauge and one advice text. A reload keeps the earlier figures on screen; when it fails
// they stay under the not-current notice, and a failed first load shows the failure with Retry.

#include <QJsonObject>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QVBoxLayout;

class PipelineDashboard : public QWidget
{
    Q_OBJECT
public:
    explicit PipelineDashboard(QWidget *parent = nullptr);

    QCoro::Task<> fetchData();
    bool isLoading() const { return m_loading; }
    const std::optional<QJsonObject> &pipelineData() const { return m_data; }
    bool isWide() const { return m_wide; }

signals:
    void loaded();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QWidget *stageFlow(QWidget *parent);
    QWidget *conversionCard(QWidget *parent);
    QWidget *adviceCard(QWidget *parent);

    LiveState *m_live = nullptr;
    bool m_loading = true;
    bool m_wide = false;
    std::optional<QJsonObject> m_data;
    LoadedStateView *m_state = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
};
