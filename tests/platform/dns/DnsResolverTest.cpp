// The DNS client against a scripted server on 127.0.0.1: answers it takes, datagrams it ignores,
// and malformed answers that must fail the query cleanly.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "dns/DnsMessage.h"
#include "dns/DnsResolver.h"
#include "tests/platform/dns/FakeDnsServer.h"

namespace {

using qyl::DnsAnswer;
using qyl::DnsOutcome;
using qyl::DnsRecord;
using qyl::DnsType;
using namespace qyl::test;

constexpr int kNeverMs = 600000;  // the answer wait of queries that must end without it
// The resolver's own time limit where the server stays mute, short because the test sits through
// all of it.
constexpr int kSilenceMs = 100;
// Bounds the test's wait, not the query's. It is far below kNeverMs, so a query that ends only by
// its own time limit fails the test instead of passing late.
constexpr int kGenerousMs = 30000;

// The top two bits of 0xC0 mark a compression pointer and the rest is the offset: 0x0C is 12, the
// first byte after the fixed header, where the question's name starts.
const QByteArray kToQuestion("\xC0\x0C", 2);  // a pointer to the asked name
const QByteArray kMail = WireName("mail.example.test");

// Takes ints so that values above 127, such as 0xC0, can be listed without a narrowing error; each
// is cut to its low eight bits.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int value : values) bytes.append(char(value));
  return bytes;
}
QByteArray Address(int a, int b, int c, int d) { return Bytes({a, b, c, d}); }
// The numbers passed by these three helpers are the DNS record types: 1 for A, 5 for CNAME, 12 for
// PTR. The class stays at Record's default of 1.
QByteArray A(const QByteArray& owner, const QByteArray& address) { return Record(owner, 1, address); }
QByteArray Cname(const QByteArray& owner, const QByteArray& target) { return Record(owner, 5, target); }
QByteArray Ptr(const QByteArray& owner, const QByteArray& target) { return Record(owner, 12, target); }

// Wraps one datagram as the whole reply, sent from the port that was asked.
QList<Reply> One(const QByteArray& bytes) { return {{bytes}}; }

class DnsResolverTest : public ::testing::Test {
 protected:
  // Sockets and signal waits need an application object. It keeps references to argc and argv, so
  // both are static, and it is left alive because other suites in the same program may reuse it.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "dns_resolver_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }

  // Asks through a fresh server that answers with `answer`; the query must finish once.
  DnsAnswer Ask(const QString& name, DnsType type, FakeDnsServer::Answer answer, int timeoutMs = kNeverMs) {
    // The new server is built before the old one is destroyed, so a test that asks repeatedly gets
    // a different port each time. The last server stays alive after Ask returns, which lets tests
    // read its Queries().
    server = std::make_unique<FakeDnsServer>(std::move(answer));
    resolver.SetHost(QHostAddress(QHostAddress::LocalHost));
    resolver.SetPort(server->Port());
    resolver.SetTimeoutMs(timeoutMs);
    // The spy is attached only after Query returns. Even a query that fails at once must therefore
    // report later, from the event loop, or Finish would miss the signal.
    return Finish(resolver.Query(name, type));
  }

  // Runs the event loop until the query reports, then unpacks the answer from the first emission.
  // If nothing came, the expectations fail and a default answer is returned, so the caller doesn't
  // read an empty list.
  static DnsAnswer Finish(qyl::DnsQuery* query) {
    QSignalSpy finished(query, &qyl::DnsQuery::Finished);
    EXPECT_TRUE(finished.wait(kGenerousMs));
    EXPECT_EQ(finished.count(), 1);
    return finished.isEmpty() ? DnsAnswer{} : finished.first().first().value<DnsAnswer>();
  }

  qyl::DnsResolver resolver;
  std::unique_ptr<FakeDnsServer> server;
};

// Each row scripts one reply and states both the outcome and the address that AddressOf finds in
// the records. The two are separate: a lone CNAME counts as answered although it yields no
// address.
TEST_F(DnsResolverTest, AddressLookUps) {
  // Lower case on purpose: the test asks for "SMTP.example.test" and expects this form on the
  // wire.
  const QByteArray smtp = WireName("smtp.example.test");
  const struct {
    const char* what;
    FakeDnsServer::Answer answer;
    DnsOutcome outcome;
    std::optional<QString> address;
  } cases[] = {
      {"A", [](const QByteArray& q) { return One(AnswerTo(q, {A(kToQuestion, Address(192, 0, 2, 25))})); },
       DnsOutcome::Answered, "192.0.2.25"},
      {"CNAME to A, after an A of another name",
       [&](const QByteArray& q) {
         return One(AnswerTo(q, {A(WireName("other.test"), Address(10, 0, 0, 1)), Cname(kToQuestion, kMail),
                                 A(kMail, Address(192, 0, 2, 25)), A(kMail, Address(192, 0, 2, 26))}));
       },
       DnsOutcome::Answered, "192.0.2.25"},
      {"lone CNAME", [&](const QByteArray& q) { return One(AnswerTo(q, {Cname(kToQuestion, kMail)})); },
       DnsOutcome::Answered, std::nullopt},
      {"record of another class and type skipped",
       [](const QByteArray& q) {
         // With a two-byte owner and a two-byte type, the class sits at offset 4. Setting it to 3
         // spoils the first record, the second has type 16, so only the third may supply the
         // address.
         return One(AnswerTo(q, {A(kToQuestion, Address(1, 1, 1, 1)).replace(4, 2, U16(3)),
                                 Record(kToQuestion, 16, "\x03txt"), A(kToQuestion, Address(192, 0, 2, 25))}));
       },
       DnsOutcome::Answered, "192.0.2.25"},
      {"name error", [](const QByteArray& q) { return One(AnswerTo(q, {}, 3)); }, DnsOutcome::NoSuchName, std::nullopt},
      {"server failure", [](const QByteArray& q) { return One(AnswerTo(q, {}, 2)); }, DnsOutcome::Failed, std::nullopt},
      {"refused", [](const QByteArray& q) { return One(AnswerTo(q, {}, 5)); }, DnsOutcome::Failed, std::nullopt},
      {"truncated flag", [](const QByteArray& q) { return One(AnswerTo(q, {}, 0, 0x0200)); }, DnsOutcome::Failed, std::nullopt},
  };
  for (const auto& c : cases) {
    const DnsAnswer answer = Ask(QStringLiteral("SMTP.example.test"), DnsType::A, c.answer);
    EXPECT_EQ(answer.outcome, c.outcome) << c.what;
    EXPECT_EQ(qyl::AddressOf(QStringLiteral("SMTP.example.test"), answer.records), c.address) << c.what;
  }
  // The question follows the 12-byte header: name, type 1, class 1. Comparing the whole tail also
  // proves that nothing is appended to it.
  EXPECT_EQ(server->Queries().value(0).mid(12), smtp + U16(1) + U16(1));
  // Skips the id, which varies, and pins the rest of the header: only the recursion-desired flag
  // is set, with one question and no records in the other three sections.
  EXPECT_EQ(server->Queries().value(0).mid(2, 10), U16(0x0100) + U16(1) + U16(0) + U16(0) + U16(0));
}

TEST_F(DnsResolverTest, ReverseLookUpAsksTheInAddrArpaName) {
  const QByteArray arpa = WireName("25.2.0.192.in-addr.arpa");
  const DnsAnswer answer = Ask(QStringLiteral("192.0.2.25"), DnsType::PTR, [&](const QByteArray& q) {
    return One(AnswerTo(q, {Ptr(kToQuestion, kMail), Ptr(kToQuestion, WireName("relay.example.test"))}));
  });
  EXPECT_EQ(answer.outcome, DnsOutcome::Answered);
  EXPECT_EQ(qyl::PointerNames(answer.records), QStringList({"mail.example.test", "relay.example.test"}));
  // The owner was sent as a pointer, so this also checks that it is expanded to the full name,
  // without a trailing dot.
  EXPECT_EQ(answer.records.value(0), (DnsRecord{"25.2.0.192.in-addr.arpa", DnsType::PTR, "mail.example.test"}));
  ASSERT_EQ(server->Queries().size(), 1);
  EXPECT_EQ(server->Queries()[0].mid(12), arpa + U16(12) + U16(1));
}

// The script returns no datagrams, so only the resolver's time limit can end the query. With the
// default limit, Finish would give up first.
TEST_F(DnsResolverTest, SilenceFails) {
  EXPECT_EQ(Ask(QStringLiteral("mail.example.test"), DnsType::A, [](const QByteArray&) { return QList<Reply>{}; }, kSilenceMs)
                .outcome,
            DnsOutcome::Failed);
}

// Only the server's answer to this very question counts; everything before it is dropped.
TEST_F(DnsResolverTest, TakesOnlyTheAnswerToItsQuestion) {
  const DnsAnswer answer = Ask(QStringLiteral("mail.example.test"), DnsType::A, [](const QByteArray& q) {
    // Correct in every respect except its address, 6.6.6.6. The variants below each break one
    // property, so if one is wrongly accepted, that address shows up in the result.
    const QByteArray spoof = AnswerTo(q, {A(kToQuestion, Address(6, 6, 6, 6))});
    QByteArray otherId = spoof;
    // Byte 1 is the low half of the id; the XOR is non-zero, so the id is certain to differ.
    otherId[1] = char(otherId[1] ^ 0x5A);
    QByteArray notAnAnswer = spoof;
    // Clears the top bit of the flags, turning 0x81 into 0x01, which marks the message as a query.
    notAnAnswer[2] = char(notAnAnswer[2] & 0x7F);
    QByteArray otherQuestion = spoof;
    // Offset 12 holds the first label's length and 13 its first letter, so the question becomes
    // "xail.example.test".
    otherQuestion[13] = 'x';
    QByteArray echoedInCapitals = AnswerTo(q, {A(kToQuestion, Address(192, 0, 2, 25))});
    // Overwrites the four letters of "mail" in the echoed question. Names compare without regard
    // to case, so this answer must still be accepted.
    echoedInCapitals.replace(13, 4, "MAIL");
    // The order matters. The first spoof comes from the wrong port and the 11-byte one is shorter
    // than a header; the good answer follows all the rejects. The last spoof is flawless but late,
    // and must not replace the result.
    return QList<Reply>{{spoof, true}, {otherId}, {notAnAnswer}, {otherQuestion}, {spoof.left(11)}, {echoedInCapitals}, {spoof}};
  });
  EXPECT_EQ(answer.outcome, DnsOutcome::Answered);
  EXPECT_EQ(qyl::AddressOf(QStringLiteral("mail.example.test"), answer.records), "192.0.2.25");
}

// Each row damages one thing in an otherwise acceptable answer. The query here is 35 bytes (12 of
// header, 19 of name, 4 of type and class), so the first record starts at offset 35 and a pointer
// there with that value refers to itself.
TEST_F(DnsResolverTest, MalformedAnswersFailCleanly) {
  const QByteArray label63(63, 'a');
  // Each label has the permitted 63 bytes, so only the total is wrong: 5 * 64 + 1 = 321 bytes,
  // above the limit of 255.
  const QByteArray overlong = WireName(label63 + '.' + label63 + '.' + label63 + '.' + label63 + '.' + label63);
  // Offsets in the answer: its records start where the query ends.
  const struct {
    const char* what;
    std::function<QByteArray(const QByteArray& query)> answer;
  } cases[] = {
      {"pointer to itself", [](const QByteArray& q) { return AnswerTo(q, {A(Bytes({0xC0, int(q.size())}), Address(1, 2, 3, 4))}); }},
      {"pointer loop through a label",
       [](const QByteArray& q) { return AnswerTo(q, {A(QByteArray("\x01x\xC0", 3) + char(q.size()), Address(1, 2, 3, 4))}); }},
      {"pointer forward", [](const QByteArray& q) { return AnswerTo(q, {A(Bytes({0xC0, int(q.size()) + 2}) + WireName("a"), Address(1, 2, 3, 4))}); }},
      {"pointer into the header", [](const QByteArray& q) { return AnswerTo(q, {A(QByteArray("\xC0\x02", 2), Address(1, 2, 3, 4))}); }},
      {"pointer cut off", [](const QByteArray& q) { return AnswerTo(q, {}).append('\xC0').replace(6, 2, U16(1)); }},
      {"label kind not in use", [](const QByteArray& q) { return AnswerTo(q, {A(QByteArray("\x41x\0", 3), Address(1, 2, 3, 4))}); }},
      {"overlong name", [&](const QByteArray& q) { return AnswerTo(q, {Cname(kToQuestion, overlong)}); }},
      {"control character in a name", [](const QByteArray& q) { return AnswerTo(q, {Ptr(kToQuestion, WireName("evil\nname.test"))}); }},
      {"rdlength past the end", [](const QByteArray& q) { return AnswerTo(q, {A(kToQuestion, Address(1, 2, 3, 4))}).chopped(1); }},
      {"A of five bytes", [](const QByteArray& q) { return AnswerTo(q, {A(kToQuestion, Address(1, 2, 3, 4) + 'x')}); }},
      {"name running past its rdlength",
       [](const QByteArray& q) { return AnswerTo(q, {Cname(kToQuestion, kMail).replace(10, 2, U16(5))}); }},
      {"record cut in its fixed part", [](const QByteArray& q) { return AnswerTo(q, {A(kToQuestion, Address(1, 2, 3, 4)).left(7)}); }},
      {"fewer records than counted", [](const QByteArray& q) { return AnswerTo(q, {A(kToQuestion, Address(1, 2, 3, 4))}).replace(6, 2, U16(2)); }},
  };
  for (const auto& c : cases) {
    const DnsAnswer answer = Ask(QStringLiteral("mail.example.test"), DnsType::A, [&](const QByteArray& q) { return One(c.answer(q)); });
    EXPECT_EQ(answer.outcome, DnsOutcome::Failed) << c.what;
    // Holds even where a sound record precedes the damage, as in the row that counts two records
    // but carries one: a failed answer hands over nothing it had already read.
    EXPECT_TRUE(answer.records.isEmpty()) << c.what;
  }
}

// The resolver must turn these names down by itself, with NoSuchName and no datagram. The server
// would reply if asked, so its empty query list is what shows that nothing was sent.
TEST_F(DnsResolverTest, NamesThatCannotBeAskedAreNeverSent) {
  const QString label64(64, QLatin1Char('a'));
  // Five times 51 characters plus three gives 258. No label exceeds 63, so the name is refused for
  // its total length alone.
  const QString long254 = QString(50, QLatin1Char('b')).append(QLatin1Char('.')).repeated(5).append(QStringLiteral("ccc"));
  for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral("a..example.test"), label64 + ".test", long254,
                              QStringLiteral("with space.test")}) {
    EXPECT_EQ(Ask(name, DnsType::A, [](const QByteArray& q) { return One(AnswerTo(q, {})); }).outcome, DnsOutcome::NoSuchName)
        << name.toStdString();
    EXPECT_TRUE(server->Queries().isEmpty()) << name.toStdString();
  }
  EXPECT_EQ(long254.size(), 258);
}

TEST_F(DnsResolverTest, DeletedQueriesStaySilent) {
  server = std::make_unique<FakeDnsServer>([](const QByteArray& q) { return One(AnswerTo(q, {})); });
  resolver.SetHost(QHostAddress(QHostAddress::LocalHost));
  resolver.SetPort(server->Port());
  qyl::DnsQuery* dropped = resolver.Query(QStringLiteral("mail.example.test"), DnsType::A);
  QSignalSpy droppedFinished(dropped, &qyl::DnsQuery::Finished);
  // Deleted before the event loop has run, while its answer may still be on the way. That answer
  // must neither raise the signal nor disturb the next query.
  delete dropped;
  qyl::DnsQuery* query = resolver.Query(QStringLiteral("mail.example.test"), DnsType::A);
  QSignalSpy finished(query, &qyl::DnsQuery::Finished);
  // Deletes the query from inside its own signal, which the resolver has to survive. The spy was
  // connected earlier and so records the emission before the object goes.
  QObject::connect(query, &qyl::DnsQuery::Finished, query, [query] { delete query; });
  EXPECT_TRUE(finished.wait(kGenerousMs));
  EXPECT_EQ(droppedFinished.count(), 0);
  // Query sends at once, so the dropped one reached the server too. Its datagram was first on the
  // same socket, so both are recorded by the time the second is answered.
  EXPECT_EQ(server->Queries().size(), 2);
}

// A resolver without a host must still report through Finished, as a failure, instead of leaving
// its caller waiting.
TEST_F(DnsResolverTest, NoServerFails) {
  qyl::DnsResolver unset;
  EXPECT_EQ(Finish(unset.Query(QStringLiteral("mail.example.test"), DnsType::A)).outcome, DnsOutcome::Failed);
}

TEST(DnsAnswerWalk, CnamesOfKnownNamesLeadToTheFirstAddress) {
  const DnsRecord cname{"Pool.example", DnsType::CNAME, "eu.pool.example"};
  const DnsRecord stray{"other.example", DnsType::CNAME, "elsewhere.example"};
  const DnsRecord euAddress{"EU.pool.example", DnsType::A, "192.0.2.7"};
  const DnsRecord elsewhere{"elsewhere.example", DnsType::A, "192.0.2.66"};
  const struct {
    QList<DnsRecord> records;
    std::optional<QString> address;
  } cases[] = {
      {{cname, euAddress}, "192.0.2.7"},
      {{stray, elsewhere, cname, euAddress}, "192.0.2.7"},
      {{euAddress, cname}, std::nullopt},  // walked in order: the target is not known yet
      {{cname}, std::nullopt},
      {{}, std::nullopt},
  };
  // The trailing dot and the mixed case in the records check that neither affects the comparison
  // of names.
  for (const auto& c : cases) EXPECT_EQ(qyl::AddressOf(QStringLiteral("pool.example."), c.records), c.address);
}

// Only a PTR query for four numbers of at most 255 is rewritten. An A query, three numbers, a 300
// or a name already in reverse form passes through unchanged.
TEST(DnsQueryName, DottedAddressesAskTheirReverseName) {
  const struct {
    const char* name;
    DnsType type;
    const char* asked;
  } cases[] = {
      {"192.0.2.25", DnsType::PTR, "25.2.0.192.in-addr.arpa"},
      {"10.0.0.255", DnsType::PTR, "255.0.0.10.in-addr.arpa"},
      {"192.0.2.25", DnsType::A, "192.0.2.25"},
      {"192.0.2", DnsType::PTR, "192.0.2"},
      {"300.0.2.1", DnsType::PTR, "300.0.2.1"},
      {"25.2.0.192.in-addr.arpa", DnsType::PTR, "25.2.0.192.in-addr.arpa"},
  };
  for (const auto& c : cases) EXPECT_EQ(qyl::QueryName(c.name, c.type), c.asked) << c.name;
}

}  // namespace
