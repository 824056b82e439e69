// The modem engine against a simulated modem that answers at once: what the link adds per
// message sent (beside the same conversation written and read by hand on the same device), and
// reading and storing a SIM listing of 50 messages. Goal: under 5 ms per message over the modem.
#include "db.h"
#include "fakemodem.h"
#include "modemlink.h"
#include "pdu.h"
#include "schema.h"
#include "smsgateway.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool spinUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

modem::pdu::Submit roomReady()
{
    return modem::pdu::submitPdus(QStringLiteral("03001234567"), QStringLiteral("Your room 101 is ready"), 0).first();
}

// The modem's own part: the send conversation written and read on the raw device, no engine.
void BM_RawSend(benchmark::State &state)
{
    FakeModem fake;
    fake.setEcho(false);
    const int fd = ::open(fake.slavePath().toLatin1().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    auto readUntil = [fd](const QByteArray &marker) {
        QByteArray got;
        return spinUntil([&] {
            char buf[512];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0)
                got.append(buf, int(n));
            return got.contains(marker);
        });
    };
    const modem::pdu::Submit pdu = roomReady();
    const QByteArray cmd = "AT+CMGS=" + QByteArray::number(pdu.length) + '\r', body = pdu.hex + '\x1a';
    for (auto _ : state) {
        ::write(fd, cmd.constData(), size_t(cmd.size()));
        if (!readUntil("> ")) { state.SkipWithError("no prompt"); break; }
        ::write(fd, body.constData(), size_t(body.size()));
        if (!readUntil("OK\r\n")) { state.SkipWithError("no answer"); break; }
    }
    ::close(fd);
    state.SetItemsProcessed(state.iterations());
}

void BM_EngineSend(benchmark::State &state)
{
    FakeModem fake;
    fake.setEcho(false);
    modem::ModemLink link;
    if (!link.open(fake.slavePath())) { state.SkipWithError("port"); return; }
    const modem::pdu::Submit pdu = roomReady();
    for (auto _ : state) {
        bool ok = false, done = false;
        link.sendPdu(pdu.length, pdu.hex, [&](const modem::Reply &r) { ok = r.ok(); done = true; });
        if (!spinUntil([&] { return done; }) || !ok) { state.SkipWithError("not sent"); break; }
    }
    state.SetItemsProcessed(state.iterations());
}

// 50 stored messages listed, parsed, each stored in its own transaction and deleted from the SIM.
void BM_ReadInbox50(benchmark::State &state)
{
    QTemporaryDir dir;
    db::Settings s;
    s.file = dir.filePath(QStringLiteral("bench.sqlite"));
    std::unique_ptr<db::Connection> c(db::Connection::open(s, QStringLiteral("bench-modem")));
    schema::create(*c);
    FakeModem fake;
    sms::SmsGateway gw;
    gw.setConnection(c.get());
    gw.setSimNo(QStringLiteral("03001110000"));
    if (!gw.link().open(fake.slavePath())) { state.SkipWithError("port"); return; }
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 50; ++i) {
            FakeModem::Message m;
            m.sender = QStringLiteral("+9230012345%1").arg(i, 2, 10, QLatin1Char('0'));
            m.body = QStringLiteral("Message %1: please book a room for two nights, arriving Friday.").arg(i);
            fake.addMessage(m);
        }
        state.ResumeTiming();
        bool done = false;
        gw.readInbox([&](int) { done = true; });
        if (!spinUntil([&] { return done && !gw.link().busy(); }) || !fake.messages().isEmpty()) {
            state.SkipWithError("listing not read");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 50);
}

} // namespace

BENCHMARK(BM_RawSend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineSend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadInbox50)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
