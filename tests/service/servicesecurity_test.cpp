// What the service refuses: requests without the token where one is needed,
// bodies over the limit (without taking them into memory), and what its
// event stream says when a card goes.
#include "serviceprocess.h"

#include "support/cardprocess.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

namespace ledsign::test {
namespace {

constexpr char kToken[] = "tok-0123456789abcdef";

// Resident memory of a process in KiB.
qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// A raw connection to the API, for what a client library would not send.
struct RawClient {
    QTcpSocket socket;
    QByteArray received;

    bool open(const ServiceProcess& service)
    {
        const QUrl url(service.api());
        socket.connectToHost(QHostAddress::LocalHost, quint16(url.port()));
        return socket.waitForConnected(5000);
    }
    bool waitFor(const QByteArray& text, int timeoutMs = 10000)
    {
        return waitUntil([&] {
            received += socket.readAll();
            return received.contains(text) || socket.state() != QAbstractSocket::ConnectedState;
        }, timeoutMs) && received.contains(text);
    }
};

TEST(ServiceSecurity, AnAddressBeyondLoopbackNeedsTheToken)
{
    QTemporaryDir home;
    ServiceProcess refused;
    EXPECT_EQ(refused.runToExit({QStringLiteral("--home"), home.path(), QStringLiteral("--card-port"), QStringLiteral("0"),
                                 QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0")}),
              2)
        << "no token file: the service does not start";
    EXPECT_TRUE(refused.output().contains(QStringLiteral("--token-file"))) << refused.output().toStdString();

    const QString tokenFile = home.filePath(QStringLiteral("token"));
    writeAll(tokenFile, QByteArray(kToken) + '\n');
    ServiceProcess service;
    ASSERT_TRUE(service.start(home.path(), {QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0"),
                                            QStringLiteral("--token-file"), tokenFile}))
        << service.output().toStdString();
    const struct {
        HttpHeaders headers;
        int status;
    } cases[] = {
        {{}, 401},
        {{{"Authorization", "Bearer tok-0123456789abcdeX"}}, 401},
        {{{"Authorization", QByteArray("Basic ") + kToken}}, 401},
        {{{"Authorization", QByteArray("Bearer ") + kToken}}, 200},
    };
    for (const auto& c : cases) {
        for (const char* route : {"/api/cards", "/api/events", "/api/nothing"}) {
            if (QLatin1String(route) != QLatin1String("/api/cards") && c.status == 200)
                continue;
            const HttpReply r = service.get(QLatin1String(route), c.headers);
            EXPECT_EQ(r.status, c.status) << route;
            if (r.status == 401)
                EXPECT_FALSE(r.error().isEmpty()) << "a JSON error";
        }
    }
}

TEST(ServiceSecurity, ABodyOverTheLimitGets413WithoutTheServiceGrowing)
{
    QTemporaryDir home;
    ServiceProcess service;
    ASSERT_TRUE(service.start(home.path()));
    ASSERT_EQ(service.get(QStringLiteral("/api/cards")).status, 200);
    const qint64 before = residentKiB(service.pid());
    ASSERT_GT(before, 0);

    const struct {
        const char* route;
        qint64 declared;
    } cases[] = {
        {"/api/cards/x/texts/title", (qint64(1) << 20) + 1},
        {"/api/cards/x/playbill", (qint64(16) << 20) + 1},
        {"/api/send", qint64(64) << 20},
    };
    for (const auto& c : cases) {
        RawClient client;
        ASSERT_TRUE(client.open(service));
        const QByteArray head = QByteArray(c.route == QByteArray("/api/send") ? "POST " : "PUT ") + c.route
                              + " HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(c.declared) + "\r\n\r\n";
        client.socket.write(head);
        // The client goes on sending its body, 48 MiB at most; the service drops it.
        const QByteArray piece(1 << 20, 'z');
        qint64 sent = 0;
        while (sent < std::min<qint64>(c.declared, qint64(48) << 20) && client.socket.state() == QAbstractSocket::ConnectedState) {
            client.socket.write(piece);
            client.socket.waitForBytesWritten(2000);
            sent += piece.size();
            client.received += client.socket.readAll();
        }
        EXPECT_GE(sent, std::min<qint64>(c.declared, qint64(16) << 20)) << c.route << ": the body went on being taken and dropped";
        EXPECT_TRUE(client.waitFor("\r\n\r\n")) << c.route;
        EXPECT_TRUE(client.received.startsWith("HTTP/1.1 413 ")) << c.route << ": " << client.received.left(80).constData();
        EXPECT_TRUE(client.received.contains("\"error\"")) << c.route;
    }
    const qint64 after = residentKiB(service.pid());
    EXPECT_LT(after - before, 16 * 1024) << "KiB grown: " << (after - before);
    EXPECT_EQ(service.get(QStringLiteral("/api/cards")).status, 200) << "the service still serves";

    RawClient chunked;
    ASSERT_TRUE(chunked.open(service));
    chunked.socket.write("POST /api/send HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
    EXPECT_TRUE(chunked.waitFor("\r\n\r\n"));
    EXPECT_TRUE(chunked.received.startsWith("HTTP/1.1 400 ")) << chunked.received.left(80).constData();
}

TEST(ServiceEvents, TheStreamSeesACardComeAndGo)
{
    QTemporaryDir home;
    ServiceProcess service;
    ASSERT_TRUE(service.start(home.path()));
    RawClient events;
    ASSERT_TRUE(events.open(service));
    events.socket.write("GET /api/events HTTP/1.1\r\nHost: x\r\nAccept: text/event-stream\r\n\r\n");
    ASSERT_TRUE(events.waitFor("\r\n\r\n"));
    EXPECT_TRUE(events.received.startsWith("HTTP/1.1 200 "));
    EXPECT_TRUE(events.received.contains("text/event-stream"));

    auto card = std::make_unique<CardProcess>();
    ASSERT_TRUE(card->start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(service.cardPort()),
                             QStringLiteral("--code"), QStringLiteral("5_6_7_8_1_2_3_4"), QStringLiteral("--once")}));
    EXPECT_TRUE(events.waitFor("event: registered\ndata: {\"internalCode\":\"5_6_7_8_1_2_3_4\",\"name\":\"5_6_7_8_1_2_3_4\",\"new\":true}"))
        << events.received.constData();
    EXPECT_TRUE(events.waitFor("event: online\ndata: {\"name\":\"5_6_7_8_1_2_3_4\"}")) << events.received.constData();
    card.reset(); // the card stops
    EXPECT_TRUE(events.waitFor("event: offline\ndata: {\"name\":\"5_6_7_8_1_2_3_4\"}")) << events.received.constData();
    EXPECT_TRUE(service.waitForOnline(QStringLiteral("5_6_7_8_1_2_3_4"), false, 5000));
    const QByteArray ids = events.received;
    EXPECT_TRUE(ids.contains("id: 1\n") && ids.contains("id: 2\n") && ids.contains("id: 3\n")) << "numbered in order";
}

} // namespace
} // namespace ledsign::test
