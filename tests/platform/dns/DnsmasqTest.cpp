// The DNS client against a real DNS server: dnsmasq, started on 127.0.0.1 at a free high port with
// records of the test's own and no upstream server (names it does not know come back refused).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUdpSocket>

#include "dns/DnsResolver.h"

namespace {

using qyl::DnsAnswer;
using qyl::DnsOutcome;
using qyl::DnsType;

constexpr int kGenerousMs = 30000;
// Each attempt picks a new port, so losing one to another program does not fail the suite.
constexpr int kStartAttempts = 5;

// Binding to port 0 lets the system choose. The probe closes on return, which frees the port for
// dnsmasq but also for anyone else, hence the retries. Returns 0 when the bind fails.
quint16 FreeUdpPort() {
  QUdpSocket probe;
  return probe.bind(QHostAddress::LocalHost, 0) ? probe.localPort() : 0;
}

// One dnsmasq process serves the whole suite through the static members, while each test gets its
// own resolver pointed at it.
class DnsmasqTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "dnsmasq_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    // Searches only the listed directories, as the sbin ones are often absent from a user's PATH.
    // The result is empty if the program is not installed; Start then returns at once and port_
    // stays 0.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dnsmasq"), {"/usr/sbin", "/sbin", "/usr/bin"});
    for (int attempt = 0; attempt < kStartAttempts && !port_; ++attempt) Start(program, FreeUdpPort());
  }

  static void TearDownTestSuite() {
    if (!dnsmasq_) return;
    dnsmasq_->terminate();
    // Asks politely first and kills only after the wait runs out. The second wait collects a
    // killed process before its object is deleted.
    if (!dnsmasq_->waitForFinished(kGenerousMs)) dnsmasq_->kill();
    dnsmasq_->waitForFinished(kGenerousMs);
    delete dnsmasq_;
    dnsmasq_ = nullptr;
  }

  // Runs dnsmasq in the foreground, logging to its output; it has bound its sockets once it logs
  // that it started. Another program may take the port first: then it exits and the next port is tried.
  static void Start(const QString& program, quint16 port) {
    if (program.isEmpty() || !port) return;
    // On the heap because a successful start hands it to dnsmasq_, which outlives this call;
    // otherwise it is deleted below.
    auto* process = new QProcess;
    // Puts both output streams in one channel, so readAll sees the log lines whichever stream
    // carries them.
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Configuration, resolver and hosts files are all shut out, so the machine's settings cannot
    // change the answers. The --local option makes dnsmasq answer for example.test itself, so an
    // unlisted name there does not exist instead of being refused.
    process->start(program, {"--keep-in-foreground", "--conf-file=/dev/null", "--no-resolv", "--no-hosts", "--pid-file",
                             "--log-facility=-", "--bind-interfaces", "--listen-address=127.0.0.1",
                             QStringLiteral("--port=%1").arg(port), "--local=/example.test/",
                             "--host-record=mail.example.test,192.0.2.25", "--cname=smtp.example.test,mail.example.test"});
    QByteArray output;
    const QDeadlineTimer deadline(kGenerousMs);
    // The output is collected because the awaited word may arrive split over two reads. The loop
    // also ends if the process exits or fails to start, so a taken port does not cost the full
    // wait.
    while (!output.contains("started,") && process->state() != QProcess::NotRunning && !deadline.hasExpired()) {
      process->waitForReadyRead(int(deadline.remainingTime()));
      output += process->readAll();
    }
    // Both conditions count: a process that logged its start and then exited is no server.
    // dnsmasq_ and port_ are set together, only here.
    if (output.contains("started,") && process->state() == QProcess::Running) {
      dnsmasq_ = process;
      port_ = port;
      return;
    }
    process->kill();
    process->waitForFinished(kGenerousMs);
    delete process;
  }

  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test queries port 0.
    ASSERT_NE(port_, 0) << "dnsmasq did not start (Debian's dnsmasq-base, see scripts/setup.sh)";
    resolver.SetHost(QHostAddress(QHostAddress::LocalHost));
    resolver.SetPort(port_);
  }

  DnsAnswer Ask(const QString& name, DnsType type) {
    resolver.SetTimeoutMs(kGenerousMs);
    QSignalSpy finished(resolver.Query(name, type), &qyl::DnsQuery::Finished);
    // Twice the resolver's limit, so a server that stays silent shows up as a Failed outcome
    // rather than as a missing signal.
    EXPECT_TRUE(finished.wait(2 * kGenerousMs));
    return finished.isEmpty() ? DnsAnswer{} : finished.first().first().value<DnsAnswer>();
  }

  static inline QProcess* dnsmasq_ = nullptr;
  static inline quint16 port_ = 0;
  qyl::DnsResolver resolver;
};

TEST_F(DnsmasqTest, AddressesAndTheirOutcomes) {
  const struct {
    const char* name;
    DnsOutcome outcome;
    std::optional<QString> address;
  } cases[] = {
      {"mail.example.test", DnsOutcome::Answered, "192.0.2.25"},
      {"Smtp.Example.Test", DnsOutcome::Answered, "192.0.2.25"},  // through its CNAME
      {"nothing.example.test", DnsOutcome::NoSuchName, std::nullopt},
      {"unknown.invalid", DnsOutcome::Failed, std::nullopt},  // refused
  };
  for (const auto& c : cases) {
    const DnsAnswer answer = Ask(c.name, DnsType::A);
    EXPECT_EQ(answer.outcome, c.outcome) << c.name;
    // The asked name is passed as written, so the mixed-case row also needs the CNAME's owner to
    // match regardless of case.
    EXPECT_EQ(qyl::AddressOf(c.name, answer.records), c.address) << c.name;
  }
}

// dnsmasq derives the reverse record from --host-record, so only that name comes back and not the
// smtp alias.
TEST_F(DnsmasqTest, ReverseLookUpNamesTheHost) {
  const DnsAnswer answer = Ask(QStringLiteral("192.0.2.25"), DnsType::PTR);
  EXPECT_EQ(answer.outcome, DnsOutcome::Answered);
  EXPECT_EQ(qyl::PointerNames(answer.records), QStringList{"mail.example.test"});
}

}  // namespace
