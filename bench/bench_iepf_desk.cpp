// Times the IEPF records desk over a large record set: bench_iepf_desk [records] [page size]
// [rounds]. A loopback server pages the records (as the backend does); the real desk (its
// service, model, grid and page cache, in the application's theme) walks every page forward
// from the server and back from the cache. Measured: a page from the server (request, read,
// rows, layout and paint) and from the cache, the longest stall of the UI thread while paging,
// reading one page's answer, the memory the cache holds with every page visited, and the page
// CSV of all the records (built and written as one file) with its size. The request's own time
// is shown apart: the loopback server answers a few bytes in under a millisecond, but Qt's
// client takes tens of milliseconds for a page-sized answer from it, so "page from the
// server" less "service" is the desk's own share, the same work as a page from the cache.

#include "core/utils/heap_tuning.h"
#include "bench_support.h"
#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"
#include "core/theme/app_theme.h"
#include "features/iepf/models/iepf_csv.h"
#include "features/iepf/models/iepf_record.h"
#include "features/iepf/screens/iepf_screen.h"
#include "features/iepf/services/iepf_service.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "core/widgets/loaded_state.h"

#include <QApplication>
#include <QJsonArray>
#include <QElapsedTimer>
#include <QTableView>
#include <QUrlQuery>
#include <cstdio>
#include <memory>

namespace {

using bench::Heartbeat;
using bench::mib;
using bench::Results;
using bench::runUntil;
using bench::statusKiB;

const char *const kCompanies[] = {"Orbit Pharma Limited", "Zenith Steel Ltd", "Kaveri Energy Limited",
                                  "Delta Finance, Leasing Ltd", "Paragon Tea Estates Ltd"};
const char *const kNames[] = {"Asha", "Ravi", "Meera", "Kiran", "Suresh", "Lakshmi", "Arjun"};

QByteArray record(int id)
{
    const QByteArray n = QByteArray::number(id);
    return "{\"id\":" + n + ",\"symbol\":\"SYM" + QByteArray::number(id % 97) +
           "\",\"company_name\":\"" + kCompanies[id % 5] +
           "\",\"data_type\":\"Shares\",\"investor_first_name\":\"" + kNames[id % 7] +
           "\",\"investor_middle_name\":null,\"investor_last_name\":\"Rao\","
           "\"fh_first_name\":\"" + kNames[(id + 3) % 7] + "\",\"fh_middle_name\":\"K\","
           "\"fh_last_name\":\"Iyer\",\"address\":\"" + QByteArray::number(id % 240) +
           ", MG Road, Bengaluru\",\"country\":\"India\",\"state\":\"Karnataka\","
           "\"district\":\"Bengaluru\",\"pin_code\":\"5600" + QByteArray::number(10 + id % 89) +
           "\",\"folio_number\":\"F" + n + "\",\"dp_client_id\":\"IN30" + n +
           "\",\"shares\":" + QByteArray::number(10 + id % 500) +
           ",\"nominal_value\":10,\"consolidated_shares\":5,\"value\":" +
           QByteArray::number(100 + id % 9000) + ".5,\"consolidated_value\":20,"
           "\"transfer_date\":\"2019-05-01\",\"data_source_reference\":\"IEPF-" + n + "\"}";
}

QList<QByteArray> pageAnswers(int count, int size)
{
    const int pages = (count + size - 1) / size;
    QList<QByteArray> out;
    out.reserve(pages);
    for (int p = 1; p <= pages; ++p) {
        QByteArray s = "{\"results\":[";
        for (int i = (p - 1) * size; i < std::min(count, p * size); ++i) {
            if (i > (p - 1) * size)
                s += ',';
            s += record(i + 1);
        }
        s += "],\"page\":" + QByteArray::number(p) + ",\"pages\":" + QByteArray::number(pages) +
             ",\"count\":" + QByteArray::number(count) + ",\"is_root\":true}";
        out.append(s);
    }
    return out;
}

double timed(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int size = argc > 2 ? std::atoi(argv[2]) : 100;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    bench::offscreenUnlessSet();
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QApplication app(argc, argv);
    AppTheme::apply(app);

    const QList<QByteArray> answers = pageAnswers(count, size);
    FakeBackend backend;
    backend.on("GET", QStringLiteral("/api/brevanta-partner/list/"),
               [&answers](const RecordedRequest &r) {
                   const int p = r.query.queryItemValue(QStringLiteral("page")).toInt();
                   return FakeBackend::bytes(200, answers.value(std::max(0, p - 1)),
                                             "application/json");
               });
    backend.onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                     FakeBackend::json(200, QJsonArray{}));
    norvane::test::installFakePlatform();
    net::setOnRefreshToken(nullptr);
    net::setOnForceLogout({});
    ApiConfig::setBaseUrl(backend.baseUrl());
    norvane::test::fakeSecureStore().values[TokenStorage::kAccessToken] =
        norvane::test::makeJwt(3600);
    TokenStorage::cachedAccessToken.reset();

    Results results;
    const int pages = int(answers.size());
    double cacheMiB = 0;
    qint64 csvBytes = 0;
    for (int round = 0; round < rounds; ++round) {
        auto desk = std::make_unique<IEPFScreen>();
        desk->resize(1400, 900);
        desk->show();
        runUntil([&] { return desk->state()->phase() == LoadedStateView::Phase::Rows; });
        desk->setPageSize(size);
        runUntil([&] {
            return desk->state()->phase() == LoadedStateView::Phase::Rows &&
                   desk->results().size() == std::min(size, count);
        });
        const long before = statusKiB("VmRSS:"); // one page shown, nothing cached beyond it
        Heartbeat beat;
        beat.start();
        QList<double> server, cached;
        for (int p = 2; p <= pages; ++p) {
            server << timed([&] {
                norvane::test::await(desk->fetchData(p));
                desk->grid()->viewport()->repaint();
            });
        }
        const double serverStall = beat.mark();
        // A cached page is shown without waiting: the loop runs between pages, as between a
        // user's clicks, so the stall measured is one page's.
        beat.mark();
        double cacheStall = 0;
        for (int p = pages - 1; p >= 1; --p) {
            cached << timed([&] {
                norvane::test::await(desk->fetchData(p));
                desk->grid()->viewport()->repaint();
            });
            QCoreApplication::processEvents();
            cacheStall = std::max(cacheStall, beat.mark());
        }
        beat.stop();
        std::sort(server.begin(), server.end());
        std::sort(cached.begin(), cached.end());
        results.add(QStringLiteral("page from the server (median)"), 50, server.at(server.size() / 2));
        results.add(QStringLiteral("page from the server (p99)"), 100,
                    server.at(std::min<qsizetype>(server.size() - 1, server.size() * 99 / 100)));
        results.add(QStringLiteral("page from the cache (median)"), 16, cached.at(cached.size() / 2));
        results.add(QStringLiteral("page from the cache (worst)"), 16, cached.last());
        results.add(QStringLiteral("longest UI stall, server paging"), 50, serverStall);
        results.add(QStringLiteral("longest UI stall, cache paging"), 50, cacheStall);
        cacheMiB = (statusKiB("VmRSS:") - before) / 1024.0;

        QList<double> service;
        for (int p = 1; p <= std::min(pages, 50); ++p)
            service << timed([&] {
                (void)norvane::test::await(IepfService::fetchPage(desk->query(), p, {}));
            });
        std::sort(service.begin(), service.end());
        // The loopback server's own time for a request, with an answer of a few bytes.
        QList<double> tiny;
        for (int i = 0; i < 20; ++i)
            tiny << timed([&] {
                (void)norvane::test::await(
                    net::get(backend.baseUrl() + QStringLiteral("/api/crm/notifications/"), {}));
            });
        std::sort(tiny.begin(), tiny.end());
        results.add(QStringLiteral("loopback server: a 2-byte answer"), 50, tiny.at(tiny.size() / 2));
        results.add(QStringLiteral("service: one page requested and read"), 50,
                    service.at(service.size() / 2));
        results.add(QStringLiteral("read one page's answer"), 10,
                    timed([&] { (void)IepfPage::fromReply(answers.at(pages / 2)); }));

        // The page CSV of every record at once (far more than a page holds).
        QList<IepfRecord> all;
        all.reserve(count);
        for (const QByteArray &answer : answers)
            all.append(IepfPage::fromReply(answer).results);
        QByteArray csv;
        results.add(QStringLiteral("page CSV of all records"), 2000, timed([&] {
                        csv = iepf_csv::write(iepf_csv::pageRows(all, true));
                    }));
        csvBytes = csv.size();
        desk.reset();
    }
    std::printf("IEPF desk: %d records, %d pages of %d, %d rounds\n", count, pages, size, rounds);
    results.print();
    std::printf("memory held with every page cached: %.1f MiB; page CSV of %d records: %.1f MiB\n",
                cacheMiB, count, mib(double(csvBytes)));
    return 0;
}
