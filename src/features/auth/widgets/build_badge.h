#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QDialog;
class QVariantAnimation;

// The build chip of the login card: asks the server once for the latest live build (when it is
// first shown) and tells whether this build is current. A click opens the details dialog
// ("buildDetailsDialog") with the release notes and the download buttons.
class BuildBadge : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Look { Unknown, Current, Outdated };
    Q_ENUM(Look)

    explicit BuildBadge(QWidget *parent = nullptr);

    // The latest live build (at least 1), or none.
    std::optional<int> latestBuild() const { return m_latest; }
    // The server's answer to the version question has been read.
    bool isAnswered() const { return m_answered; }
    bool isOutdated() const;
    Look look() const;
    QString mobileUrl() const { return m_mobileUrl; }
    QString desktopUrl() const { return m_desktopUrl; }
    QStringList releaseNotes() const { return m_releaseNotes; }

    // The details dialog from the values known now, unshown.
    QDialog *makeDetailsDialog() const;

    QSize sizeHint() const override;

signals:
    // The version answer has been applied.
    void answered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Colours
    {
        QColor text, fill, border, icon;
    };
    QCoro::Task<> fetchLatest();
    QCoro::Task<> showDetails();
    void applyLook(bool animate);
    Colours coloursFor(Look look) const;
    QString iconName() const;

    std::optional<int> m_latest;
    bool m_answered = false;
    bool m_fetchStarted = false;
    QString m_mobileUrl;
    QString m_desktopUrl;
    QStringList m_releaseNotes;

    Colours m_from, m_to;
    qreal m_progress = 1.0;
    QVariantAnimation *m_animation = nullptr;
};
