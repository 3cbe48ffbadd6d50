/*
 * Fetches the lead import template and passes its bytes to the platform's file saver.
 * LeadsService::downloadTemplate gets a downloader, whose download starts fetchLeadTemplate; that
 * one awaits the headers, the bytes and the save in turn, so an error in one step ends the chain
 * before the next.
 */
#include "features/leads/services/lead_template_downloader.h"

#include "core/api_config.h"
#include "core/export/bytes_file_saver.h"
#include "core/net/download.h"
#include "core/session/auth_service.h"
#include "features/leads/services/leads_service.h"

#include <QPointer>
#include <QWidget>

const QString IOLeadTemplateDownloader::kFileName = QStringLiteral("lead_import_template.xlsx");

namespace {

// The widget may be destroyed while the request runs; the QPointer then turns null, and save gets
// a null widget instead of a dangling one.
QCoro::Task<QString> fetchLeadTemplate(QPointer<QWidget> screen)
{
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.remove(QStringLiteral("Content-Type"));
    const QByteArray bytes =
        co_await net::downloadBytes(ApiConfig::api(QStringLiteral("/leads/template/")), headers,
                                    QStringLiteral("Could not download the lead template"));
    // Held in this frame until the awaited save is over.
    const std::unique_ptr<BytesFileSaver> saver = bytes_file_saver_io::getBytesFileSaver();
    co_return co_await saver->save(screen.data(), bytes, IOLeadTemplateDownloader::kFileName);
}

} // namespace

QCoro::Task<QString> IOLeadTemplateDownloader::download(QWidget *context)
{
    return fetchLeadTemplate(QPointer<QWidget>(context));
}

namespace leads_download_io {

std::unique_ptr<IOLeadTemplateDownloader> getDownloader()
{
    return std::make_unique<IOLeadTemplateDownloader>();
}

} // namespace leads_download_io

QCoro::Task<QString> LeadsService::downloadTemplate(QWidget *context)
{
    const QPointer<QWidget> screen(context);
    const std::unique_ptr<IOLeadTemplateDownloader> downloader = leads_download_io::getDownloader();
    co_return co_await downloader->download(screen.data());
}
