// The time-server sheet's lookups through the PC's DNS server, played by a scripted server on
// 127.0.0.1: the server's name while filling, the pool's address when synchronisation is switched
// on, and the name the user asks for.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "forms/common/TColor.h"
#include "forms/programs/EditorMarks.h"
#include "forms/programs/TEthernetTimeServerSheet.h"
#include "tests/forms/programs/EthernetSheetsFixture.h"
#include "tests/platform/dns/FakeDnsServer.h"
#include "ui_TEthernetTimeServerSheet.h"

namespace {

using qyl::test::AnswerTo;
using qyl::test::FakeDnsServer;
using qyl::test::Record;
using qyl::test::Reply;
using qyl::test::WireName;

// In a DNS message the two top bits of 0xC0 mark a pointer and the rest is an offset: 12, right
// behind the fixed header, where the question's name begins.
const QByteArray kQuestion("\xC0\x0C", 2);  // a pointer to the name asked
constexpr quint16 kA = 1, kCname = 5, kPtr = 12;
// The explicit length is needed because the third byte is zero and would end a plain C string.
const QByteArray kAddress("\xC0\x00\x02\x07", 4);  // 192.0.2.7

QList<Reply> One(const QByteArray& bytes) { return {Reply{bytes}}; }

class TimeServerLookupTest : public EthernetSheetTest<TEthernetTimeServerSheet> {
 protected:
  // The PC on line, the scripted server its DNS server.
  void Serve(FakeDnsServer::Answer answer) {
    // Each call replaces the server, so its list of queries starts empty and its port must be
    // handed to the resolver again. A test that wants the lookup during the first filling calls
    // this before Open.
    server = std::make_unique<FakeDnsServer>(std::move(answer));
    network.onLine = true;
    network.server = QStringLiteral("127.0.0.1");
    host.Resolver().SetPort(server->Port());
  }
  // Runs the event loop for up to 10 s of real time, so network replies can be handled while the
  // test waits.
  static bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

  // Outlives the sheet, which TearDown releases before the fixture's members are destroyed.
  std::unique_ptr<FakeDnsServer> server;
};

TEST_F(TimeServerLookupTest, FillingShowsTheServersNameAndWritesNothing) {
  Serve([](const QByteArray& q) { return One(AnswerTo(q, {Record(kQuestion, kPtr, WireName("ntp1.example.org"))})); });
  Open([](qyl::sim::SimInstallation& system) { EthernetItem(system, "IPSNTP").contents = {193, 204, 114, 232}; });
  EXPECT_TRUE(Form().ButtonDnsSNTPResolve->isEnabled());
  ASSERT_TRUE(WaitFor([&] { return !Form().LabelServerSNTPName->isHidden(); }));
  EXPECT_EQ(Form().LabelServerSNTPName->text(), "ntp1.example.org");
  // A name received from the network is shown literally, never interpreted as rich text.
  EXPECT_EQ(Form().LabelServerSNTPName->textFormat(), Qt::PlainText);
  ASSERT_EQ(server->Queries().size(), 1);
  EXPECT_TRUE(server->Queries()[0].contains(WireName("232.114.204.193.in-addr.arpa")));
  EXPECT_TRUE(Writes().empty());
}

TEST_F(TimeServerLookupTest, SwitchingOnWithoutAnAddressFindsThePool) {
  Serve([](const QByteArray& q) { return One(AnswerTo(q, {Record(kQuestion, kA, kAddress)})); });
  Open();
  EXPECT_TRUE(server->Queries().isEmpty()) << "no name to ask for 0.0.0.0";
  Form().CheckSyncSNTP->click();
  ASSERT_TRUE(WaitFor([&] { return Form().EditSNTPAddress->text() == "192.0.2.7"; }));
  // The address found is only a proposal in the edit field, marked yellow as not yet stored.
  EXPECT_EQ(qyl::programs::FaceColour(*Form().EditSNTPAddress), qyl::forms::clYellow);
  EXPECT_EQ(Form().LabelServerSNTPName->text(), "pool.ntp.org");
  EXPECT_FALSE(Form().LabelServerSNTPName->isHidden());
  EXPECT_TRUE(server->Queries()[0].contains(WireName("pool.ntp.org")));
  EXPECT_TRUE(prompt.Messages().isEmpty());
}

TEST_F(TimeServerLookupTest, TheNameTheUserAsksFor) {
  struct Case {
    const char* typed;
    FakeDnsServer::Answer answer;
    const char* address;  // null: the address stays and the message says why
    int message;
  };
  const QByteArray target = WireName("ntp.example.net");
  // The first answer leads through an alias to an address, and the second gives the alias without
  // one. The last argument of AnswerTo is the DNS reply code: 3, no such name, shares message 549
  // with the missing address, while 5, refused, has its own message 550.
  const Case cases[] = {
      {" time.example.org ",
       [&](const QByteArray& q) {
         return One(AnswerTo(q, {Record(kQuestion, kCname, target), Record(target, kA, kAddress)}));
       },
       "192.0.2.7", 0},
      {"lone.example.org", [&](const QByteArray& q) { return One(AnswerTo(q, {Record(kQuestion, kCname, target)})); },
       nullptr, 549},
      {"gone.example.org", [](const QByteArray& q) { return One(AnswerTo(q, {}, 3)); }, nullptr, 549},
      {"refused.example.org", [](const QByteArray& q) { return One(AnswerTo(q, {}, 5)); }, nullptr, 550},
      {"nodot", [](const QByteArray& q) { return One(AnswerTo(q, {})); }, nullptr, 549},
  };
  Open();
  for (const Case& c : cases) {
    Serve(c.answer);
    sheet->FillSheet();
    // Queued before the click, because the click opens the prompt that takes it.
    prompt.QueueText(QString::fromLatin1(c.typed));
    const qsizetype messages = prompt.Messages().size();
    Form().ButtonDnsSNTPResolve->click();
    // This is the name the prompt proposes, not the one typed.
    ASSERT_EQ(prompt.TextInputs().back().value, "europe.pool.ntp.org");
    // Success shows as a changed address and failure as a further message, so each kind of case
    // waits for its own sign.
    ASSERT_TRUE(WaitFor([&] {
      return c.address ? Form().EditSNTPAddress->text() == c.address : prompt.Messages().size() > messages;
    })) << c.typed;
    if (c.address) {
      EXPECT_EQ(Form().LabelServerSNTPName->text(), QString::fromLatin1(c.typed).trimmed());
      EXPECT_EQ(prompt.Messages().size(), messages) << c.typed;
    } else {
      EXPECT_EQ(prompt.Messages().back().text, Text(c.message)) << c.typed;
      EXPECT_EQ(prompt.Messages().back().caption, Text(525));
      EXPECT_EQ(Form().EditSNTPAddress->text(), "0.0.0.0") << c.typed;
    }
  }
  // The last case got a fresh server, so this count is for "nodot" alone.
  EXPECT_EQ(server->Queries().size(), 0) << "a name without a dot is not asked";
  // Cancelled: nothing asked.
  Form().ButtonDnsSNTPResolve->click();
  EXPECT_EQ(server->Queries().size(), 0);
  // Lookups change only the form; the module's address waits for the store action.
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
